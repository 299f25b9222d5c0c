/*
 * Tests PresetFixture::save, which writes the processor's current values as preset text through
 * PresetFiles::write. Each test checks the target's contents, and often the folder's listing,
 * after the save. A save must replace the file whole, or leave everything as it was when it fails,
 * including under file-size limits. It must write through symbolic links, keep permission bits,
 * and be picked up by a library only after a rescan.
 */
#include "PresetTestSupport.h"

#include "FileSizeLimit.h"
#include "files/FileReplacement.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace PresetTesting;

namespace
{
using PresetSave = PresetFixture;

// Masks st_mode to the permission, setuid, setgid and sticky bits. On a failed stat the EXPECT
// records the failure, and the zeroed struct gives 0.
mode_t permissionsOf (const std::string& path)
{
    struct stat status = {};
    EXPECT_EQ (stat (path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// lstat examines the link itself rather than its target, so this tells a link apart from the file
// it points to.
bool isLink (const std::string& path)
{
    struct stat status = {};
    return lstat (path.c_str(), &status) == 0 && S_ISLNK (status.st_mode);
}
} // namespace

TEST_F (PresetSave, SavingOverAnExistingFileReplacesItCompletely)
{
    // The old content is 4000 bytes, longer than the new text, so any leftover tail from an
    // in-place overwrite would show in the comparison.
    const auto path = folder.write ("Mine.zlm2", std::string (4000, 'x'));
    ASSERT_FALSE (save (path));

    EXPECT_EQ (readFile (path), currentText());
    // Only the target remains in the folder, so no temporary file is left behind.
    EXPECT_EQ (namesIn (folder.path()), std::vector<std::string>{ "Mine.zlm2" });
}

TEST_F (PresetSave, SavingToAPlaceThatCannotBeWrittenChangesNothing)
{
    const auto existing = folder.write ("Existing.zlm2", "Dravlen2Lite\n0\n");

    const struct
    {
        const char* what;
        std::string path;
    } cases[] = {
        { "folder that does not exist", folder / "Missing/New.zlm2" },
        { "target that is a folder", folder.makeFolder ("Folder.zlm2") },
        { "path ending in a slash", folder.path() + "/" },
        { "empty path", "" },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.what);
        const auto error = save (item.path);
        ASSERT_TRUE (error.has_value());
        EXPECT_NE (error->message.find ("cannot save \"" + item.path + "\""), std::string::npos) << error->message;
        EXPECT_EQ (namesIn (folder.path()), (std::vector<std::string>{ "Existing.zlm2", "Folder.zlm2" }));
        EXPECT_EQ (readFile (existing), "Dravlen2Lite\n0\n");
    }
}

// Each size stops the write at another point: before the first byte, inside the text, one byte short.
TEST_F (PresetSave, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const std::string old = "Dravlen2Lite\n0\n";
    const auto path = folder.write ("Mine.zlm2", old);
    const auto size = currentText().size();

    // A limit of 0 stops before the first byte, 16 stops inside the text, and size - 1 stops one
    // byte short of the whole text.
    for (const rlim_t limit : { rlim_t{ 0 }, rlim_t{ 16 }, static_cast<rlim_t> (size - 1) })
    {
        SCOPED_TRACE (limit);
        const auto status = runWithFileSizeLimit (
            limit,
            [&]
            {
                const auto error = save (path);
                // The lambda returns 0 only when the save reports an error whose message contains
                // "writing failed". runWithFileSizeLimit returns that value as the status.
                return error && error->message.find ("writing failed") != std::string::npos ? 0 : 1;
            });
        EXPECT_EQ (status, 0) << "the save answers that writing failed";
        EXPECT_EQ (readFile (path), old);
        EXPECT_EQ (namesIn (folder.path()), std::vector<std::string>{ "Mine.zlm2" })
            << "no temporary file stays behind";
    }

    // Without the limit the same call succeeds, which shows that the earlier failures came from
    // the limit.
    EXPECT_FALSE (save (path)) << "the same save succeeds once there is room";
    EXPECT_EQ (readFile (path), currentText());
}

TEST_F (PresetSave, ReplacingKeepsThePermissionsAndWritesThroughSymbolicLinks)
{
    const auto target = folder.write ("Real/Mine.zlm2", "Dravlen2Lite\n0\n");
    ASSERT_EQ (chmod (target.c_str(), 0600), 0);
    ASSERT_EQ (symlink (target.c_str(), (folder / "Absolute.zlm2").c_str()), 0);
    ASSERT_EQ (symlink ("Real/Mine.zlm2", (folder / "Relative.zlm2").c_str()), 0);
    // Chain.zlm2 points to Relative.zlm2, which points to the real file, so one save goes through
    // two links. The relative targets are resolved from the link's own folder.
    ASSERT_EQ (symlink ("Relative.zlm2", (folder / "Chain.zlm2").c_str()), 0);

    // Each save sets another gain, so each one shows in the file.
    float gain = 0.0f;

    for (const auto* link : { "Absolute.zlm2", "Relative.zlm2", "Chain.zlm2" })
    {
        SCOPED_TRACE (link);
        // The gain rises to 1.5, 3.0 and 4.5 on each pass, so each save changes the text compared
        // against the target.
        parameters().setRawValue ("gainId", gain += 1.5f);
        ASSERT_FALSE (save (folder / link));

        EXPECT_TRUE (isLink (folder / link)) << "the link stays a link";
        EXPECT_EQ (readFile (target), currentText()) << "the file it points to holds the preset";
        EXPECT_EQ (permissionsOf (target), 0600u);
        // Only Mine.zlm2 remains in Real after each save, so any temporary file is gone.
        EXPECT_EQ (namesIn (folder / "Real"), std::vector<std::string>{ "Mine.zlm2" });
    }

    ASSERT_EQ (chmod (target.c_str(), 0640), 0);
    ASSERT_FALSE (save (target));
    EXPECT_EQ (permissionsOf (target), 0640u) << "a plain file keeps its permissions too";
}

TEST_F (PresetSave, ALinkToAFileNotYetThereCreatesItAndStaysALink)
{
    // The link dangles until the save creates Later.zlm2 beside it. finalTarget must resolve the
    // relative target against the link's folder.
    ASSERT_EQ (symlink ("Later.zlm2", (folder / "Link.zlm2").c_str()), 0);
    ASSERT_FALSE (save (folder / "Link.zlm2"));

    EXPECT_TRUE (isLink (folder / "Link.zlm2"));
    EXPECT_EQ (readFile (folder / "Later.zlm2"), currentText());
    EXPECT_EQ (FileReplacement::finalTarget (folder / "Link.zlm2"), folder / "Later.zlm2");
}

TEST_F (PresetSave, SavedPresetIsListedAfterARescanAndStepsFromItsName)
{
    // Other.zlm2 holds a preset with zero entries; only its presence in the list matters here.
    folder.write ("Other.zlm2", presetText ({}, "0"));
    PresetLibrary library (folder.path());

    const auto path = folder / "Warm.zlm2";
    ASSERT_FALSE (save (path));
    EXPECT_EQ (library.files().size(), 1u) << "listed only after a rescan";
    library.rescan();

    ASSERT_EQ (library.files().size(), 2u);
    EXPECT_EQ (PresetLibrary::labelFor (path), "Warm");
    // The list after the rescan is Other.zlm2, Warm.zlm2. Stepping forward from Warm wraps to
    // Other, and from Other it reaches Warm.
    EXPECT_EQ (library.step (path, 1), folder / "Other.zlm2");
    EXPECT_EQ (library.step (folder / "Other.zlm2", 1), path);
}
