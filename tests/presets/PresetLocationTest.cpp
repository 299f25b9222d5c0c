#include "presets/PresetLocation.h"
#include "presets/PresetFiles.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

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
    const auto inTree = folder.write ("presets/Sub/Warm.zlm2", "");
    const auto outside = folder.write ("Cold.zlm2", "");
    folder.makeFolder ("presets/Folder.zlm2");
    const auto presetFolder = folder / "presets";

    EXPECT_EQ (PresetFiles::locate ("Warm", presetFolder).value(), inTree);
    EXPECT_EQ (PresetFiles::locate ("Warm.zlm2", presetFolder).value(), inTree);
    EXPECT_EQ (PresetFiles::locate (outside, presetFolder).value(), outside);
    EXPECT_EQ (PresetFiles::locate (folder / "Cold", presetFolder).value(), outside);

    for (const auto& missing : { std::string ("Nothing"), std::string ("Folder") })
    {
        SCOPED_TRACE (missing);
        const auto answer = PresetFiles::locate (missing, presetFolder);
        ASSERT_FALSE (answer.ok());
        EXPECT_EQ (answer.error().message, "no preset \"" + missing
                                               + "\", neither at that path nor in the preset folder \"" + presetFolder
                                               + "/\"");
    }

    const auto withFolder = PresetFiles::locate (folder / "Sub/Warm.zlm2", presetFolder);
    ASSERT_FALSE (withFolder.ok()) << "a path with a folder is looked for only where it says";
    EXPECT_EQ (withFolder.error().message, "no preset \"" + folder / "Sub/Warm.zlm2" + "\"");
}
