#pragma once

#include "presets/PresetLibrary.h"
#include "presets/PresetResult.h"

#include <optional>
#include <string>
#include <vector>

// Preset files on disk: reading one, writing one safely, and finding one given by name.
namespace PresetFiles
{
// The text of a preset file, or why there is none (missing, a folder, unreadable). Only the first
// MiB is read: a preset is a few hundred bytes, and a huge file chosen by mistake is no preset.
PresetResult<std::string> read (const std::string& path);

// Writes the text to path through FileReplacement: the old file stays whole unless the new one was
// written completely. Answers the error when it was not.
std::optional<PresetError> write (const std::string& path, const std::string& text);

// Where a preset given on a command line may be, in the order to look: the path as given, the same
// with the preset suffix when it has none, then, for a bare file name (no "/"), the presets of the
// library list whose file name is that name, with or without the suffix. Pure: nothing is checked.
std::vector<std::string> candidatePaths (const std::string& given, const std::vector<std::string>& libraryFiles);

// The first of the candidate paths that is a regular file, taking the library's list (where a user's
// preset hides a factory preset of the same name), or an error naming the path and the folders it
// looked in.
PresetResult<std::string> locate (const std::string& given, const PresetLibrary& library);

// The same in the library the plug-in lists: the user's folder, then the factory folders of a
// system installation, both as this process's environment names them.
PresetResult<std::string> locate (const std::string& given);
} // namespace PresetFiles
