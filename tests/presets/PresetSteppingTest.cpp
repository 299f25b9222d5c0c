/*
 * Tests PresetLibrary::step, which, given the current preset path and a direction of 1 or -1,
 * returns the neighbouring entry of the scanned list. The list wraps around at both ends. step
 * returns the first or last entry when no preset is current, and returns no result when the
 * current path has no listed namesake. A path is matched by exact entry or else by label,
 * continuing from the first entry with that label. The last test loads the stepped-to file through
 * PresetFixture to show that a vanished file loads nothing.
 */
#include "PresetTestSupport.h"

#include <unistd.h>

using namespace PresetTesting;

namespace
{
class PresetStepping : public ::testing::Test
{
protected:
    // Writes a preset text with zero entries and returns its absolute path.
    std::string addPreset (const std::string& relative) { return folder.write (relative, presetText ({}, "0")); }

    // Three presets, listed in path order: One, Three, Two.
    PresetLibrary addThree()
    {
        // Written as One, Two, Three, but listed in byte order, where "Th" sorts before "Tw".
        for (const auto* name : { "One.zlm2", "Two.zlm2", "Three.zlm2" })
            addPreset (name);

        PresetLibrary library (folder.path());
        EXPECT_EQ (library.files(),
                   (std::vector<std::string>{ folder / "One.zlm2", folder / "Three.zlm2", folder / "Two.zlm2" }));
        return library;
    }

    TemporaryFolder folder;
};
} // namespace

TEST_F (PresetStepping, WithoutACurrentPresetNextTakesTheFirstAndPreviousTheLast)
{
    const auto library = addThree();
    EXPECT_EQ (library.step ("", 1), library.files().front());
    EXPECT_EQ (library.step ("", -1), library.files().back());
}

TEST_F (PresetStepping, StepsThroughTheListAndWrapsAroundBothWays)
{
    const auto library = addThree();
    const auto& files = library.files();
    std::string current;

    // Starting from an empty current path, the first step gives index 0, and each later step moves
    // on one. The fourth step wraps back to index 0, hence (step - 1) % 3: 0, 1, 2, 0.
    for (int step = 1; step <= 4; ++step)
    {
        SCOPED_TRACE (step);
        current = library.step (current, 1).value_or ("nowhere");
        EXPECT_EQ (current, files[static_cast<size_t> ((step - 1) % 3)]);
    }

    // Now at index 0: backwards wraps to the end and keeps going.
    for (const size_t expected : { 2, 1, 0, 2 })
    {
        SCOPED_TRACE (expected);
        current = library.step (current, -1).value_or ("nowhere");
        EXPECT_EQ (current, files[expected]);
    }
}

TEST_F (PresetStepping, ASingleEntryIsSteppedOntoBothWays)
{
    const auto only = addPreset ("Only.zlm2");
    const PresetLibrary library (folder.path());

    for (const auto direction : { 1, -1 })
    {
        EXPECT_EQ (library.step ("", direction), only);
        // With one entry, both directions wrap back onto the same entry.
        EXPECT_EQ (library.step (only, direction), only);
    }
}

TEST_F (PresetStepping, DuplicateNamesContinueFromTheFirstOfThem)
{
    // The list sorts to Sub/x.zlm2, x.zlm2, y.zlm2, z.zlm2. Both x files share the label x, and
    // the first of them is at index 0.
    for (const auto* name : { "x.zlm2", "Sub/x.zlm2", "y.zlm2", "z.zlm2" })
        addPreset (name);

    const PresetLibrary library (folder.path());
    const auto& files = library.files();
    ASSERT_EQ (files.size(), 4u);

    const auto first =
        static_cast<size_t> (std::find_if (files.begin(), files.end(),
                                           [] (const auto& path) { return PresetLibrary::labelFor (path) == "x"; })
                             - files.begin());
    const auto last = files.size() - 1;

    for (const auto* current : { "x.zlm2", "Sub/x.zlm2" })
    {
        SCOPED_TRACE (current);
        // Either x continues from index first, which is 0, so next gives files[1] and previous
        // wraps to files[3]. The ternaries handle the case where first is at an end.
        EXPECT_EQ (library.step (folder / current, 1), files[first == last ? 0 : first + 1]);
        EXPECT_EQ (library.step (folder / current, -1), files[first == 0 ? last : first - 1]);
    }
}

TEST_F (PresetStepping, FromAFileElsewhereContinuesFromTheListedNamesakeOrGoesNowhere)
{
    const auto library = addThree();
    const TemporaryFolder elsewhere;
    const auto namesake = elsewhere.write ("Two.zlm2", "");
    const auto stranger = elsewhere.write ("Stranger.zlm2", "");

    // A file outside the folder is matched by label. Two is at index 2, so forward wraps to index
    // 0 and backward gives Three.
    EXPECT_EQ (library.step (namesake, 1), library.files().front()) << "Two is listed last, so next wraps";
    EXPECT_EQ (library.step (namesake, -1), folder / "Three.zlm2");

    for (const auto direction : { 1, -1 })
        EXPECT_EQ (library.step (stranger, direction), std::nullopt);
}

// A listed file that vanished after the scan is still stepped onto; reading it fails without a word.
using PresetSteppingLoads = PresetFixture;

TEST_F (PresetSteppingLoads, AVanishedFileIsSteppedOntoButLoadsNothing)
{
    folder.write ("A.zlm2", presetText ({ { "gainId", "1" } }, "8"));
    const auto vanished = folder.write ("B.zlm2", presetText ({ { "gainId", "0" } }, "8"));
    const PresetLibrary library (folder.path());
    // The file is removed after the scan, so it is still in the stored list.
    ASSERT_EQ (unlink (vanished.c_str()), 0);

    setAwayFromDefaults();
    const auto before = values();
    ASSERT_EQ (library.step (folder / "A.zlm2", 1), vanished);
    // load returns false when the file cannot be read. The values stay at the setting made before
    // it, and because reading fails before decoding, errors stays empty.
    EXPECT_FALSE (load (vanished));
    EXPECT_EQ (values(), before);
    EXPECT_TRUE (errors.empty());
}
