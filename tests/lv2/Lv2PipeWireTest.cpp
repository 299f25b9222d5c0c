#include "JuceScratchFolder.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The README's PipeWire filter-chain config, run by a PipeWire daemon of the test's own with a file
// played through it, gives the renderer's sound for the two controls it sets.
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

    // The dummy driver keeps real time: on a busy machine PipeWire drops or repeats a cycle, which
    // no comparison survives. Such a recording is made again, at most twice; a fault of the
    // plug-in or of the config shows in every recording.
    std::vector<std::string> failures;
    for (auto attempt = 1; attempt <= 3; ++attempt)
    {
        const auto ran = TestAudio::run ({ "bash", DRAVLEN_PIPEWIRE_SCRIPT, DRAVLEN_README,
                                           juce::File (DRAVLEN_LV2_BUNDLE).getParentDirectory().getFullPathName(),
                                           input.getFullPathName(), recorded.getFullPathName() });
        if (ran.isNotEmpty())
        {
            failures.push_back (ran.toStdString());
            continue;
        }

        // The recording starts earlier, with what the filter put out before the file arrived: the
        // file is looked for in it from its first second of sound on.
        const auto fromPipeWire = TestAudio::read (recorded);
        const auto start = TestAudio::findFrame (fromPipeWire, fromRenderer, from);
        const auto distance =
            start >= from ? TestAudio::largestDistance (fromPipeWire, start - from, fromRenderer, from, to) : -1;
        if (distance >= 0 && distance <= 1)
            return;

        failures.push_back (start < from ? "the rendered sound is not in the recording"
                                         : "largest distance from the first second of sound to its end: "
                                               + std::to_string (distance) + " float steps");
    }

    for (const auto& failure : failures)
        ADD_FAILURE() << failure;
}
