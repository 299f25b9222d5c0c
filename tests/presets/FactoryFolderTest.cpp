/*
 * Tests two things: how PresetLocation turns an XDG_DATA_DIRS value into the list of factory
 * preset folders, and how PresetLibrary combines a user folder with those factory folders into one
 * listing. The folder rule runs as parameterised cases, each holding the variable's value, which
 * may be null, and the folders expected. The library tests write small preset files into a
 * ScratchFolder and compare the listing order, which names win and how stepping wraps across both
 * kinds of folder.
 */
#include "presets/PresetLibrary.h"
#include "presets/PresetLocation.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
struct FactoryFolderCase
{
    const char* name;
    const char* xdgDataDirs;
    std::vector<std::string> folders;
};

class FactoryFolders : public ::testing::TestWithParam<FactoryFolderCase>
{
};

// Appended to each data directory; it starts with a slash, so the root "/" yields the product path
// alone and "/opt/a/" loses its trailing slash before joining.
const auto product = std::string ("/ZLM/presets/Dravlen2Lite/");

// Gives each case a readable name in the test output; the names must be valid test identifiers,
// with no spaces.
std::string factoryFolderCaseName (const ::testing::TestParamInfo<FactoryFolderCase>& caseInfo)
{
    return caseInfo.param.name;
}
} // namespace

TEST_P (FactoryFolders, FollowTheXdgDataDirsRule)
{
    EXPECT_EQ (PresetLocation::factoryFoldersFor (GetParam().xdgDataDirs), GetParam().folders);
}

// An unset or empty variable falls back to /usr/local/share and /usr/share; relative and empty
// entries are skipped, and a list of only relative entries gives no folders.
INSTANTIATE_TEST_SUITE_P (
    PresetLocation, FactoryFolders,
    ::testing::Values (FactoryFolderCase{ "Unset", nullptr, { "/usr/local/share" + product, "/usr/share" + product } },
                       FactoryFolderCase{ "Empty", "", { "/usr/local/share" + product, "/usr/share" + product } },
                       FactoryFolderCase{
                           "InTheGivenOrder", "/opt/b:/opt/a/", { "/opt/b" + product, "/opt/a" + product } },
                       FactoryFolderCase{ "RelativeAndEmptyEntriesIgnored", "share::/opt/a:", { "/opt/a" + product } },
                       FactoryFolderCase{ "OnlyRelativeEntries", "share:data", {} },
                       FactoryFolderCase{ "TheRoot", "/", { product } }),
    factoryFolderCaseName);

namespace
{
class FactoryPresetsBesideTheUsers : public ::testing::Test
{
protected:
    // The text is only a product line and a zero count, because these tests check listing and
    // never look at the values.
    std::string preset (const std::string& relative) { return scratch.write (relative, "Dravlen2Lite\n0\n"); }

    std::vector<std::string> listed (const std::vector<std::string>& factoryFolders)
    {
        return PresetLibrary (scratch / "user", factoryFolders).files();
    }

    ScratchFolder scratch;
};
} // namespace

TEST_F (FactoryPresetsBesideTheUsers, FollowTheUsersPresetsAndAUserPresetOfTheSameNameWins)
{
    const auto userA = preset ("user/A.zlm2");
    const auto userB = preset ("user/Sub/B.zlm2");
    preset ("factory/B.zlm2");
    const auto factoryC = preset ("factory/C.zlm2");
    const auto factoryD = preset ("factory/Bank/D.zlm2");

    // User files come first in path order, then factory files; factory B is hidden by user Sub/B
    // even though it sits in a subfolder, and Bank/D sorts before C.zlm2.
    EXPECT_EQ (listed ({ scratch / "factory" }), (std::vector<std::string>{ userA, userB, factoryD, factoryC }));
}

TEST_F (FactoryPresetsBesideTheUsers, TheFirstFactoryFolderWinsAName)
{
    const auto first = preset ("first/X.zlm2");
    preset ("second/X.zlm2");
    const auto onlySecond = preset ("second/Y.zlm2");

    // The same name in two factory folders is listed only from the first folder given.
    EXPECT_EQ (listed ({ scratch / "first", scratch / "second" }), (std::vector<std::string>{ first, onlySecond }));
}

TEST_F (FactoryPresetsBesideTheUsers, MissingFoldersAndTheUsersOwnFolderAddNothing)
{
    const auto userA = preset ("user/A.zlm2");

    // A missing folder adds nothing, and the user folder given again as a factory folder, with or
    // without a slash, does not list A twice.
    EXPECT_EQ (listed ({ scratch / "missing", scratch / "user/", scratch / "user" }),
               (std::vector<std::string>{ userA }));
    // With the user folder missing, the same folder given as a factory folder still contributes
    // its file.
    EXPECT_EQ (PresetLibrary (scratch / "missing", { scratch / "user" }).files(), (std::vector<std::string>{ userA }));
}

TEST_F (FactoryPresetsBesideTheUsers, SteppingRunsThroughBothAndWraps)
{
    const auto userA = preset ("user/A.zlm2");
    const auto factoryB = preset ("factory/B.zlm2");
    const PresetLibrary library (scratch / "user", { scratch / "factory" });

    // Stepping runs over user and factory files as one list and wraps at both ends; an empty path
    // stepped back gives the last file.
    EXPECT_EQ (library.step (userA, 1), factoryB);
    EXPECT_EQ (library.step (factoryB, 1), userA);
    EXPECT_EQ (library.step ({}, -1), factoryB);
    // folder() answers the user folder with a trailing slash.
    EXPECT_EQ (library.folder(), scratch / "user/");
}
