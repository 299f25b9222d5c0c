/*
 * Tests that the editor's refresh tick asks to repaint only what changed, and that FramePacer
 * spaces refreshes over display frames. The fixture switches on the master and the three section
 * powers. watch() then shows the editor, attaches a RepaintRecorder and throws away the first
 * refresh, so each test begins with an empty record. Each test then changes a parameter or feeds
 * audio, calls refresh() and reads the areas recorded since the last take().
 */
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
        // Every section starts switched on, so a power change in a test is a real change away from
        // the starting state.
        for (const auto* id : { ParameterIds::power, ParameterIds::transientsPower, ParameterIds::multibandPower,
                                ParameterIds::parallelPower })
            set (id, 1.0f);
    }

    RepaintRecorder& watch()
    {
        auto& e = editor();
        // Repaints only reach the recorder while the editor is visible.
        e.setVisible (true);
        auto& recorder = RepaintRecorder::attachTo (e);
        e.refresh();
        // The first refresh after attaching may repaint a lot; discarding it leaves later ticks to
        // be judged alone.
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

    // The first change away from the defaults also marks the preset box as changed; from then on
    // it stays so.
    set (ParameterIds::gain, -1.0f);
    e.refresh();
    // The preset box repaint caused by this first change is discarded here, so the cases below see
    // only their own control.
    recorder.take();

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
        // The bounding box of everything marked dirty must fit inside the changed control, so no
        // neighbour is repainted.
        EXPECT_TRUE (c.control.getBounds().contains (dirty.getBounds())) << dirty.getBounds().toString();
    }
}

TEST_F (RefreshTest, APowerChangeRedrawsThePanel)
{
    auto& recorder = watch();
    set (ParameterIds::multibandPower, 0.0f);
    editor().refresh();
    // Switching a section off repaints the whole editor once, and the next tick repaints nothing.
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
    // The dirty region must cover every waveform pixel and stay inside the union of the waveforms
    // and the meter.
    const auto displaysAndMeter = e.getWaveforms().getBounds().getUnion (e.getPeakMeter().getBounds());
    EXPECT_TRUE (dirty.containsRectangle (e.getWaveforms().getBounds()));
    EXPECT_TRUE (displaysAndMeter.contains (dirty.getBounds())) << dirty.getBounds().toString();

    e.refresh();
    EXPECT_TRUE (recorder.take().isEmpty());
}

// The refresh follows the display's frames, at 38 to 60 a second whatever their rate.
TEST (FramePacer, RefreshesOnEnoughFramesOfAnyDisplayRate)
{
    const struct
    {
        double framesPerSecond;
        int refreshesPerSecond;
    } cases[]{ { 30.0, 30 }, { 60.0, 60 }, { 75.0, 38 }, { 100.0, 50 }, { 120.0, 60 }, { 144.0, 48 }, { 240.0, 60 } };

    for (const auto& c : cases)
    {
        FramePacer pacer (DravlenEditor::minimumRefreshIntervalMs);
        int refreshes = 0;

        for (int frame = 0; frame < static_cast<int> (c.framesPerSecond); ++frame)
            refreshes += pacer.isDue (1000.0 + frame * 1000.0 / c.framesPerSecond) ? 1 : 0;

        EXPECT_EQ (refreshes, c.refreshesPerSecond) << c.framesPerSecond << " Hz";
    }
}

TEST (FramePacer, LateFramesAreDueAtOnce)
{
    FramePacer pacer (15.0);
    // The first frame is always due, and 14.9 ms later is under the 15 ms interval.
    EXPECT_TRUE (pacer.isDue (0.0));
    EXPECT_FALSE (pacer.isDue (14.9));
    EXPECT_TRUE (pacer.isDue (500.0)); // a window that was off screen for a while
    // Only 10 ms after the late frame, so the spacing is measured from the last refresh, with no
    // catching up on missed frames.
    EXPECT_FALSE (pacer.isDue (510.0));
}
