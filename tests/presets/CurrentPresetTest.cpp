/*
 * Tests CurrentPreset, which works out the name to show for the plug-in's current values: the
 * preset whose values equal them, or the last named preset with " *" when they differ, and which
 * preset to step to next or previous. Each test writes preset files into a TemporaryFolder that
 * the fixture's PresetLibrary lists, builds a CurrentPreset from the parameter table and that
 * library, then feeds it real values with update and reads shownName, or calls step, stepFailed,
 * loaded, resume and rescan. The calls on one CurrentPreset build on each other, so the order of
 * calls inside a test is part of what it checks.
 */
#include "PresetTestSupport.h"

#include "presets/CurrentPreset.h"

#include <sys/stat.h>

using namespace PresetTesting;

namespace
{
// Real values in the host's order: power, transients, its power, multiband, its power, parallel,
// its power, gain. The defaults are all on, 50 % and 0 dB.
using RealValues = std::vector<float>;
const RealValues defaultValues{ 1, 50, 1, 50, 1, 50, 1, 0 };

// Copies the defaults and replaces index 1 (transients) and index 7 (gain), so with (75, -2) gives
// { 1, 75, 1, 50, 1, 50, 1, -2 }.
RealValues with (float transients, float gain = 0.0f)
{
    auto values = defaultValues;
    values[1] = transients;
    values[7] = gain;
    return values;
}

// A preset file's text for the same values, normalised as the file holds them.
std::string presetFor (const RealValues& values)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // values[i] is matched to table[i], so RealValues must follow the table's order and have at
    // least as many entries as the table has rows.
    const auto table = createParameterTable();

    // Each real value is normalised by its parameter's range and written with six decimals; a gain
    // of -2 dB in a -48 to 48 dB range becomes (−2 + 48) / 96, written as 0.479167.
    for (size_t i = 0; i < table.size(); ++i)
        entries.emplace_back (table[i].id.toStdString(),
                              juce::String (table[i].range.convertTo0to1 (values[i]), 6).toStdString());

    return presetText (entries);
}

// Built from the same table as presetFor, so CurrentPreset compares values in the same order the
// files were written in.
std::vector<CurrentPreset::Parameter> tableParameters()
{
    std::vector<CurrentPreset::Parameter> parameters;
    for (const auto& data : createParameterTable())
        parameters.push_back ({ data.id, data.range, data.defaultValue });
    return parameters;
}

// Each test gets a fresh, empty folder, so the only presets listed are the ones the test writes.
class CurrentPresetTest : public ::testing::Test
{
protected:
    // Files are listed in path order: Hard, Medium, Soft.
    void writeThree()
    {
        // Soft holds 25 %, Medium 75 % at -2 dB and Hard 100 % at -6 dB; none of them holds the
        // defaults, which the naming tests rely on.
        folder.write ("Soft.zlm2", presetFor (with (25)));
        folder.write ("Medium.zlm2", presetFor (with (75, -2)));
        folder.write ("Hard.zlm2", presetFor (with (100, -6)));
    }

    std::string shownAfter (CurrentPreset& current, const RealValues& values)
    {
        current.update (values);
        return current.shownName();
    }

    std::string stepName (CurrentPreset& current, int direction)
    {
        // An empty result is turned into "(nowhere)" so a missing step target can be compared as a
        // string.
        const auto target = current.step (direction);
        return target.has_value() ? target->name : "(nowhere)";
    }

    // Declared before library because library is built from folder.path(), and members are
    // initialised in declaration order.
    TemporaryFolder folder;
    PresetLibrary library{ folder.path() };
};
} // namespace

TEST_F (CurrentPresetTest, ValuesEqualToAPresetNameItHoweverTheyWereSet)
{
    // The cases run in order on one CurrentPreset, so each expected name depends on the cases
    // before it.
    writeThree();
    CurrentPreset current (tableParameters(), library);

    const struct
    {
        RealValues values;
        const char* shown;
    } cases[]{
        { with (75, -2), "Medium" }, { with (100, -6), "Hard" },       { with (25), "Soft" },
        { defaultValues, "Soft *" }, // no preset holds the defaults; Soft was the last named
        { with (75, -2), "Medium" }, { with (75, -2.1f), "Medium *" }, { with (0, -2), "Medium *" },
        { with (75, -2), "Medium" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        EXPECT_EQ (shownAfter (current, c.values), c.shown);
        // isModified must agree with the " *" suffix on every case, including the defaults case
        // after Soft.
        EXPECT_EQ (current.isModified(), juce::String (c.shown).endsWith (" *"));
    }
}

TEST_F (CurrentPresetTest, BeforeAnyPresetTheDefaultsAreDefault)
{
    writeThree();
    CurrentPreset current (tableParameters(), library);

    // "Default" is shown only while no preset has been named; changed values then show "Default
    // *".
    EXPECT_EQ (shownAfter (current, defaultValues), "Default");
    EXPECT_EQ (shownAfter (current, with (0, 12)), "Default *");
    EXPECT_EQ (stepName (current, 1), "Hard") << "from no preset, next takes the first";
    EXPECT_EQ (stepName (current, -1), "Soft") << "and previous the last";
}

// A preset file holds normalised values that the parameters snap: 30 % loads as 25 %, so 25 % is
// that preset.
TEST_F (CurrentPresetTest, ComparesWhatThePresetLoadsAsNotWhatItSpells)
{
    // Only two entries, with a count of "2", so the other parameters take their defaults; 0.3
    // snaps to 25 % and 0.479167 loads as -2 dB, which is why with (25, -2) matches.
    folder.write ("Odd.zlm2", presetText ({ { "transientsId", "0.3" }, { "gainId", "0.479167" } }, "2"));
    CurrentPreset current (tableParameters(), library);

    EXPECT_EQ (shownAfter (current, with (25, -2)), "Odd");
    EXPECT_EQ (shownAfter (current, with (50, -2)), "Odd *");
}

// A host loaded Medium: the steps go on from Medium, not from the first or the last preset.
TEST_F (CurrentPresetTest, StepsFromThePresetInEffectAndFromWhereAChangedOneSits)
{
    writeThree();
    CurrentPreset current (tableParameters(), library);

    // Medium is in the middle of the path order Hard, Medium, Soft, so next gives Soft and
    // previous gives Hard.
    current.update (with (75, -2));
    EXPECT_EQ (stepName (current, 1), "Soft");
    EXPECT_EQ (stepName (current, -1), "Hard");

    // After the values move away from Medium, stepping still starts from Medium rather than from
    // the first or last file.
    current.update (with (0, 3));
    ASSERT_EQ (current.shownName(), "Medium *");
    EXPECT_EQ (stepName (current, 1), "Soft");
    EXPECT_EQ (stepName (current, -1), "Hard");

    current.update (with (25));
    EXPECT_EQ (stepName (current, 1), "Hard") << "wraps from the last to the first";
}

TEST_F (CurrentPresetTest, AFailedStepIsWhereTheNextStepStartsUntilTheValuesChange)
{
    writeThree();
    CurrentPreset current (tableParameters(), library);
    current.update (with (100, -6));

    // Stepping from Hard gives Medium; stepFailed records that Medium could not be applied.
    const auto failed = current.step (1);
    ASSERT_TRUE (failed.has_value());
    ASSERT_EQ (failed->name, "Medium");
    current.stepFailed (*failed);
    // The values are unchanged, so the name stays Hard, but the next step starts from the failed
    // Medium and gives Soft.
    current.update (with (100, -6));
    EXPECT_EQ (current.shownName(), "Hard");
    EXPECT_EQ (stepName (current, 1), "Soft");

    current.update (with (100, -5));
    EXPECT_EQ (stepName (current, 1), "Medium") << "changed values step from the named preset again";
}

TEST_F (CurrentPresetTest, APresetLoadedFromElsewhereStepsFromItsListedNamesakeOrNowhere)
{
    writeThree();
    CurrentPreset current (tableParameters(), library);
    TemporaryFolder elsewhere;

    // The loaded Preset brings its own name, path and decoded values; its path is outside the
    // library, so stepping goes on from the listed file of the same name.
    current.loaded ({ "Soft", elsewhere.write ("Soft.zlm2", presetFor (with (0))), decoded (presetFor (with (0))) });
    EXPECT_EQ (shownAfter (current, with (0)), "Soft");
    EXPECT_EQ (stepName (current, 1), "Hard");

    // No listed file is called Lost, so there is nothing to step from and step answers nothing.
    current.loaded (
        { "Lost", elsewhere.write ("Lost.zlm2", presetFor (with (0, 1))), decoded (presetFor (with (0, 1))) });
    EXPECT_EQ (shownAfter (current, with (0, 1)), "Lost");
    EXPECT_EQ (stepName (current, 1), "(nowhere)");
}

// Of two presets with the same values, the one the user loaded keeps its name.
TEST_F (CurrentPresetTest, TheLoadedPresetKeepsItsNameBesideATwin)
{
    folder.write ("A.zlm2", presetFor (with (75)));
    folder.write ("B.zlm2", presetFor (with (75)));
    CurrentPreset current (tableParameters(), library);

    // A and B hold the same values; before anything is loaded, the first in the list, A, gets the
    // name.
    EXPECT_EQ (shownAfter (current, with (75)), "A");
    const auto b = current.step (1);
    ASSERT_TRUE (b.has_value());
    // Loading B makes B the name for the shared values, and stepping goes on from B, wrapping back
    // to A.
    current.loaded (*b);
    EXPECT_EQ (shownAfter (current, with (75)), "B");
    EXPECT_EQ (stepName (current, 1), "A");
}

TEST_F (CurrentPresetTest, AFileChangedOnDiskIsNamedForWhatItHoldsNow)
{
    const auto soft = folder.write ("Soft.zlm2", presetFor (with (25)));
    folder.write ("Loud.zlm2", presetFor (with (100)));
    CurrentPreset current (tableParameters(), library);
    ASSERT_EQ (shownAfter (current, with (25)), "Soft");

    // Rewritten with other values (and so another size): the same values are no longer Soft.
    folder.write ("Soft.zlm2", presetFor (with (75, -12.5f)));
    // Soft was named before, so its rewritten contents are used: the old values are no longer
    // Soft.
    EXPECT_EQ (shownAfter (current, with (25)), "Soft *");
    EXPECT_EQ (shownAfter (current, with (75, -12.5f)), "Soft");

    // A file not named at the time is read again with the list.
    folder.write ("Loud.zlm2", presetFor (with (0, 6)));
    // Loud was not the named preset when it was rewritten; it is read again only after rescan.
    current.rescan();
    EXPECT_EQ (shownAfter (current, with (0, 6)), "Loud");
    EXPECT_EQ (shownAfter (current, with (100)), "Loud *");
}

TEST_F (CurrentPresetTest, BuiltInPresetsAreNamedAndSteppedUnlessAFileHasTheirName)
{
    folder.write ("Punchy.zlm2", presetFor (with (100)));
    // Built-in presets carry an empty path and a final flag set to true; the file Punchy takes
    // that name, so the built-in Punchy's 25 % no longer names anything.
    const std::vector<CurrentPreset::Preset> builtIn{ { "Punchy", {}, decoded (presetFor (with (25))), true },
                                                      { "Zen", {}, decoded (presetFor (with (0))), true } };
    CurrentPreset current (tableParameters(), library, builtIn);

    EXPECT_EQ (shownAfter (current, with (0)), "Zen");
    EXPECT_EQ (shownAfter (current, with (25)), "Zen *") << "the file named Punchy hides the built-in one";
    EXPECT_EQ (shownAfter (current, with (100)), "Punchy");
    // The list then holds only the file Punchy and the built-in Zen, so next and previous from
    // Punchy both give Zen.
    EXPECT_EQ (stepName (current, 1), "Zen");
    EXPECT_EQ (stepName (current, -1), "Zen");
}

TEST_F (CurrentPresetTest, AnUnreadableFileIsSteppedOntoButNeverNamed)
{
    folder.write ("A.zlm2", "not a preset\n");
    folder.write ("B.zlm2", presetFor (with (75)));
    CurrentPreset current (tableParameters(), library);

    // A file that cannot be decoded holds no values, so it never matches; it still has a place in
    // the list, and next from no preset gives it.
    EXPECT_EQ (shownAfter (current, defaultValues), "Default") << "an unreadable file does not hold the defaults";
    EXPECT_EQ (stepName (current, 1), "A");
}

// A window opened again goes on from the preset the last one named, when its values still differ.
TEST_F (CurrentPresetTest, ResumingANameNamesTheListedPresetOfThatName)
{
    writeThree();
    CurrentPreset current (tableParameters(), library);

    // resume names Medium without any values having been applied, so later values that differ show
    // "Medium *".
    current.resume ("Medium");
    EXPECT_EQ (shownAfter (current, with (0, 5)), "Medium *");
    EXPECT_EQ (current.namedPreset(), "Medium");

    current.resume ("Hard");
    // Values that equal a listed preset name that preset, whatever name was resumed.
    EXPECT_EQ (shownAfter (current, with (25)), "Soft") << "values equal to a preset name it";

    // A name that is not in the list leaves the current name as it was.
    current.resume ("Gone");
    EXPECT_EQ (shownAfter (current, with (25)), "Soft") << "a name no longer listed changes nothing";
}
