/*
 * Derives the per-user and the factory preset folders from the XDG environment variables, with
 * fallbacks for values that are unset, empty or relative. The functions ending in For take the raw
 * values as arguments. The default functions read this process's environment and pass it to them.
 */
#include "presets/PresetLocation.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace PresetLocation
{
namespace
{
// "/" becomes empty, so the joins below never double a separator.
std::string withoutTrailingSlashes (std::string path)
{
    // All trailing slashes are removed, so "/home/u//" becomes "/home/u".
    while (! path.empty() && path.back() == '/')
        path.pop_back();

    return path;
}

std::string homeFromPasswordDatabase()
{
    const auto* entry = getpwuid (getuid());
    // This is reached only when HOME is unset or empty. Without a database entry, the answer is an
    // empty string.
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}
} // namespace

std::string presetFolderFor (const char* xdgDataHome, const char* home)
{
    std::string dataHome;

    // Only an absolute value is used; a relative one falls back to the home rule.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        dataHome = withoutTrailingSlashes (xdgDataHome);
    else
        dataHome = withoutTrailingSlashes (home != nullptr ? home : "") + "/.local/share";

    return dataHome + "/" + makerFolder + "/presets/" + productName + "/";
}

namespace
{
std::string productFolderBelow (const std::string& dataFolder)
{
    return withoutTrailingSlashes (dataFolder) + "/" + makerFolder + "/presets/" + productName + "/";
}
} // namespace

std::vector<std::string> factoryFoldersFor (const char* xdgDataDirs)
{
    const std::string dirs =
        xdgDataDirs != nullptr && xdgDataDirs[0] != '\0' ? xdgDataDirs : "/usr/local/share/:/usr/share/";
    std::vector<std::string> folders;

    // start may equal the size, so an entry after the last colon is still visited. An empty entry,
    // as between the colons of "a::b", is skipped below. "/x:/y" gives "/x" and then "/y".
    for (std::size_t start = 0; start <= dirs.size();)
    {
        // find answers npos for the last entry, and min turns that into the size. end + 1 then
        // exceeds the size, which ends the loop.
        const auto end = std::min (dirs.find (':', start), dirs.size());
        const auto entry = dirs.substr (start, end - start);

        if (! entry.empty() && entry.front() == '/')
            folders.push_back (productFolderBelow (entry));

        start = end + 1;
    }

    return folders;
}

std::vector<std::string> defaultFactoryFolders()
{
    return factoryFoldersFor (std::getenv ("XDG_DATA_DIRS"));
}

std::string defaultPresetFolder()
{
    const char* home = std::getenv ("HOME");
    // fallbackHome owns the string, so c_str stays valid for the call below.
    const auto fallbackHome = home != nullptr && home[0] != '\0' ? std::string (home) : homeFromPasswordDatabase();
    return presetFolderFor (std::getenv ("XDG_DATA_HOME"), fallbackHome.c_str());
}
} // namespace PresetLocation
