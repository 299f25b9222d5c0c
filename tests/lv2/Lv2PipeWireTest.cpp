#include "JuceScratchFolder.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The test's PipeWire client plays and records raw interleaved stereo 32-bit floats.
void writeRaw (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    std::vector<float> interleaved;
    interleaved.reserve (2 * static_cast<std::size_t> (audio.getNumSamples()));
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            interleaved.push_back (audio.getSample (channel, i));
    file.replaceWithData (interleaved.data(), interleaved.size() * sizeof (float));
}

juce::AudioBuffer<float> readRaw (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    const auto frames = static_cast<int> (data.getSize() / (2 * sizeof (float)));
    const auto* samples = static_cast<const float*> (data.getData());
    juce::AudioBuffer<float> audio (2, frames);
    for (int i = 0; i < frames; ++i)
        for (int channel = 0; channel < 2; ++channel)
            audio.setSample (channel, i, samples[2 * i + channel]);
    return audio;
}
} // namespace

// The README's PipeWire filter-chain config, run by a PipeWire daemon of the test's own with a file
// played through it, gives the renderer's sound for the two controls it sets.
TEST (Lv2PipeWire, ReadmeFilterChainGivesTheRenderersSound)
{
    if (! DRAVLEN_NATIVE_HOSTS)
        GTEST_SKIP() << "the build machine's PipeWire cannot load a plug-in built for another architecture";

    JuceScratchFolder scratch;
    const auto input = scratch / "input.wav";
    const auto rendered = scratch / "render.wav";
    const auto played = scratch / "played.f32";
    const auto recorded = scratch / "recorded.f32";
    // A second of silence around the sound: the one after it lets out what the plug-in still holds.
    TestAudio::writeSignal (input, 4, 1);
    ASSERT_EQ (TestAudio::runTarget ({ DRAVLEN_RENDERER, "--quiet", "--float", "--set", "transientsId=75", "--set",
                                       "gainId=3", input.getFullPathName(), rendered.getFullPathName() }),
               "");
    const auto fromRenderer = TestAudio::read (rendered);
    writeRaw (played, TestAudio::read (input));

    // A second longer than the file, for whatever delay the graph adds.
    const auto second = static_cast<int> (TestAudio::sampleRate);
    const auto frames = fromRenderer.getNumSamples() + second;
    ASSERT_EQ (TestAudio::run ({ "bash", DRAVLEN_PIPEWIRE_SCRIPT, DRAVLEN_README,
                                 juce::File (DRAVLEN_LV2_BUNDLE).getParentDirectory().getFullPathName(),
                                 DRAVLEN_PIPEWIRE_PLAY_RECORD, played.getFullPathName(), recorded.getFullPathName(),
                                 juce::String (frames) },
                               240000),
               "");

    // Where the recording holds the render is found inside the sound, where no silence can match;
    // from there every frame of the render the recording holds is compared, silence and tail too.
    const auto fromPipeWire = readRaw (recorded);
    const auto within = 2 * second;
    const auto start = TestAudio::findFrame (fromPipeWire, fromRenderer, within);
    ASSERT_GE (start, 0) << "the rendered sound is not in the recording";
    const auto offset = start - within;
    const auto distance = TestAudio::largestDistance (fromPipeWire, offset, fromRenderer, std::max (0, -offset));
    EXPECT_GE (distance, 0) << "the recording ends before the render does";
    EXPECT_LE (distance, 1) << "largest distance from the render: " << distance << " float steps";
}
