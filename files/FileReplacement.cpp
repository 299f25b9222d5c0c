#include "files/FileReplacement.h"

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
    static std::atomic<unsigned> counter{ 0 };
    const auto slash = path.rfind ('/');
    const auto name = slash == std::string::npos ? path : path.substr (slash + 1);
    const auto folder = folderOf (path);
    const auto prefix = (folder == "/" ? folder : folder + "/") + "." + name;

    return prefix + "." + std::to_string (getpid()) + "-" + std::to_string (counter++) + "-" + std::to_string (attempt)
           + ".tmp";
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
        target = link.front() == '/' ? link : folderOf (target) + "/" + link;
    }

    return target;
}

Replacement::Replacement (std::string temporaryPath, std::string targetPath, int descriptorToUse)
    : temporary (std::move (temporaryPath))
    , finalPath (std::move (targetPath))
    , fileDescriptor (descriptorToUse)
{
}

Replacement::Replacement (Replacement&& other) noexcept
    : temporary (std::move (other.temporary))
    , finalPath (std::move (other.finalPath))
    , fileDescriptor (other.fileDescriptor)
    , completed (other.completed)
    , committed (other.committed)
{
    other.fileDescriptor = -1;
    other.committed = true; // nothing left for the moved-from object to remove
}

Replacement::~Replacement()
{
    if (fileDescriptor >= 0)
        close (fileDescriptor);
    if (! committed)
        std::remove (temporary.c_str());
}

std::optional<Replacement> Replacement::begin (const std::string& path, Failure& failure)
{
    const auto target = finalTarget (path);
    struct stat old = {};
    const auto exists = stat (target.c_str(), &old) == 0;

    for (int attempt = 0; attempt < 16; ++attempt)
    {
        auto temporary = temporaryNameFor (target, attempt);
        // The kernel applies the process's umask to a new file: nothing process-wide is changed.
        const auto descriptor = open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (descriptor < 0)
        {
            if (errno == EEXIST)
                continue;
            failure = { "creating a file next to it", errno };
            return std::nullopt;
        }

        Replacement replacement (std::move (temporary), target, descriptor);
        if (exists && fchmod (descriptor, old.st_mode & 07777) != 0)
        {
            failure = { "keeping the permissions", errno };
            return std::nullopt;
        }
        return replacement;
    }

    failure = { "creating a file next to it", EEXIST };
    return std::nullopt;
}

std::optional<Replacement::Failure> Replacement::complete()
{
    if (completed)
        return std::nullopt;

    // The disk may refuse the data only when it is synced or closed; until then it is not saved.
    if (fsync (fileDescriptor) != 0)
        return Failure{ "syncing", errno };

    const auto closed = close (fileDescriptor);
    fileDescriptor = -1;
    if (closed != 0)
        return Failure{ "closing", errno };

    completed = true;
    return std::nullopt;
}

std::optional<Replacement::Failure> Replacement::commit()
{
    if (const auto failed = complete())
        return failed;

    if (std::rename (temporary.c_str(), finalPath.c_str()) != 0)
        return Failure{ "replacing the file", errno };
    committed = true;

    // The rename lives in the folder: synced too, or a power cut may bring the old name back.
    const auto folder = open (folderOf (finalPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        fsync (folder);
        close (folder);
    }
    return std::nullopt;
}

std::optional<int> writeAll (int descriptor, const void* data, std::size_t size) noexcept
{
    const auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto written = write (descriptor, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;

        bytes += written;
        size -= static_cast<std::size_t> (written);
    }
    return std::nullopt;
}
} // namespace FileReplacement
