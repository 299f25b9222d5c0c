/*
 * Builds one list of preset files from a user folder and from factory folders, and steps through
 * that list by shown name. The constructor makes every folder end in "/" and calls rescan. rescan
 * lists the user's presets first, then the factory presets whose label is not yet taken. step and
 * labelFor work on that list, which changes only when rescan runs again.
 */
#include "presets/PresetLibrary.h"

#include "presets/DirectoryScan.h"
#include "presets/PresetLocation.h"

#include <algorithm>
#include <set>

namespace
{
std::string asFolder (std::string folder)
{
    // An empty folder stays empty, so presetsBelow can treat it as no folder; "a" becomes "a/".
    if (! folder.empty() && folder.back() != '/')
        folder += '/';

    return folder;
}

std::vector<std::string> presetsBelow (const std::string& folder)
{
    std::vector<std::string> files;

    if (folder.empty())
        return files;

    // The callback gets each file's full path and its name, and keeps the path when the name ends
    // in the suffix.
    DirectoryScan::forEachFile (folder,
                                [&files] (const std::string& path, const std::string& name)
                                {
                                    if (PresetLibrary::isPresetName (name))
                                        files.push_back (path);
                                });

    // Sorting each folder's list makes the order independent of the order in which the scan visits
    // files.
    std::sort (files.begin(), files.end());
    return files;
}
} // namespace

PresetLibrary::PresetLibrary (std::string folder, std::vector<std::string> factoryFolders)
    : root (asFolder (std::move (folder)))
{
    for (auto& factoryFolder : factoryFolders)
        factoryRoots.push_back (asFolder (std::move (factoryFolder)));

    rescan();
}

// A user's preset hides the factory preset of the same name: it may be their own edit of it.
void PresetLibrary::rescan()
{
    sortedFiles = presetsBelow (root);

    std::set<std::string> names;
    for (const auto& path : sortedFiles)
        names.insert (labelFor (path));

    for (const auto& factoryRoot : factoryRoots)
    {
        // The comparison is on text after the "/" normalisation. It keeps a factory folder that is
        // the user folder from listing the same files twice.
        if (factoryRoot == root)
            continue;

        for (auto& path : presetsBelow (factoryRoot))
            if (names.insert (labelFor (path)).second)
                sortedFiles.push_back (std::move (path));
    }
}

std::optional<std::string> PresetLibrary::step (const std::string& currentPath, int direction) const
{
    if (sortedFiles.empty())
        return std::nullopt;

    const auto last = sortedFiles.size() - 1;

    // Without a current preset, stepping forward starts at the first file and stepping backward at
    // the last.
    if (currentPath.empty())
        return sortedFiles[direction > 0 ? 0 : last];

    const auto currentName = labelFor (currentPath);
    // The search runs in list order, so the first listed file with the current label is the one
    // taken.
    const auto found = std::find_if (sortedFiles.begin(), sortedFiles.end(),
                                     [&] (const std::string& path) { return labelFor (path) == currentName; });

    if (found == sortedFiles.end())
        return std::nullopt;

    const auto index = static_cast<std::size_t> (found - sortedFiles.begin());

    if (direction > 0)
        return sortedFiles[index == last ? 0 : index + 1];

    return sortedFiles[index == 0 ? last : index - 1];
}

bool PresetLibrary::isPresetName (std::string_view name) noexcept
{
    const std::string_view suffix = PresetLocation::suffix;
    return name.size() >= suffix.size() && name.substr (name.size() - suffix.size()) == suffix;
}

std::string PresetLibrary::labelFor (std::string_view path)
{
    const std::string_view suffix = PresetLocation::suffix;

    // The path must hold the suffix and at least one character before it.
    if (path.size() < suffix.size() + 1)
        return {};

    // end is the index of the character before the suffix. With a four-character suffix,
    // "p/bright.abcd" (13 characters) gives end 8. rfind from 7 finds the slash at 1, so the label
    // is "bright".
    const auto end = path.size() - suffix.size() - 1;
    // When end is 0, end - 1 would wrap around, so the search is skipped and the label is empty.
    const auto slash = end == 0 ? std::string_view::npos : path.rfind ('/', end - 1);
    const auto first = slash == std::string_view::npos ? std::size_t{ 0 } : slash + 1;
    return std::string (path.substr (first, end - first));
}
