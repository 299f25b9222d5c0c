#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Files written whole or not at all, for preset saves and audio files alike. Plain C++ on the
// system's calls, below everything that writes a file.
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

// Writes every byte to the descriptor, again after a signal interrupts a write. Answers the
// system's error number when it cannot; a write that takes nothing counts as a full disk.
std::optional<int> writeAll (int descriptor, const void* data, std::size_t size) noexcept;

// Where a write to path lands: path itself, or for a symbolic link (also a chain of them, or one
// whose target does not exist yet) the final target.
std::string finalTarget (const std::string& path);
} // namespace FileReplacement
