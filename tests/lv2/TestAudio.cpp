/*
 * Provides audio and process helpers for the LV2 tests. They write a seeded stereo test signal to
 * WAV and read WAV files back. They run commands, optionally under an emulator, and report
 * failures as text. They also compare stereo buffers sample by sample in ULPs.
 */
#include "TestAudio.h"

#include "FloatUlps.h"

namespace TestAudio
{
void writeSignal (const juce::File& file, int seconds, int silentSeconds)
{
    // The signal sits between two equal stretches of silence; for example, seconds 2 and
    // silentSeconds 1 give 4 s of frames.
    juce::AudioBuffer<float> signal (2, static_cast<int> (sampleRate) * (2 * silentSeconds + seconds));
    signal.clear();
    const auto silence = static_cast<int> (sampleRate) * silentSeconds;
    // A fixed seed writes the same noise on every run.
    juce::Random random (17);
    for (int i = 0; i < static_cast<int> (sampleRate) * seconds; ++i)
    {
        const auto t = i / sampleRate;
        // The envelope restarts every 0.25 s: it is 1 at each restart and about 0.00055 just
        // before the next.
        const auto burst = std::exp (-30.0 * std::fmod (t, 0.25));
        const auto tone = 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t);
        signal.setSample (0, silence + i, static_cast<float> (tone + burst * (random.nextFloat() - 0.5f)));
        signal.setSample (1, silence + i, static_cast<float> (0.8 * tone + burst * (random.nextFloat() - 0.5f)));
    }

    // A FileOutputStream on an existing file writes after its old contents, so the file is removed
    // first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), sampleRate, 2, 32, {}, 0));
    if (writer != nullptr)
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

juce::String run (const juce::StringArray& command, int timeoutMs)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
        return "cannot start " + command.joinIntoString (" ");
    // Reads all the output before waiting, so a child that fills its pipe cannot stall until the
    // timeout.
    const auto output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return command[0] + " did not finish";
    }
    // An empty string means success; otherwise the command line and its output explain the
    // failure.
    return process.getExitCode() == 0 ? juce::String() : command.joinIntoString (" ") + "\n" + output;
}

juce::String runTarget (const juce::StringArray& command, int timeoutMs)
{
    // When the variable is empty, there are no tokens and the command runs directly.
    auto emulated = juce::StringArray::fromTokens (
        juce::SystemStats::getEnvironmentVariable ("DRAVLEN_TARGET_EMULATOR", {}), false);
    emulated.addArray (command);
    return run (emulated, timeoutMs);
}

std::int64_t largestDistance (const juce::AudioBuffer<float>& a, int offset, const juce::AudioBuffer<float>& b,
                              int from, int to)
{
    // A negative to means the end of b.
    if (to < 0)
        to = b.getNumSamples();

    // Returns -1 when either buffer has fewer than two channels or the range overruns one of them.
    if (a.getNumChannels() < 2 || b.getNumChannels() < 2 || to > b.getNumSamples() || offset + to > a.getNumSamples())
        return -1;

    std::int64_t worst = 0;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = from; i < to; ++i)
            worst = std::max (worst, ulpDistance (a.getSample (channel, offset + i), b.getSample (channel, i)));
    return worst;
}

int findFrame (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int at)
{
    // Looks for the first frame in a where 64 frames match b from at, within 1 ULP on both
    // channels, and returns -1 if there is none.
    constexpr int span = 64;
    if (a.getNumChannels() < 2 || b.getNumChannels() < 2 || at + span > b.getNumSamples())
        return -1;

    for (int start = 0; start + span <= a.getNumSamples(); ++start)
    {
        auto matches = true;
        for (int i = 0; i < span && matches; ++i)
            for (int channel = 0; channel < 2 && matches; ++channel)
                matches = ulpDistance (a.getSample (channel, start + i), b.getSample (channel, at + i)) <= 1;
        if (matches)
            return start;
    }
    return -1;
}
} // namespace TestAudio
