/*
 * Tests where presets are looked for. PresetLocation::presetFolderFor derives the user preset
 * folder from a data-home variable and the home folder. PresetFiles::candidatePaths lists, in
 * order, the paths a given name may refer to. PresetFiles::locate returns the first candidate that
 * exists as a file, or an error naming the folders searched. Libraries built over scratch folders,
 * optionally with factory folders, supply the tree that is searched.
 */
#include "presets/PresetLocation.h"
#include "presets/PresetFiles.h"
#include "presets/PresetLibrary.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

// An absolute, non-empty data-home variable is used as the base. An unset, empty or relative one
// falls back to home plus .local/share. Trailing slashes on either input collapse, and a root of
// "/" gives no doubled slash.
TEST (PresetLocation, FollowsTheXdgDataHomeRule)
{
    const struct
    {
        const char* what;
        const char* xdgDataHome;
        const char* home;
        const char* folder;
    } cases[] = {
        { "variable set", "/data", "/home/u", "/data/ZLM/presets/Dravlen2Lite/" },
        { "variable with a trailing slash", "/data/", "/home/u", "/data/ZLM/presets/Dravlen2Lite/" },
        { "variable unset", nullptr, "/home/u", "/home/u/.local/share/ZLM/presets/Dravlen2Lite/" },
        { "variable empty", "", "/home/u", "/home/u/.local/share/ZLM/presets/Dravlen2Lite/" },
        { "variable relative", "data", "/home/u", "/home/u/.local/share/ZLM/presets/Dravlen2Lite/" },
        { "home with a trailing slash", nullptr, "/home/u/", "/home/u/.local/share/ZLM/presets/Dravlen2Lite/" },
        { "variable at the root", "/", "/home/u", "/ZLM/presets/Dravlen2Lite/" },
        { "home at the root", nullptr, "/", "/.local/share/ZLM/presets/Dravlen2Lite/" },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.what);
        EXPECT_EQ (PresetLocation::presetFolderFor (item.xdgDataHome, item.home), item.folder);
    }
}

TEST (PresetLocation, AGivenNameIsLookedForAsGivenThenInThePresetFolderTree)
{
    // The last entry is named with the suffix twice, so its label keeps one suffix and must not
    // match Punchy Drums.
    const std::vector<std::string> library{ "/p/Other.zlm2", "/p/Punchy Drums.zlm2", "/p/Sub/Punchy Drums.zlm2",
                                            "/p/Punchy Drums.zlm2.zlm2" };
    const struct
    {
        const char* given;
        std::vector<std::string> candidates;
    } cases[] = {
        { "Punchy Drums.zlm2", { "Punchy Drums.zlm2", "/p/Punchy Drums.zlm2", "/p/Sub/Punchy Drums.zlm2" } },
        { "Punchy Drums", { "Punchy Drums", "Punchy Drums.zlm2", "/p/Punchy Drums.zlm2", "/p/Sub/Punchy Drums.zlm2" } },
        { "punchy drums.zlm2", { "punchy drums.zlm2" } },
        { "Drums/Punchy Drums.zlm2", { "Drums/Punchy Drums.zlm2" } },
        { "/elsewhere/Punchy Drums", { "/elsewhere/Punchy Drums", "/elsewhere/Punchy Drums.zlm2" } },
        { "", {} },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.given);
        EXPECT_EQ (PresetFiles::candidatePaths (item.given, library), item.candidates);
    }
}

TEST (PresetLocation, LocateAnswersTheFirstFileOrSaysWhereItLooked)
{
    const ScratchFolder folder;
    // Warm.zlm2 sits only in a subfolder of the preset tree, and Folder.zlm2 is a folder, so it
    // must not be returned as a preset file.
    const auto inTree = folder.write ("presets/Sub/Warm.zlm2", "");
    const auto outside = folder.write ("Cold.zlm2", "");
    folder.makeFolder ("presets/Folder.zlm2");
    const auto presetFolder = folder / "presets";
    const PresetLibrary library (presetFolder);

    // A bare name, with or without the suffix, is found in the tree. A full path is taken as
    // given, and a full path without the suffix gets one added.
    EXPECT_EQ (PresetFiles::locate ("Warm", library).value(), inTree);
    EXPECT_EQ (PresetFiles::locate ("Warm.zlm2", library).value(), inTree);
    EXPECT_EQ (PresetFiles::locate (outside, library).value(), outside);
    EXPECT_EQ (PresetFiles::locate (folder / "Cold", library).value(), outside);

    for (const auto& missing : { std::string ("Nothing"), std::string ("Folder") })
    {
        SCOPED_TRACE (missing);
        const auto answer = PresetFiles::locate (missing, library);
        ASSERT_FALSE (answer.ok());
        // The refusal quotes the name as given and the preset folder with its trailing slash.
        EXPECT_EQ (answer.error().message, "no preset \"" + missing
                                               + "\", neither at that path nor in the preset folder \"" + presetFolder
                                               + "/\"");
    }

    // Sub/Warm.zlm2 exists only under presets, not directly under the scratch folder, so a hit
    // here would mean the tree was searched.
    const auto withFolder = PresetFiles::locate (folder / "Sub/Warm.zlm2", library);
    ASSERT_FALSE (withFolder.ok()) << "a path with a folder is looked for only where it says";
    EXPECT_EQ (withFolder.error().message, "no preset \"" + folder / "Sub/Warm.zlm2" + "\"");
}

// A name is found among the factory presets as the plug-in lists them: a user's preset hides the
// factory one of the same name, the first factory folder the later ones.
TEST (PresetLocation, LocateTakesTheFactoryFoldersAsThePluginListsThem)
{
    const ScratchFolder folder;
    const auto usersOwn = folder.write ("user/Mine/Punchy Drums.zlm2", "");
    const auto factoryWarm = folder.write ("first/Warm.zlm2", "");
    folder.write ("second/Warm.zlm2", "");
    const auto factoryGlue = folder.write ("second/Bus Glue.zlm2", "");
    folder.write ("first/Punchy Drums.zlm2", "");
    // The first argument is the user folder, searched first; the list gives the factory folders in
    // the order they are searched.
    const PresetLibrary library (folder / "user", { folder / "first", folder / "second" });

    EXPECT_EQ (PresetFiles::locate ("Punchy Drums", library).value(), usersOwn);
    // Warm exists in both factory folders, and the one in the first folder wins.
    EXPECT_EQ (PresetFiles::locate ("Warm", library).value(), factoryWarm);
    EXPECT_EQ (PresetFiles::locate ("Bus Glue.zlm2", library).value(), factoryGlue);

    const auto missing = PresetFiles::locate ("Nothing", library);
    ASSERT_FALSE (missing.ok());
    // The error lists the user folder and then every factory folder in order, each with a trailing
    // slash.
    EXPECT_EQ (missing.error().message, "no preset \"Nothing\", neither at that path nor in the preset folder \""
                                            + folder / "user/\" or the factory folders \"" + folder / "first/\", \""
                                            + folder / "second/\"");
}
