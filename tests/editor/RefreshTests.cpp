#include "EditorFixture.h"
#include "RepaintRecorder.h"

using namespace EditorTesting;

namespace
{
// The editor shown, with what each refresh tick asks to repaint recorded.
class RefreshTest : public EditorFixture
{
protected:
    RefreshTest()
    {
        for (const auto* id : { ParameterIds::power, ParameterIds::transientsPower, ParameterIds::multibandPower,
                                ParameterIds::parallelPower })
            set (id, 1.0f);
    }

    RepaintRecorder& watch()
    {
        auto& e = editor();
        e.setVisible (true);
        auto& recorder = RepaintRecorder::attachTo (e);
        e.refresh();
        recorder.take();
        return recorder;
    }

    void playLoudBlock()
    {
        juce::AudioBuffer<float> block (2, 64);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (channel, i, i % 2 == 0 ? 0.9f : -0.9f);

        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }
};
} // namespace

TEST_F (RefreshTest, AnIdleTickRepaintsNothing)
{
    auto& recorder = watch();

    for (int tick = 0; tick < 3; ++tick)
    {
        editor().refresh();
        EXPECT_TRUE (recorder.take().isEmpty()) << tick;
    }
}

TEST_F (RefreshTest, AChangedValueRepaintsOnlyItsControl)
{
    auto& recorder = watch();
    auto& e = editor();

    const struct
    {
        const char* id;
        float value;
        juce::Component& control;
    } cases[]{
        { ParameterIds::gain, -6.0f, e.getGainControl() },
        { ParameterIds::transients, 75.0f, e.getTransientsControl() },
        { ParameterIds::parallel, 25.0f, e.getParallelControl() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        set (c.id, c.value);
        e.refresh();
        const auto dirty = recorder.take();
        EXPECT_FALSE (dirty.isEmpty());
        EXPECT_TRUE (c.control.getBounds().contains (dirty.getBounds())) << dirty.getBounds().toString();
    }
}

TEST_F (RefreshTest, APowerChangeRedrawsThePanel)
{
    auto& recorder = watch();
    set (ParameterIds::multibandPower, 0.0f);
    editor().refresh();
    EXPECT_EQ (recorder.take().getBounds(), editor().getLocalBounds());

    editor().refresh();
    EXPECT_TRUE (recorder.take().isEmpty());
}

TEST_F (RefreshTest, NewAudioRepaintsTheWaveformsAndTheMeterOnly)
{
    processor.prepareToPlay (75.0, 64); // three samples a point
    auto& recorder = watch();
    auto& e = editor();

    playLoudBlock();
    e.refresh();
    const auto dirty = recorder.take();
    const auto displaysAndMeter = e.getWaveforms().getBounds().getUnion (e.getPeakMeter().getBounds());
    EXPECT_TRUE (dirty.containsRectangle (e.getWaveforms().getBounds()));
    EXPECT_TRUE (displaysAndMeter.contains (dirty.getBounds())) << dirty.getBounds().toString();

    e.refresh();
    EXPECT_TRUE (recorder.take().isEmpty());
}

TEST_F (RefreshTest, AWindowLeftAloneRefreshesLessOftenUntilSomethingHappens)
{
    auto& e = editor();
    const auto restAfterAWhile = [&e]
    {
        for (int tick = 0; tick <= DravlenEditor::ticksBeforeResting; ++tick)
            e.refresh();
    };

    EXPECT_EQ (e.getRefreshInterval(), DravlenEditor::refreshIntervalMs);
    restAfterAWhile();
    EXPECT_EQ (e.getRefreshInterval(), DravlenEditor::restingIntervalMs);

    // Host automation: seen on the next resting tick, then followed at the full rate.
    set (ParameterIds::gain, -3.0f);
    e.refresh();
    EXPECT_EQ (e.getRefreshInterval(), DravlenEditor::refreshIntervalMs);

    // The user reaching for a control.
    restAfterAWhile();
    auto& knob = e.getGainControl();
    e.mouseDown (mouseEvent (knob, { 20, 20 }));
    EXPECT_EQ (e.getRefreshInterval(), DravlenEditor::refreshIntervalMs);

    // Audio arriving.
    restAfterAWhile();
    processor.prepareToPlay (75.0, 64);
    playLoudBlock();
    e.refresh();
    EXPECT_EQ (e.getRefreshInterval(), DravlenEditor::refreshIntervalMs);
}
