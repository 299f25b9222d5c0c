/*
 * Tests how PresetLibrary builds its list of preset files and how its static helpers judge and
 * label names. Each test builds a tree of files, links and pipes in a temporary folder, constructs
 * a PresetLibrary over it, and compares files() with the expected absolute paths. The list is
 * taken once at construction and is refreshed only by rescan(). The scan's entry classification,
 * DirectoryScan::classifyEntry, is checked on its own with listed types that disagree with the
 * disk, which shows when the disk is consulted.
 */
#include "PresetTestSupport.h"

#include "presets/DirectoryScan.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>

using namespace PresetTesting;

namespace
{
class PresetList : public ::testing::Test
{
protected:
    // Creates a symbolic link named relative inside the folder, pointing at target. An ASSERT in a
    // void helper returns only from the helper, so the calling test keeps running after a failure
    // here.
    void link (const std::string& target, const std::string& relative)
    {
        ASSERT_EQ (symlink (target.c_str(), (folder / relative).c_str()), 0);
    }

    // Each test gets a fresh temporary folder through this fixture member.
    TemporaryFolder folder;
};

// Gives the index of path in list, or list.size() when it is absent, because std::find then
// returns end().
std::ptrdiff_t positionOf (const std::vector<std::string>& list, const std::string& path)
{
    return std::find (list.begin(), list.end(), path) - list.begin();
}
} // namespace

TEST_F (PresetList, ListsPresetFilesOfTheWholeTreeAndNothingElse)
{
    // A file with an upper-case suffix, a name with no dot before the suffix, a hidden folder,
    // links of three kinds and a named pipe are all set up below, so the single comparison at the
    // end covers every rule.
    const auto a = folder.write ("A.zlm2", "");
    folder.write ("notes.txt", "");
    folder.write ("B.ZLM2", "");
    const auto c = folder.write ("Sub/C.zlm2", "");
    const auto hidden = folder.write (".hidden/H.zlm2", "");
    const auto noDot = folder.write ("Deep/er/Nodotzlm2", "");
    folder.write ("ab", "");
    folder.write ("Sub/readme.md", "");
    // A link to a listed file is not listed itself, so A.zlm2 appears once.
    link (a, "Link.zlm2");
    // A linked folder is not descended into; otherwise Sub/C.zlm2 would appear a second time under
    // LinkedFolder.
    link (folder / "Sub", "LinkedFolder");
    link (folder / "Missing.zlm2", "Dangling.zlm2");
    // The pipe's name ends in the suffix, but only regular files count.
    ASSERT_EQ (mkfifo ((folder / "Pipe.zlm2").c_str(), 0600), 0);

    const PresetLibrary library (folder.path());
    // Byte order of the full paths puts '.' (0x2E) before 'A' (0x41), then 'D', then 'S', so the
    // hidden folder comes first and Deep/er comes before Sub.
    EXPECT_EQ (library.files(), (std::vector<std::string>{ hidden, a, noDot, c })) << "sorted by path";
}

TEST_F (PresetList, PathsJoinFolderAndNameWithOneSlash)
{
    folder.write ("Top.zlm2", "");
    folder.write ("Sub/Inner.zlm2", "");

    // A folder with and without a trailing slash must give the same folder() with exactly one
    // slash, and file paths with no doubled slash.
    for (const auto& given : { folder.path(), folder.path() + "/" })
    {
        SCOPED_TRACE (given);
        const PresetLibrary library (given);
        EXPECT_EQ (library.folder(), folder.path() + "/");
        EXPECT_EQ (library.files(), (std::vector<std::string>{ folder / "Sub/Inner.zlm2", folder / "Top.zlm2" }));
    }
}

TEST_F (PresetList, SubfolderPresetsStandWhereTheSubfolderWasListed)
{
    // Sorted by path, the Sub entries fall between M.zlm2 and Z.zlm2. This checks that they stay
    // together there rather than being moved before or after the top-level files.
    for (const auto* name : { "A.zlm2", "M.zlm2", "Z.zlm2", "Sub/C.zlm2", "Sub/D.zlm2", "Sub/E.zlm2" })
        folder.write (name, "");

    const PresetLibrary library (folder.path());
    ASSERT_EQ (library.files().size(), 6u);

    std::vector<std::ptrdiff_t> inner;
    for (const auto* name : { "Sub/C.zlm2", "Sub/D.zlm2", "Sub/E.zlm2" })
        inner.push_back (positionOf (library.files(), folder / name));

    std::sort (inner.begin(), inner.end());
    // Three paths that sit side by side span a distance of two, for example indices 2, 3 and 4
    // give 4 - 2 = 2.
    EXPECT_EQ (inner.back() - inner.front(), 2) << "the subfolder's presets are listed together";
}

TEST_F (PresetList, MissingOrNoFolderGivesAnEmptyListAndNothingIsCreated)
{
    // Both a nested path that does not exist and an empty string must leave the list empty.
    // Stepping from nothing or from any path must give no result.
    for (const auto& missing : { folder / "ZLM/presets/Dravlen2Lite", std::string() })
    {
        SCOPED_TRACE (missing);
        const PresetLibrary absent (missing);
        EXPECT_TRUE (absent.files().empty());
        // Constructing the library must not create the missing folder or any of its parents.
        EXPECT_FALSE (exists (folder / "ZLM"));

        for (const auto direction : { 1, -1 })
        {
            EXPECT_EQ (absent.step ("", direction), std::nullopt);
            EXPECT_EQ (absent.step (folder / "Any.zlm2", direction), std::nullopt);
        }
    }
}

// The list is what the last scan found: files that appear or vanish later change it only on a rescan.
TEST_F (PresetList, TheListChangesOnlyOnARescan)
{
    folder.write ("A.zlm2", "");
    PresetLibrary library (folder.path());
    // After writing B.zlm2 the stored list must stay the same until rescan(). After A.zlm2 is
    // unlinked the list still holds two entries until the next rescan.
    ASSERT_EQ (library.files(), std::vector<std::string>{ folder / "A.zlm2" });

    folder.write ("B.zlm2", "");
    EXPECT_EQ (library.files(), std::vector<std::string>{ folder / "A.zlm2" });
    library.rescan();
    EXPECT_EQ (library.files(), (std::vector<std::string>{ folder / "A.zlm2", folder / "B.zlm2" }));

    unlink ((folder / "A.zlm2").c_str());
    EXPECT_EQ (library.files().size(), 2u);
    library.rescan();
    EXPECT_EQ (library.files(), std::vector<std::string>{ folder / "B.zlm2" });
}

// A listed type of DT_REG or DT_DIR is trusted without touching the disk, which is why a missing
// path is still classed as a file or folder. DT_LNK and DT_FIFO give other. Only DT_UNKNOWN falls
// back to lstat, which does not follow links, so links to either kind, and paths that do not
// exist, give other.
TEST (PresetScan, ClassifiesEntriesByTheirListedTypeOrElseByLstat)
{
    const TemporaryFolder folder;
    const auto file = folder.write ("file.zlm2", "");
    const auto sub = folder.makeFolder ("sub");
    ASSERT_EQ (symlink (file.c_str(), (folder / "fileLink").c_str()), 0);
    ASSERT_EQ (symlink (sub.c_str(), (folder / "folderLink").c_str()), 0);

    using DirectoryScan::EntryKind;
    const struct
    {
        const char* what;
        unsigned char listedType;
        std::string path;
        EntryKind kind;
    } cases[] = {
        { "listed file", DT_REG, folder / "gone", EntryKind::file },
        { "listed folder", DT_DIR, folder / "gone", EntryKind::folder },
        { "listed link", DT_LNK, file, EntryKind::other },
        { "listed fifo", DT_FIFO, file, EntryKind::other },
        { "unknown file", DT_UNKNOWN, file, EntryKind::file },
        { "unknown folder", DT_UNKNOWN, sub, EntryKind::folder },
        { "unknown link to a file", DT_UNKNOWN, folder / "fileLink", EntryKind::other },
        { "unknown link to a folder", DT_UNKNOWN, folder / "folderLink", EntryKind::other },
        { "unknown and gone", DT_UNKNOWN, folder / "gone", EntryKind::other },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.what);
        EXPECT_EQ (DirectoryScan::classifyEntry (item.listedType, item.path), item.kind);
    }
}

// The test is case-sensitive and matches only the end of the name. No dot is needed, so Big
// Drumszlm2 and the bare suffix both count. A trailing space, an extra extension, or a name
// shorter than the suffix does not count.
TEST (PresetNames, OnlyNamesEndingInTheExactSuffixArePresets)
{
    const struct
    {
        const char* name;
        bool isPreset;
    } cases[] = {
        { "Big Drums.zlm2", true },
        { "Big Drumszlm2", true },
        { "zlm2", true },
        { ".zlm2", true },
        { "Big Drums.ZLM2", false },
        { "Big Drums.zlm", false },
        { "a.zlm2.txt", false },
        { "a.zlm2 ", false },
        { "lm2", false },
        { "", false },
        { "ab", false },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.name);
        EXPECT_EQ (PresetLibrary::isPresetName (item.name), item.isPreset);
    }
}

// labelFor takes the part after the last slash and drops its last five characters, whatever they
// are. For example, Big Drumszlm2 loses "szlm2" and gives Big Drum, and a name shorter than five
// characters, such as ab, gives an empty label. A dot in a folder name has no effect.
TEST (PresetNames, ShownNameIsTheFileNameWithoutItsSuffix)
{
    const struct
    {
        const char* path;
        const char* shown;
    } cases[] = {
        { "/home/u/.local/share/ZLM/presets/Dravlen2Lite/Big Drums.zlm2", "Big Drums" },
        { "/home/u/.local/share/ZLM/presets/Dravlen2Lite/Mastering/Gentle.zlm2", "Gentle" },
        { "/home/u/.local/share/ZLM/presets/Dravlen2Lite/Big Drumszlm2", "Big Drum" },
        { "/home/u/.local/share/ZLM/presets/Dravlen2Lite/.zlm2", "" },
        { "Kick.zlm2", "Kick" },
        { "x.zlm2", "x" },
        { "a.b.zlm2", "a.b" },
        { "/folder.v2/Snare.zlm2", "Snare" },
        { "/Warm.txt", "War" }, // any suffix of the same length is cut the same way
        { ".zlm2", "" },
        { "ab", "" },
        { "", "" },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.path);
        EXPECT_EQ (PresetLibrary::labelFor (item.path), item.shown);
    }
}
