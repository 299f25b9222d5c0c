/*
 * Checks the eight parameters DravlenProcessor publishes to hosts: their order, ids, names from
 * publishedParameterNames, flags, ranges, step counts, labels and defaults. It also checks how the
 * switches and amounts turn normalised values and text into stored values. Raw values are read
 * through the processor's parameter manager, and normalised values are set as a host would set
 * them, with setValueNotifyingHost.
 */
#include "core/ParameterTable.h"
#include "PublishedParameters.h"
#include "core/DravlenProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::RangedAudioParameter& parameter (DravlenProcessor& processor, const char* id)
{
    // Dereferences the lookup, so only ids present in the table may be passed.
    return *processor.getParameterManager().parameters.getParameter (id);
}
} // namespace

TEST (ParameterTable, HostListsTheEightParametersInOrder)
{
    DravlenProcessor processor;
    const juce::StringArray ids{ "powerId",          "transientsId", "transientsPowerId", "multibandId",
                                 "multibandPowerId", "parallelId",   "parallelPowerId",   "gainId" };

    const auto& hostParameters = processor.getParameters();
    ASSERT_EQ (hostParameters.size(), 8);

    for (int i = 0; i < 8; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (64), publishedParameterNames[i]);
        EXPECT_EQ (p->getParameterID(), ids[i]);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        // Every parameter moves in steps; the four switches are toggles.
        EXPECT_TRUE (p->isDiscrete());
        // A parameter is boolean exactly when its published name contains "Power", which picks out
        // the four switches.
        EXPECT_EQ (p->isBoolean(), publishedParameterNames[i].contains ("Power"));
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST (ParameterTable, RangesStepsLabelsAndDefaults)
{
    struct Row
    {
        const char* id;
        float start, end, defaultValue;
        int steps;
        const char* label;
    };
    // Step counts count values: each switch has 2, each amount has 5 (0 to 100 in quarters), and
    // gain has 961, because 96 dB in tenths gives 960 intervals plus one.
    const Row rows[] = {
        { "powerId", 0, 1, 1, 2, "" },           { "transientsId", 0, 100, 50, 5, "%" },
        { "transientsPowerId", 0, 1, 1, 2, "" }, { "multibandId", 0, 100, 50, 5, "%" },
        { "multibandPowerId", 0, 1, 1, 2, "" },  { "parallelId", 0, 100, 50, 5, "%" },
        { "parallelPowerId", 0, 1, 1, 2, "" },   { "gainId", -48, 48, 0, 961, "dB" },
    };

    DravlenProcessor processor;
    auto& manager = processor.getParameterManager();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto& p = parameter (processor, row.id);
        EXPECT_EQ (manager.getRawMinValue (row.id), row.start);
        EXPECT_EQ (manager.getRawMaxValue (row.id), row.end);
        EXPECT_EQ (manager.getRawDefaultValue (row.id), row.defaultValue);
        // A new processor holds every default.
        EXPECT_EQ (manager.getRawValue (row.id), row.defaultValue);
        EXPECT_EQ (p.getNumSteps(), row.steps);
        EXPECT_EQ (p.getLabel(), row.label);
    }
}

TEST (ParameterTable, SwitchesStoreZeroOrOneAndShowOffOrOn)
{
    DravlenProcessor processor;
    auto& power = parameter (processor, "powerId");

    // Switches split at one half: 0.4 stores 0 and shows "off", while 0.5 stores 1 and shows "on".
    power.setValueNotifyingHost (0.4f);
    EXPECT_EQ (processor.getParameterManager().getRawValue ("powerId"), 0.0f);
    EXPECT_EQ (power.getCurrentValueAsText(), "off");

    power.setValueNotifyingHost (0.5f);
    EXPECT_EQ (processor.getParameterManager().getRawValue ("powerId"), 1.0f);
    EXPECT_EQ (power.getCurrentValueAsText(), "on");
}

TEST (ParameterTable, SwitchTextIsOnOnlyForTheExactWordOn)
{
    // Only the exact lowercase word "on", with no trimming, reads as on; everything else,
    // including "1" and "true", reads as off.
    const std::pair<const char*, float> cases[] = {
        { "on", 1.0f },  { "On", 0.0f },  { "ON", 0.0f },  { "1", 0.0f }, { "true", 0.0f },
        { "off", 0.0f }, { "yes", 0.0f }, { " on", 0.0f }, { "", 0.0f },
    };

    for (const auto& [text, value] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (switchTextToValue (text), value);
    }

    EXPECT_EQ (switchValueToText (0.49f), "off");
    EXPECT_EQ (switchValueToText (0.5f), "on");
    // NaN shows as "on".
    EXPECT_EQ (switchValueToText (std::numeric_limits<float>::quiet_NaN()), "on");
}

TEST (ParameterTable, AmountsSnapToQuartersAndGainToTenthsOfADecibel)
{
    DravlenProcessor processor;
    auto& manager = processor.getParameterManager();

    // 0.6 means raw 60, which snaps to the nearest quarter, 50.
    parameter (processor, "transientsId").setValueNotifyingHost (0.6f);
    EXPECT_EQ (manager.getRawValue ("transientsId"), 50.0f);

    auto& amount = parameter (processor, "multibandId");
    // 62.5 lies halfway between 50 and 75 and snaps up to 75.
    amount.setValueNotifyingHost (amount.getValueForText ("62.5"));
    EXPECT_EQ (manager.getRawValue ("multibandId"), 75.0f);

    manager.setRawValue ("gainId", -3.14f);
    EXPECT_NEAR (manager.getRawValue ("gainId"), -3.1f, 2.0e-6f);
    // The text shows the snapped value with two decimals.
    EXPECT_EQ (parameter (processor, "gainId").getCurrentValueAsText(), "-3.10");
    EXPECT_EQ (parameter (processor, "transientsId").getCurrentValueAsText(), "50.00");
}
