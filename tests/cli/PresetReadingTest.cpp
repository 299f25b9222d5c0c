/*
 * Each case writes a preset file made of the product line and the case's text, renders a short
 * generated signal through it with --json, and then checks the printed settings and every line on
 * standard error. Every case must still exit with 0, so each fault here is one the tool reports
 * and then reads past, not one it stops on.
 */
#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <map>

using namespace CliTesting;

namespace
{
// One preset text to read, the settings it must produce, and the exact stderr lines it must print,
// in order; an empty list means stderr stays empty.
struct HandEditCase
{
    std::string name;
    std::string text;                            // after the product line
    std::map<std::string, std::string> settings; // as the summary shows them
    std::vector<std::string> messages;           // each on a line of its own
};

class HandEditedPresets : public ::testing::TestWithParam<HandEditCase>
{
protected:
    TemporaryFolder folder;
};
} // namespace

// A hand-edited preset is read as its author meant where the format allows, and the renderer says
// what it did with every line that was not taken as written.
TEST_P (HandEditedPresets, AreReadAndWhatWasNotTakenAsWrittenIsSaid)
{
    const auto& editCase = GetParam();
    // The count line comes first after the product line. In "AnExtraNewerEntryFirst" the count 9
    // includes the unknown entry besides the eight known ones.
    const auto preset = "Dravlen2Lite\n" + editCase.text;
    ASSERT_TRUE ((folder / "p.zlm2").replaceWithData (preset.data(), preset.size()));
    writeAudio (folder / "in.wav", testSignal (2, 44100.0, 0.2), 44100.0, 16);

    const auto result = ToolProcess::run (
        { "--json", "--preset", folder.path ("p.zlm2"), folder.path ("in.wav"), folder.path ("out.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto parsed = juce::JSON::parse (juce::String (result.out));
    // Only the listed ids are checked. Worked values: a normalised gain of 0.75 shows as 24, and a
    // gain read as 0 shows as -48. "1e-0" is taken as 1 with no warning and shows the parallel
    // amount as 100.
    for (const auto& [id, text] : editCase.settings)
        EXPECT_EQ (parsed["settings"][juce::Identifier (id)].toString().toStdString(), text) << id;

    const auto lines = ToolProcess::lines (result.err);
    // Sizes are compared first, so a missing or extra message fails with the whole of stderr
    // shown.
    ASSERT_EQ (lines.size(), editCase.messages.size()) << result.err;
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ (lines[i], editCase.messages[i]);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, HandEditedPresets,
    ::testing::Values (
        HandEditCase{ "BlanksAroundLines",
                      "2 \ngainId  \n 0.75\t\n\ttransientsId\n0.25 \n",
                      { { "gainId", "24" }, { "transientsId", "25" } },
                      {} },
        HandEditCase{
            "AnExtraNewerEntryFirst",
            "9\nfutureId\n1\npowerId\n1\ntransientsId\n1\ntransientsPowerId\n1\nmultibandId\n1\n"
            "multibandPowerId\n1\nparallelId\n1\nparallelPowerId\n0\ngainId\n0.75\n",
            { { "gainId", "24" }, { "parallelPowerId", "off" }, { "parallelId", "100" } },
            { "dravlen2lite-render: note: preset: ignored the entry \"futureId\", which names no parameter" } },
        HandEditCase{ "DecimalCommaAndOtherNonNumbers",
                      "3\ngainId\n0,75\ntransientsId\nabc\nparallelId\n1e-0\n",
                      { { "gainId", "-48" }, { "transientsId", "0" }, { "parallelId", "100" } },
                      { "dravlen2lite-render: warning: preset: the value \"0,75\" of \"gainId\" is not a plain number; "
                        "it was read as 0 (gainId=-48)",
                        "dravlen2lite-render: warning: preset: the value \"abc\" of \"transientsId\" is not a plain "
                        "number; it was read as 0 (transientsId=0)" } },
        HandEditCase{
            "UnreadableIdAndMissingValue",
            "2\ngain\xe9Id\n1\ngainId\n",
            { { "gainId", "-48" } },
            { "dravlen2lite-render: note: preset: ignored the entry \"gain\\xE9Id\", which names no parameter",
              "dravlen2lite-render: warning: preset: the value \"\" of \"gainId\" is not a plain number; it "
              "was read as 0 (gainId=-48)" } }),
    [] (const ::testing::TestParamInfo<HandEditCase>& tested) { return tested.param.name; });
