#include "FloatUlps.h"
#include "JuceScratchFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>

// lilv's lv2apply drives the plug-in by port symbol, one frame per call, and must give what the
// renderer gives with the same settings.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 3;

void writeInput (const juce::File& file)
{
    juce::AudioBuffer<float> signal (2, static_cast<int> (sampleRate) * seconds);
    juce::Random random (17);
    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        // Drum-like bursts over a low tone: something for every section to act on.
        const auto t = i / sampleRate;
        const auto burst = std::exp (-30.0 * std::fmod (t, 0.25));
        const auto tone = 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t);
        signal.setSample (0, i, static_cast<float> (tone + burst * (random.nextFloat() - 0.5f)));
        signal.setSample (1, i, static_cast<float> (0.8 * tone + burst * (random.nextFloat() - 0.5f)));
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), sampleRate, 2, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
}

juce::AudioBuffer<float> read (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> samples (static_cast<int> (reader->numChannels),
                                      static_cast<int> (reader->lengthInSamples));
    reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
    return samples;
}

void runToEnd (const juce::StringArray& command)
{
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (command, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
        << command.joinIntoString (" ");
    const auto output = process.readAllProcessOutput();
    ASSERT_TRUE (process.waitForProcessToFinish (120000)) << command[0] << " did not finish";
    ASSERT_EQ (process.getExitCode(), 0u) << command.joinIntoString (" ") << "\n" << output;
}
} // namespace

TEST (Lv2Apply, RendersWhatTheRendererRenders)
{
    JuceScratchFolder scratch;
    const auto input = scratch / "input.wav";
    const auto applied = scratch / "lv2apply.wav";
    const auto rendered = scratch / "render.wav";
    writeInput (input);

    ::setenv ("LV2_PATH", juce::File (DRAVLEN_LV2_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);
    runToEnd ({ "lv2apply", "-i", input.getFullPathName(), "-o", applied.getFullPathName(), "-c", "transientsId", "75",
                "-c", "gainId", "-6", DRAVLEN_LV2_URI });
    runToEnd ({ DRAVLEN_RENDERER, "--quiet", "--float", "--set", "transientsId=75", "--set", "gainId=-6",
                input.getFullPathName(), rendered.getFullPathName() });

    const auto fromLv2 = read (applied);
    const auto fromRenderer = read (rendered);
    ASSERT_EQ (fromLv2.getNumChannels(), 2);
    ASSERT_EQ (fromRenderer.getNumChannels(), 2);
    ASSERT_EQ (fromLv2.getNumSamples(), fromRenderer.getNumSamples());

    std::int64_t worst = 0;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = static_cast<int> (sampleRate); i < fromLv2.getNumSamples(); ++i)
            worst = std::max (worst, ulpDistance (fromLv2.getSample (channel, i), fromRenderer.getSample (channel, i)));
    EXPECT_LE (worst, 1) << "largest distance after the first second, in float steps";
}
