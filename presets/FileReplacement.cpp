/*
 * Replaces a file's contents so that a reader sees either the old bytes or all the new ones.
 * finalTarget resolves symbolic links, and a uniquely named hidden file is created beside the
 * resolved target. fill writes that file, gives it the old permissions, syncs it and closes it,
 * and the file is then renamed over the target. Each failing step becomes a PresetError built from
 * errno, and a temporary file that was created but not renamed is removed.
 */
#include "presets/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace FileReplacement
{
namespace
{
std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');

    if (slash == std::string::npos)
        return ".";

    return slash == 0 ? "/" : path.substr (0, slash);
}

// A hidden name that does not end in a preset suffix, so a file left by a crash is never listed.
std::string temporaryNameFor (const std::string& path, int attempt)
{
    // The counter is shared by all calls in the process and, together with the process id, keeps
    // names from different saves apart; for example, /u/p/Warm.preset with pid 123, counter 0 and
    // attempt 0 gives /u/p/.Warm.preset.123-0-0.tmp.
    static std::atomic<unsigned> counter{ 0 };
    const auto slash = path.rfind ('/');
    const auto name = slash == std::string::npos ? path : path.substr (slash + 1);
    const auto folder = folderOf (path);
    const auto prefix = (folder == "/" ? folder : folder + "/") + "." + name;

    return prefix + "." + std::to_string (getpid()) + "-" + std::to_string (counter++) + "-" + std::to_string (attempt)
           + ".tmp";
}

// The failed step and the system's reason, read from errno right after the failing call.
PresetError failure (const std::string& path, const char* step)
{
    return { "cannot save \"" + path + "\": " + step + " failed (" + std::strerror (errno) + ")" };
}

std::optional<PresetError> writeAll (int descriptor, const std::string& contents, const std::string& path)
{
    const auto* data = contents.data();
    auto remaining = contents.size();

    while (remaining > 0)
    {
        const auto written = write (descriptor, data, remaining);

        if (written < 0 && errno == EINTR)
            continue;

        if (written < 0)
            return failure (path, "writing");

        // A write that makes no progress would loop forever, so it is reported as a full disk.
        if (written == 0)
        {
            errno = ENOSPC;
            return failure (path, "writing");
        }

        data += written;
        remaining -= static_cast<size_t> (written);
    }

    return std::nullopt;
}

// Writes, syncs and closes the fresh file, giving it the old file's permissions when there was one.
std::optional<PresetError> fill (int descriptor, const std::string& contents, const std::string& path,
                                 const struct stat* old)
{
    auto error = writeAll (descriptor, contents, path);

    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    if (! error && old != nullptr && fchmod (descriptor, old->st_mode & 07777) != 0)
        error = failure (path, "keeping the permissions");

    if (! error && fsync (descriptor) != 0)
        error = failure (path, "syncing");

    // The descriptor is closed whatever happened before, and a close failure is reported only when
    // nothing failed earlier.
    if (close (descriptor) != 0 && ! error)
        error = failure (path, "closing");

    return error;
}
} // namespace

std::string finalTarget (const std::string& path)
{
    auto target = path;

    // As many hops as the system itself follows before it gives up on a loop.
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat status = {};

        if (lstat (target.c_str(), &status) != 0 || ! S_ISLNK (status.st_mode))
            return target;

        std::vector<char> buffer (static_cast<size_t> (PATH_MAX) + 1);
        const auto length = readlink (target.c_str(), buffer.data(), buffer.size() - 1);

        if (length <= 0)
            return target;

        const std::string link (buffer.data(), static_cast<size_t> (length));
        // A relative link is read against the folder holding the link, so /a/p.preset pointing at
        // x/q resolves to /a/x/q.
        target = link.front() == '/' ? link : folderOf (target) + "/" + link;
    }

    return target;
}

std::optional<PresetError> replaceFileContents (const std::string& path, const std::string& contents)
{
    if (path.empty() || path.back() == '/')
        return PresetError{ "cannot save \"" + path + "\": no file name given" };

    const auto target = finalTarget (path);
    struct stat old = {};
    const auto exists = stat (target.c_str(), &old) == 0;

    if (exists && S_ISDIR (old.st_mode))
        return PresetError{ "cannot save \"" + path + "\": it is a folder" };

    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto temporary = temporaryNameFor (target, attempt);
        // O_EXCL refuses a name that already exists, so a clash with another writer's file only
        // moves on to the next attempt; the mode is reduced by the process's umask.
        const auto descriptor = open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (descriptor < 0)
        {
            if (errno == EEXIST)
                continue;

            return failure (path, "creating a file next to it");
        }

        auto error = fill (descriptor, contents, path, exists ? &old : nullptr);

        // The temporary lies in the target's folder, so the rename stays on one file system and
        // swaps the name in one step.
        if (! error && std::rename (temporary.c_str(), target.c_str()) != 0)
            error = failure (path, "replacing the file");

        if (error)
            std::remove (temporary.c_str());

        return error;
    }

    errno = EEXIST;
    return failure (path, "creating a file next to it");
}
} // namespace FileReplacement
