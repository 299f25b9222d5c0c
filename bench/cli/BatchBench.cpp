/*
 * Benchmarks RenderJob::run over a folder of eight generated six-second stereo WAV files, once
 * with one worker and once with two. A single BatchFolder, built on the benchmark's first call,
 * writes the inputs into a fresh temporary folder, and every iteration renders the same inputs
 * into its "out" subfolder. main makes the calling thread JUCE's message thread before any
 * benchmark runs and deletes the MessageManager once they finish.
 */
#include "cli/RenderJob.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <sstream>

namespace
{
constexpr int numFiles = 8;
constexpr double sampleRate = 44100.0;
constexpr double seconds = 6.0;

// Noise bursts of changing loudness, a different seed per file.
void writeInput (const juce::File& file, int seed)
{
    // 6.0 × 44100 gives 264600 frames on each of the two channels.
    juce::AudioBuffer<float> samples (2, static_cast<int> (seconds * sampleRate));
    juce::Random random (seed);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < samples.getNumSamples(); ++i)
        {
            // 11025 frames is a quarter second at 44.1 kHz, so the first quarter of every second
            // is loud (0.8) and the other three are quiet (0.1): i = 11025 gives 1 (quiet), i =
            // 44100 gives 4 (loud).
            const auto burst = (i / 11025) % 4 == 0 ? 0.8f : 0.1f;
            // nextFloat lies in [0, 1), so 2x − 1 spreads the noise over [−1, 1) before the burst
            // level scales it.
            samples.setSample (channel, i, burst * (2.0f * random.nextFloat() - 1.0f));
        }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), sampleRate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

class BatchFolder
{
public:
    BatchFolder()
    {
        root.createDirectory();
        // Made once here and used as the output folder by every iteration.
        root.getChildFile ("out").createDirectory();
        for (int i = 0; i < numFiles; ++i)
        {
            const auto input = root.getChildFile ("take" + juce::String (i) + ".wav");
            // Seeds 1 to 8, so no two files hold the same noise.
            writeInput (input, i + 1);
            inputs.push_back (input.getFullPathName());
        }
    }

    ~BatchFolder() { root.deleteRecursively(); }

    juce::File root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("dravlen-batch-bench", "");
    std::vector<juce::String> inputs;
};

// The whole batch as the tool runs it: reading, processing, measuring, writing, replacing.
void batchOfFiles (benchmark::State& state)
{
    // Function-local static: built once, before the first timed loop, shared by both worker
    // counts, and its destructor removes the folder at program exit.
    static const BatchFolder folder;
    RenderRequest request;
    request.inputPaths = folder.inputs;
    request.outputFolder = folder.root.getChildFile ("out").getFullPathName();
    // 1 or 2, from the Arg list on the registration below.
    request.jobs = static_cast<int> (state.range (0));
    request.quiet = true;

    for (auto _ : state)
    {
        std::ostringstream out, errors;
        if (RenderJob::run (request, out, errors) != 0)
            state.SkipWithError (errors.str().c_str());
    }

    // Items are files, so the reported item rate is files rendered per second.
    state.SetItemsProcessed (state.iterations() * numFiles);
    // kIsRate divides by the elapsed real time: 10 iterations × 8 files × 6 s is 480 s of audio,
    // which over 4 s of work gives 120.
    state.counters["audio_x_real_time"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * numFiles * seconds, benchmark::Counter::kIsRate);
}
BENCHMARK (batchOfFiles)->ArgName ("workers")->Arg (1)->Arg (2)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace

// The processors' parameter trees want a message thread, as in the tool.
int main (int argc, char** argv)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::MessageManager::deleteInstance();
    return 0;
}
