#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The preset files of the user's folder tree, sorted by path, then those of the factory folders
// that the user has no preset of the same name of, and the stepping through them all. The folders
// are only ever read: none is created here. The list is what the last scan found.
class PresetLibrary
{
public:
    // Scans the folder trees at once. The factory folders (a system installation's, read only)
    // come most important first: of two factory presets with one name, the first is listed.
    explicit PresetLibrary (std::string folder, std::vector<std::string> factoryFolders = {});

    void rescan();

    // The user's folder, ending in "/" unless empty.
    const std::string& folder() const noexcept { return root; }
    // The factory folders, each ending in "/", most important first.
    const std::vector<std::string>& factoryFolders() const noexcept { return factoryRoots; }
    const std::vector<std::string>& files() const noexcept { return sortedFiles; }

    // The preset after (direction > 0) or before the current one, wrapping at both ends. Without a
    // current preset, the first or the last. The current one is found by its shown name, not its
    // path, so stepping also continues after a preset of the same name was loaded from elsewhere;
    // when no listed preset has that name, or the list is empty, there is nowhere to step.
    std::optional<std::string> step (const std::string& currentPath, int direction) const;

    // Whether a file name ends in the preset suffix: the dot is not part of the test, and the case
    // must match.
    static bool isPresetName (std::string_view name) noexcept;

    // The name shown for a preset file: the file name without the suffix and the character before it
    // (taken to be the dot).
    static std::string labelFor (std::string_view path);

private:
    std::string root;
    std::vector<std::string> factoryRoots;
    std::vector<std::string> sortedFiles;
};
