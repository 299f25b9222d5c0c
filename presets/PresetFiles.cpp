/*
 * Reads, writes and locates preset files on disk, and reports each failure as a PresetError whose
 * message names the path and the cause. read checks the path with stat before it opens it, and it
 * keeps at most the first 1 MiB. write refuses an empty name and an existing folder, then begins a
 * FileReplacement, writes into it and commits it, in that order. locate asks candidatePaths for an
 * ordered list and answers the first entry that stat reports as a regular file; otherwise its
 * error lists the folders it searched.
 */
#include "presets/PresetFiles.h"

#include "files/FileReplacement.h"
#include "presets/PresetLocation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace PresetFiles
{
namespace
{
bool isRegularFile (const std::string& path)
{
    // A path that stat cannot examine counts as no regular file, so locate skips a missing or
    // unreadable candidate without an error.
    struct stat status = {};
    return stat (path.c_str(), &status) == 0 && S_ISREG (status.st_mode);
}

// The failed step and the system's reason.
PresetError saveFailure (const std::string& path, const char* step, int error)
{
    // strerror turns the errno-style code into the system's text for it, after the name of the
    // step that failed.
    return { "cannot save \"" + path + "\": " + step + " failed (" + std::strerror (error) + ")" };
}

std::string fileNameOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    // A path without a slash is already the name, so "a/b/c.x" gives "c.x" and a path ending in
    // "/" gives an empty name.
    return slash == std::string::npos ? path : path.substr (slash + 1);
}
} // namespace

PresetResult<std::string> read (const std::string& path)
{
    const auto cannotRead = [&path] (const char* reason)
    { return PresetError{ "cannot read preset \"" + path + "\": " + reason }; };

    struct stat status = {};

    // The empty check comes first, so stat is never called on an empty string and the message says
    // why instead of an errno text.
    if (path.empty() || stat (path.c_str(), &status) != 0)
        return cannotRead (path.empty() ? "no file given" : std::strerror (errno));

    // A folder passes stat, so it is refused here by name before any stream is opened on it.
    if (S_ISDIR (status.st_mode))
        return cannotRead ("it is a folder");

    std::ifstream in (path, std::ios::binary);

    if (! in.is_open())
        return cannotRead (std::strerror (errno));

    // The buffer is 1 << 20 = 1048576 bytes and is read in one call. A shorter file sets eof and
    // fail but not bad, so only bad counts as a failed read.
    constexpr std::size_t largestRead = 1 << 20;
    std::string text (largestRead, '\0');
    in.read (text.data(), static_cast<std::streamsize> (text.size()));

    if (in.bad())
        return cannotRead ("the read failed");

    // gcount is the number of bytes actually read: a 300-byte file leaves 300, which cuts off the
    // zero padding.
    text.resize (static_cast<std::size_t> (in.gcount()));
    return text;
}

std::optional<PresetError> write (const std::string& path, const std::string& text)
{
    // A path ending in "/" names a folder and gives no file name to write to.
    if (path.empty() || path.back() == '/')
        return PresetError{ "cannot save \"" + path + "\": no file name given" };

    struct stat old = {};
    // The folder test runs on what FileReplacement::finalTarget answers for the path, not on the
    // path itself. A target that does not exist yet passes on.
    if (stat (FileReplacement::finalTarget (path).c_str(), &old) == 0 && S_ISDIR (old.st_mode))
        return PresetError{ "cannot save \"" + path + "\": it is a folder" };

    FileReplacement::Replacement::Failure problem{};
    // When begin answers nothing, it has filled problem with the failed step and its error code.
    auto replacement = FileReplacement::Replacement::begin (path, problem);
    if (! replacement)
        return saveFailure (path, problem.step, problem.error);

    // Each failure returns before commit, so commit is reached only after the whole text was
    // written.
    if (const auto error = FileReplacement::writeAll (replacement->descriptor(), text.data(), text.size()))
        return saveFailure (path, "writing", *error);
    if (const auto committed = replacement->commit())
        return saveFailure (path, committed->step, committed->error);
    return std::nullopt;
}

std::vector<std::string> candidatePaths (const std::string& given, const std::vector<std::string>& libraryFiles)
{
    if (given.empty())
        return {};

    const auto dottedSuffix = std::string (".") + PresetLocation::suffix;
    const auto hasSuffix = PresetLibrary::isPresetName (given);
    std::vector<std::string> candidates{ given };

    // Only a name without the suffix gets a suffixed second candidate: "bright" adds "bright."
    // plus the suffix, while a name that already ends in the suffix adds nothing.
    if (! hasSuffix)
        candidates.push_back (given + dottedSuffix);

    // A given value containing a slash is taken as a path only, and the library is searched only
    // for bare names.
    if (given.find ('/') != std::string::npos)
        return candidates;

    for (const auto& file : libraryFiles)
    {
        const auto name = fileNameOf (file);

        // Matching is on the file name alone, so one bare name can match several library files.
        // They are added in library order, user presets first.
        if (name == given || (! hasSuffix && name == given + dottedSuffix))
            candidates.push_back (file);
    }

    return candidates;
}

PresetResult<std::string> locate (const std::string& given, const PresetLibrary& library)
{
    // The candidates are tried in order, and only here are they checked on disk.
    for (const auto& candidate : candidatePaths (given, library.files()))
        if (isRegularFile (candidate))
            return candidate;

    auto message = "no preset \"" + given + "\"";

    // The folders were searched only for a bare name, so only then does the message name them.
    if (given.find ('/') == std::string::npos)
    {
        message += ", neither at that path nor in the preset folder \"" + library.folder() + "\"";

        for (std::size_t i = 0; i < library.factoryFolders().size(); ++i)
            message += (i == 0 ? " or the factory folders \"" : ", \"") + library.factoryFolders()[i] + "\"";
    }

    return PresetError{ message };
}

PresetResult<std::string> locate (const std::string& given)
{
    // A new library is built on every call, so the folders are scanned each time.
    return locate (given,
                   PresetLibrary (PresetLocation::defaultPresetFolder(), PresetLocation::defaultFactoryFolders()));
}
} // namespace PresetFiles
