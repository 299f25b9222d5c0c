#pragma once

#include "presets/PresetResult.h"

#include <optional>
#include <string>

namespace FileReplacement
{
// Writes contents to path so that the file is either the old one or the complete new one, never
// a part: the bytes go to a fresh file in the same folder, which replaces the target by a rename
// only once everything was written, synced and closed. A path that is a symbolic link has the file
// it points to replaced, and the link stays; an existing file keeps its permission bits. On failure
// the target is untouched, the fresh file is removed and the answer says what failed. A target that
// is a folder is never replaced.
std::optional<PresetError> replaceFileContents (const std::string& path, const std::string& contents);

// Where a write to path lands: path itself, or for a symbolic link (also a chain of them, or one
// whose target does not exist yet) the final target.
std::string finalTarget (const std::string& path);
} // namespace FileReplacement
