/*
 * Checks paths against the file system through POSIX calls before any rendering, converting each
 * path to bytes with NativePaths. Every refusal becomes a juce::Result naming the role and the
 * quoted path, with the system's reason where one exists. sameFile compares device and inode when
 * both paths exist, and otherwise their resolved spellings.
 */
#include "audiofile/FilePaths.h"

#include "audiofile/NativePaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::optional<struct stat> statusOf (const juce::File& file)
{
    struct stat status = {};
    if (stat (NativePaths::toBytes (file).c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

juce::String systemReason()
{
    // errno must still hold the failing call's code, so this is called straight after it. The text
    // is lowercased to fit mid-sentence.
    return juce::String (std::strerror (errno)).toLowerCase();
}

// The canonical spelling of a path whose file may not exist yet: its folder resolved, its name kept.
juce::String canonicalPath (const juce::File& file)
{
    char resolved[PATH_MAX];

    if (realpath (NativePaths::toBytes (file).c_str(), resolved) != nullptr)
        return NativePaths::fromBytes (resolved);

    // A target that does not exist yet cannot be resolved, so its folder is resolved and the name
    // appended. "out/new.wav" with out a link gives the link's target plus "/new.wav".
    if (realpath (NativePaths::toBytes (file.getParentDirectory()).c_str(), resolved) != nullptr)
        return NativePaths::fromBytes (resolved) + "/" + file.getFileName();

    // When the folder does not resolve either, the path is compared as typed.
    return file.getFullPathName();
}
} // namespace

namespace FilePaths
{

juce::File resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::Result checkReadable (const juce::File& file, const juce::String& role)
{
    const auto failure = [&] (const juce::String& reason)
    { return juce::Result::fail ("cannot read " + role + " " + quoted (file) + ": " + reason); };

    const auto status = statusOf (file);

    if (! status.has_value())
        return failure (systemReason());
    // The folder case is tested first to give it its own message.
    if (S_ISDIR (status->st_mode))
        return failure ("it is a folder");
    if (! S_ISREG (status->st_mode))
        return failure ("it is not a regular file");

    // stat does not test permission, so the file is opened read-only and closed at once.
    const auto descriptor = open (NativePaths::toBytes (file).c_str(), O_RDONLY);
    if (descriptor < 0)
        return failure (systemReason());
    close (descriptor);

    return juce::Result::ok();
}

juce::Result checkWritable (const juce::File& target, const juce::String& role)
{
    const auto failure = [&] (const juce::String& reason)
    { return juce::Result::fail ("cannot write " + role + " " + quoted (target) + ": " + reason); };

    const auto folder = target.getParentDirectory();
    const auto folderStatus = statusOf (folder);

    if (! folderStatus.has_value())
        return failure ("its folder " + quoted (folder) + " does not exist");
    if (! S_ISDIR (folderStatus->st_mode))
        return failure (quoted (folder) + " is not a folder");
    // Creating or renaming an entry needs both write and search permission on the folder.
    if (access (NativePaths::toBytes (folder).c_str(), W_OK | X_OK) != 0)
        return failure ("its folder is not writable (" + systemReason() + ")");

    // A target that does not exist passes; one that exists must be a regular file.
    if (const auto status = statusOf (target))
    {
        if (S_ISDIR (status->st_mode))
            return failure ("it is a folder");
        if (! S_ISREG (status->st_mode))
            return failure ("it exists and is not a regular file");
    }

    return juce::Result::ok();
}

juce::Result makeFolder (const juce::File& folder, const juce::String& role)
{
    if (const auto status = statusOf (folder))
        return S_ISDIR (status->st_mode) ? juce::Result::ok()
                                         : juce::Result::fail (role + " " + quoted (folder) + " is not a folder");

    // The root is its own parent, which ends the recursion; parents are made before the child.
    if (folder.getParentDirectory() != folder)
        if (const auto parent = makeFolder (folder.getParentDirectory(), role); parent.failed())
            return parent;

    // EEXIST is tolerated because the folder may appear between stat and mkdir. The process umask
    // trims the mode.
    if (mkdir (NativePaths::toBytes (folder).c_str(), 0777) != 0 && errno != EEXIST)
        return juce::Result::fail ("cannot make the " + role + " folder " + quoted (folder) + ": " + systemReason());
    return juce::Result::ok();
}

bool sameFile (const juce::File& first, const juce::File& second)
{
    const auto firstStatus = statusOf (first);
    const auto secondStatus = statusOf (second);

    // Device and inode identify a file whatever its spelling, so hard links match. Canonical paths
    // serve when either file is missing.
    if (firstStatus.has_value() && secondStatus.has_value())
        return firstStatus->st_dev == secondStatus->st_dev && firstStatus->st_ino == secondStatus->st_ino;

    return canonicalPath (first) == canonicalPath (second);
}
} // namespace FilePaths
