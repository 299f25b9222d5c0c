/*
 * Walks a folder tree depth first and hands each regular file's path and name to the visitor,
 * descending into every subfolder it finds. Entries are classified by the type the directory
 * listing reports, or by lstat when the listing does not know it. Symbolic links and special files
 * count as neither, so links are never followed and a linked loop cannot recurse forever.
 */
#include "presets/DirectoryScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace DirectoryScan
{
EntryKind classifyEntry (unsigned char listedType, const std::string& path)
{
    switch (listedType)
    {
    case DT_REG:
        return EntryKind::file;
    case DT_DIR:
        return EntryKind::folder;
    // Some file systems report no type; lstat then decides without following a link.
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::other;
    }

    struct stat status = {};

    if (lstat (path.c_str(), &status) != 0)
        return EntryKind::other;

    if (S_ISREG (status.st_mode))
        return EntryKind::file;

    return S_ISDIR (status.st_mode) ? EntryKind::folder : EntryKind::other;
}

std::string joinPath (const std::string& folder, const std::string& name)
{
    if (! folder.empty() && folder.back() == '/')
        return folder + name;

    return folder + "/" + name;
}

void forEachFile (const std::string& folder,
                  const std::function<void (const std::string& path, const std::string& name)>& visit)
{
    // closedir runs on every way out, including an exception thrown by visit; a folder that cannot
    // be opened yields no files.
    const std::unique_ptr<DIR, int (*) (DIR*)> directory (opendir (folder.c_str()), closedir);

    if (directory == nullptr)
        return;

    while (const auto* entry = readdir (directory.get()))
    {
        const std::string name = entry->d_name;

        // Without this skip the recursion would revisit the folder or climb to its parent.
        if (name == "." || name == "..")
            continue;

        const auto path = joinPath (folder, name);

        switch (classifyEntry (entry->d_type, path))
        {
        case EntryKind::file:
            visit (path, name);
            break;
        case EntryKind::folder:
            forEachFile (path, visit);
            break;
        case EntryKind::other:
            break;
        }
    }
}
} // namespace DirectoryScan
