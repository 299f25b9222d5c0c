/*
 * Tests ParameterManager through a minimal AudioProcessor that owns one and turns each delivery
 * into "name=value" strings. setRawValue snaps and clamps a value to its range and marks the
 * parameter pending. deliverChanges then hands pending parameters to its callback once each, in
 * table order and with the latest value, and the first delivery carries every parameter. The later
 * fixture watches host notifications to check handStepsBack, which sends a host-set value lying
 * between steps back to the host as its step, once.
 */
#include "core/ParameterManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The range {0, 100, 25} gives the steps 0, 25, 50, 75 and 100, and gain runs from -48 to 48 in
// tenths. The second field is the name the host sees, so "gain" shows as "Gain".
const std::vector<ParameterManager::ParamData> recordingTable{
    { "a", "a", {}, { 0.0f, 100.0f, 25.0f }, 50.0f, {}, {} },
    { "b", "b", {}, { 0.0f, 100.0f, 25.0f }, 50.0f, {}, {} },
    { "c", "c", {}, { 0.0f, 100.0f, 25.0f }, 50.0f, {}, {} },
    { "gain", "Gain", "dB", { -48.0f, 48.0f, 0.1f }, 0.0f, {}, {} },
};

// The smallest processor that owns a manager and records what the manager delivers.
class RecordingProcessor final : public juce::AudioProcessor
{
public:
    explicit RecordingProcessor (const std::vector<ParameterManager::ParamData>& table = recordingTable)
        : manager (*this, table, "state")
    {
    }

    // What one delivery hands over, as "id=value".
    juce::StringArray deliver()
    {
        juce::StringArray delivered;
        // juce::String formats the float, so 50.0f prints as "50" and -6.0f as "-6".
        manager.deliverChanges ([&] (int index, float value)
                                { delivered.add (getParameters()[index]->getName (32) + "=" + juce::String (value)); });
        return delivered;
    }

    void set (const char* id, float raw) { manager.setRawValue (id, raw); }

    // Public so the tests can reach the manager and its parameters directly.
    ParameterManager manager;

    const juce::String getName() const override { return "recording"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // State saving does nothing here; no test in this file uses it.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

class ParameterManagerTest : public ::testing::Test
{
protected:
    // Starts each case with nothing pending.
    void SetUp() override { processor.deliver(); }

    RecordingProcessor processor;
};
} // namespace

TEST (ParameterManagerRegistration, FirstDeliveryHandsOverEveryParameterInTableOrder)
{
    RecordingProcessor processor;
    // Delivering clears what is pending, so a second delivery with no new writes is empty.
    EXPECT_EQ (processor.deliver(), juce::StringArray ({ "a=50", "b=50", "c=50", "Gain=0" }));
    EXPECT_TRUE (processor.deliver().isEmpty());
}

TEST (ParameterManagerRegistration, DuplicateIdCreatesNoSecondHostParameter)
{
    auto table = recordingTable;
    // Repeats id "a" under a different name.
    table.push_back ({ "a", "again", {}, {}, 0.0f, {}, {} });
    RecordingProcessor processor (table);

    EXPECT_EQ (processor.getParameters().size(), 4);
    // The first row with an id wins, and the duplicate adds no host parameter.
    EXPECT_EQ (processor.manager.parameters.getParameter ("a")->getName (32), "a");
}

TEST (ParameterManagerRegistration, ParameterLayoutNamesTheStateTree)
{
    RecordingProcessor processor;
    EXPECT_EQ (processor.manager.parameters.state.getType().toString(), "state");
}

TEST_F (ParameterManagerTest, ManyChangesOfOneParameterDeliverOnceWithTheLatestValue)
{
    // The values alternate 25 and 75; the last write, i = 9, is odd and so sets 75.
    for (int i = 0; i < 10; ++i)
        processor.set ("a", i % 2 == 0 ? 25.0f : 75.0f);

    EXPECT_EQ (processor.deliver(), juce::StringArray ({ "a=75" }));
}

TEST_F (ParameterManagerTest, DeliveryFollowsTableOrderWhateverTheOrderOfChanges)
{
    processor.set ("gain", -6.0f);
    processor.set ("c", 0.0f);
    processor.set ("a", 0.0f);
    processor.set ("b", 100.0f);

    // Delivery follows table order, not the order of the calls.
    EXPECT_EQ (processor.deliver(), juce::StringArray ({ "a=0", "b=100", "c=0", "Gain=-6" }));
}

TEST_F (ParameterManagerTest, ChangeThatLeavesTheSnappedValueDeliversThatValue)
{
    processor.set ("a", 25.0f);
    processor.set ("a", 50.0f);
    // Drains the first two writes so that only the next write is pending.
    processor.deliver();

    processor.set ("a", 60.0f); // snaps to the stored 50
    // A write marks the parameter pending even when the snapped value does not change, so it is
    // still delivered.
    EXPECT_EQ (processor.deliver(), juce::StringArray ({ "a=50" }));
}

TEST_F (ParameterManagerTest, MarkAllChangedDeliversEveryParameterAgain)
{
    processor.manager.markAllChanged();
    // Four deliveries, one for each row of the table.
    EXPECT_EQ (processor.deliver().size(), 4);
}

// Writers on two threads and the audio thread delivering at the same time: whatever interleaving,
// once the writers stop, one more delivery leaves the engine with every final value.
TEST_F (ParameterManagerTest, NoChangeIsLostWhileWritersRaceTheDelivery)
{
    std::atomic<bool> writing{ true };
    // Only the audio thread touches seen until it is joined, and after that only this thread does.
    std::map<juce::String, float> seen;

    auto writer = [&] (const char* id, int seed)
    {
        for (int i = 0; i < 20000; ++i)
            processor.set (id, static_cast<float> ((i * 7 + seed) % 5) * 25.0f);
        // The final writes are 25 for "a" (seed 2) and 75 for "b" (seed 3).
        processor.set (id, seed % 2 == 0 ? 25.0f : 75.0f);
    };

    std::thread audio (
        [&]
        {
            while (writing.load())
                processor.manager.deliverChanges ([&] (int index, float value)
                                                  { seen[processor.getParameters()[index]->getName (32)] = value; });
        });

    std::thread first (writer, "a", 2);
    std::thread second (writer, "b", 3);
    first.join();
    second.join();
    // Stops the delivery loop only after both writers are done.
    writing = false;
    audio.join();

    // This last delivery, after the audio thread has stopped, picks up anything still pending from
    // the writers' final sets.
    processor.manager.deliverChanges ([&] (int index, float value)
                                      { seen[processor.getParameters()[index]->getName (32)] = value; });
    EXPECT_EQ (seen["a"], 25.0f);
    EXPECT_EQ (seen["b"], 75.0f);
}

TEST_F (ParameterManagerTest, SetRawValueSnapsAndClamps)
{
    struct Case
    {
        const char* id;
        float raw;
        float stored;
    };
    const Case cases[] = {
        { "a", 60.0f, 50.0f }, { "a", 62.5f, 75.0f }, // halfway snaps upward
        { "a", -10.0f, 0.0f }, { "gain", 100.0f, 48.0f }, { "gain", -48.0f, -48.0f }, { "gain", -3.14f, -3.1f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + juce::String (c.raw));
        processor.set (c.id, c.raw);
        // The interval is snapped in single precision: -3.14 becomes -3.0999985.
        EXPECT_NEAR (processor.manager.getRawValue (c.id), c.stored, 2.0e-6f);
    }
}

TEST_F (ParameterManagerTest, RawRangeAndDefaultInRealUnits)
{
    EXPECT_EQ (processor.manager.getRawMinValue ("gain"), -48.0f);
    EXPECT_EQ (processor.manager.getRawMaxValue ("gain"), 48.0f);
    EXPECT_EQ (processor.manager.getRawDefaultValue ("gain"), 0.0f);
    EXPECT_EQ (processor.manager.getRawDefaultValue ("a"), 50.0f);
}

TEST_F (ParameterManagerTest, UnknownIdsAreHarmless)
{
    // A write to an unknown id is ignored, its getters return 0 and nothing becomes pending.
    processor.set ("nope", 1.0f);
    EXPECT_EQ (processor.manager.getRawValue ("nope"), 0.0f);
    EXPECT_EQ (processor.manager.getRawMaxValue ("nope"), 0.0f);
    EXPECT_TRUE (processor.deliver().isEmpty());
}

TEST_F (ParameterManagerTest, DefaultTextConversionsShowTwoDecimalsAndReadTheLeadingNumber)
{
    auto* gain = processor.manager.parameters.getParameter ("gain");
    auto* a = processor.manager.parameters.getParameter ("a");

    EXPECT_EQ (a->getCurrentValueAsText(), "50.00");
    // The text shows the value after snapping to tenths, so -3.14159 becomes -3.1, printed with
    // two decimals.
    EXPECT_EQ (gain->getText (gain->convertTo0to1 (-3.14159f), 32), "-3.10");
    EXPECT_FLOAT_EQ (gain->convertFrom0to1 (gain->getValueForText ("12.5 dB")), 12.5f);
    EXPECT_FLOAT_EQ (a->convertFrom0to1 (a->getValueForText ("75 %")), 75.0f);
    // Text with no leading number reads as 0.
    EXPECT_FLOAT_EQ (a->convertFrom0to1 (a->getValueForText ("loud")), 0.0f);
}

namespace
{
// What a host hears of from the plug-in: each edit as "name=normalised value", and its gestures.
class HostRecorder final : public juce::AudioProcessorListener
{
public:
    // Listens from construction to destruction, so it is attached for exactly as long as the
    // recorder exists.
    explicit HostRecorder (juce::AudioProcessor& processorToWatch)
        : processor (processorToWatch)
    {
        processor.addListener (this);
    }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor* source, int index, float value) override
    {
        // Records the normalised value, as the host receives it.
        edits.add (source->getParameters()[index]->getName (32) + "=" + juce::String (value));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Counts gesture begins only.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }

    juce::StringArray edits;
    int gestures = 0;

private:
    juce::AudioProcessor& processor;
};

class ParameterManagerStepHandBack : public ::testing::Test
{
protected:
    // As a host's automation or a script sets a parameter: its normalised value, whatever it is.
    void hostSets (const char* id, float normalised)
    {
        processor.manager.parameters.getParameter (id)->setValueNotifyingHost (normalised);
        // Clears the notification of the host's own set, so only edits from handStepsBack remain.
        host.edits.clear();
    }

    juce::StringArray handBack()
    {
        // Handing back happens here, on the calling thread.
        processor.manager.handStepsBack();
        auto edits = host.edits;
        host.edits.clear();
        return edits;
    }

    RecordingProcessor processor;
    // Declared after processor, so it is built after and destroyed before the processor it listens
    // to.
    HostRecorder host{ processor };
};
} // namespace

TEST_F (ParameterManagerStepHandBack, AValueBetweenStepsIsHandedBackAsTheStepPlayedOnce)
{
    struct Case
    {
        const char* id;
        float asked;
        juce::StringArray handedBack;
    };
    // 0.3 means raw 30, which snaps to 25 and is handed back as 0.25; 0.38 means raw 38, which
    // snaps to 50 and is handed back as 0.5.
    const Case cases[] = {
        { "a", 0.3f, { "a=0.25" } },
        { "a", 0.38f, { "a=0.5" } },
        { "a", 0.75f, {} }, // on a step already
        // A fine grid is continuous to hosts: a host's ramp through it is not answered point by point.
        { "gain", (48.0f + 0.04f) / 96.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + juce::String (c.asked));
        // Each case starts from a and gain at 0 and drains any pending hand-back, so no case leaks
        // into the next.
        hostSets ("a", 0.0f);
        hostSets ("gain", 0.0f);
        handBack();

        hostSets (c.id, c.asked);
        EXPECT_EQ (handBack(), c.handedBack);
        // A second hand-back sends nothing, so each value is handed back only once.
        EXPECT_TRUE (handBack().isEmpty());
    }
    // Values are handed back without any gesture.
    EXPECT_EQ (host.gestures, 0);
}

// A host playing automation at 30 % sends it again after taking the step: handing it back again
// would bounce between the two for as long as the automation holds it.
TEST_F (ParameterManagerStepHandBack, AValueSentAgainAfterItsStepIsNotHandedBackUntilTheHostMovesToAnotherStep)
{
    hostSets ("a", 0.3f);
    EXPECT_EQ (handBack(), juce::StringArray ({ "a=0.25" }));

    // The exact value sent again after its hand-back brings no answer.
    hostSets ("a", 0.3f);
    EXPECT_TRUE (handBack().isEmpty());

    // 0.31 is a different value, though it still snaps to 25, so it is handed back.
    hostSets ("a", 0.31f);
    EXPECT_EQ (handBack(), juce::StringArray ({ "a=0.25" }));

    // 1.0 is already on a step and is not answered; the 0.31 after it is handed back again.
    hostSets ("a", 1.0f);
    hostSets ("a", 0.31f);
    EXPECT_EQ (handBack(), juce::StringArray ({ "a=0.25" }));
}

TEST_F (ParameterManagerStepHandBack, AValueSetOnTheAudioThreadIsHandedBackOnTheMessageThread)
{
    // 0.6 means raw 60, which snaps to 50; it is handed back as 0.5 only when handBack runs on
    // this thread.
    std::thread audio ([this] { processor.manager.parameters.getParameter ("b")->setValueNotifyingHost (0.6f); });
    audio.join();
    // Drops the notification of the audio thread's own set.
    host.edits.clear();

    EXPECT_EQ (handBack(), juce::StringArray ({ "b=0.5" }));
}
