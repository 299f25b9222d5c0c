#pragma once

#include "presets/PresetResult.h"

#include <optional>
#include <string>

namespace FileReplacement
{
// The one way a file is replaced, by preset saves and renders alike: the bytes go to a fresh
// hidden file in the target's folder (created with the process's usual permissions, or the old
// file's when there is one), which is synced, closed and renamed over the target only when
// everything was written, and the folder is synced after the rename so the new name survives a
// power cut. A target that is a symbolic link has the file it points to replaced, and the link
// stays. Until then the target is untouched; a replacement never committed removes its file.
class Replacement
{
public:
    // A failed step and the system's error number.
    struct Failure
    {
        const char* step; // "creating a file next to it", "syncing", ...
        int error;
    };

    // Creates the fresh file for path, or answers why it cannot.
    static std::optional<Replacement> begin (const std::string& path, Failure& failure);

    Replacement (Replacement&& other) noexcept;
    Replacement& operator= (Replacement&&) = delete;
    ~Replacement();

    int descriptor() const noexcept { return fileDescriptor; }
    const std::string& target() const noexcept { return finalPath; }

    // Syncs and closes the fresh file: the data is on the disk or the answer says why not.
    std::optional<Failure> complete();

    // Completes if still to do, renames over the target and syncs the folder.
    std::optional<Failure> commit();

private:
    Replacement (std::string temporaryPath, std::string targetPath, int descriptorToUse);

    std::string temporary, finalPath;
    int fileDescriptor = -1;
    bool completed = false, committed = false;
};

// Writes contents to path through a Replacement, so that the file is either the old one or the
// complete new one, never a part. On failure the answer says what failed. A target that is a
// folder is never replaced.
std::optional<PresetError> replaceFileContents (const std::string& path, const std::string& contents);

// Where a write to path lands: path itself, or for a symbolic link (also a chain of them, or one
// whose target does not exist yet) the final target.
std::string finalTarget (const std::string& path);
} // namespace FileReplacement
