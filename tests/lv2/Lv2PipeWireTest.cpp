#include "JuceScratchFolder.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

// The README's PipeWire filter-chain config, run by a PipeWire daemon of the test's own with a file
// played through it, gives the renderer's sound for the two controls it sets.
namespace
{
// A machine too busy for the dummy driver's clock makes PipeWire drop whole cycles, which leaves
// runs of exact silence in the middle of the sound.
bool hasDropout (const juce::AudioBuffer<float>& recording, int from, int to)
{
    auto silentRun = 0;
    for (int i = std::max (from, 0); i < std::min (to, recording.getNumSamples()); ++i)
    {
        silentRun = recording.getSample (0, i) == 0.0f && recording.getSample (1, i) == 0.0f ? silentRun + 1 : 0;
        if (silentRun >= 64)
            return true;
    }
    return false;
}
} // namespace

TEST (Lv2PipeWire, ReadmeFilterChainGivesTheRenderersSound)
{
    JuceScratchFolder scratch;
    const auto input = scratch / "input.wav";
    const auto recorded = scratch / "recorded.wav";
    const auto rendered = scratch / "render.wav";
    // A second of silence around the sound: pw-link links one channel after the other and the
    // player starts with the first link; pw-cat's last, partial buffer does not come through whole.
    TestAudio::writeSignal (input, 4, 1);
    ASSERT_EQ (TestAudio::run ({ DRAVLEN_RENDERER, "--quiet", "--float", "--set", "transientsId=75", "--set",
                                 "gainId=3", input.getFullPathName(), rendered.getFullPathName() }),
               "");
    const auto fromRenderer = TestAudio::read (rendered);
    const auto second = static_cast<int> (TestAudio::sampleRate);
    const auto from = 2 * second, to = fromRenderer.getNumSamples() - second;

    // Only a recording with a dropout is made again, at most twice; any other difference fails.
    for (auto attempt = 1; attempt <= 3; ++attempt)
    {
        ASSERT_EQ (TestAudio::run ({ "bash", DRAVLEN_PIPEWIRE_SCRIPT, DRAVLEN_README,
                                     juce::File (DRAVLEN_LV2_BUNDLE).getParentDirectory().getFullPathName(),
                                     input.getFullPathName(), recorded.getFullPathName() }),
                   "");
        const auto fromPipeWire = TestAudio::read (recorded);

        // The recording starts earlier, with what the filter put out before the file arrived (exact
        // silence): the sound starts at its first other sample.
        auto firstSound = 0;
        while (firstSound < fromPipeWire.getNumSamples() && fromPipeWire.getSample (0, firstSound) == 0.0f)
            ++firstSound;
        if (hasDropout (fromPipeWire, firstSound, firstSound + to - second))
        {
            std::cout << "attempt " << attempt << ": the recording has a dropout\n";
            continue;
        }

        const auto start = TestAudio::findFrame (fromPipeWire, fromRenderer, from);
        ASSERT_GE (start, from) << "the rendered sound is not in the recording";
        const auto distance = TestAudio::largestDistance (fromPipeWire, start - from, fromRenderer, from, to);
        EXPECT_GE (distance, 0) << "the recording ends before the file does";
        EXPECT_LE (distance, 1) << "largest distance from the first second of sound to its end, in float steps";
        return;
    }
    FAIL() << "every recording had a dropout";
}
