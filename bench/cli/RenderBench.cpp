/*
 * Builds one shared Fixture on first use: a looped minute of demo music written as a 24-bit WAV in
 * a fresh temporary folder, plus that minute already run through DravlenProcessor. With both
 * buffers ready, the measuring and writing stages work on processed audio without processing it
 * again. endToEnd drives RenderJob::run on the WAV, while each stage benchmark repeats a single
 * step of the render in blocks of blockSize frames against the fixture's buffers. reportRealTime
 * turns the iteration count into seconds of audio per second of work.
 */
#include "audiofile/AudioFiles.h"
#include "audiofile/PendingFile.h"
#include "cli/Processing.h"
#include "cli/RenderJob.h"
#include "demo/DemoSignal.h"
#include "measure/Levels.h"
#include "measure/Loudness.h"

#include <benchmark/benchmark.h>

#include <sstream>

// One render of a minute of 24-bit stereo at 44.1 kHz, end to end and stage by stage: reading,
// measuring the input, processing, measuring the output, writing. The stages add up to about the
// whole; "audio_x_real_time" is seconds of audio per second of work.
namespace
{
// Sets both the fixture's length and the audio seconds reportRealTime counts per iteration, so the
// two stay consistent.
constexpr double seconds = 60.0;
constexpr int blockSize = RenderRequest::defaultBlockSize;

// The demo's groove looped to a minute: drums, bass and a pad, as music is.
juce::AudioBuffer<float> minuteOfMusic()
{
    const auto demo = DemoSignal::generate();
    juce::AudioBuffer<float> music (2, static_cast<int> (seconds * DemoSignal::sampleRate));
    // Whole copies of the demo; when the minute is not a multiple of its length, the min shortens
    // the last copy to the frames that remain.
    for (int start = 0; start < music.getNumSamples(); start += demo.getNumSamples())
        for (int channel = 0; channel < 2; ++channel)
            music.copyFrom (channel, start, demo, channel, 0,
                            std::min (demo.getNumSamples(), music.getNumSamples() - start));
    return music;
}

// The processor over the signal in blocks, as the render runs it; the output kept when asked.
void process (DravlenProcessor& dravlen, const juce::AudioBuffer<float>& signal, juce::AudioBuffer<float>* kept)
{
    // A fresh OfflineProcessor on each call wraps the given processor for two channels at the
    // demo's rate.
    OfflineProcessor processor (dravlen, 2, DemoSignal::sampleRate, blockSize);
    juce::AudioBuffer<float> out (2, blockSize);
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // The last block holds only the frames that remain.
        const auto length = std::min (blockSize, signal.getNumSamples() - start);
        // Refers to the signal's frames from start without copying them; the const_cast only
        // satisfies the constructor's pointer type, since the buffer is const and is only read.
        const juce::AudioBuffer<float> in (const_cast<float* const*> (signal.getArrayOfReadPointers()), 2, start,
                                           length);
        // A view on out's first length frames, so the processor sees the exact size of a short
        // last block.
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), 2, length);
        processor.process (in, view);
        // kept must already hold the signal's length on two channels, as processed does.
        if (kept != nullptr)
            for (int channel = 0; channel < 2; ++channel)
                kept->copyFrom (channel, start, view, channel, 0, length);
    }
}

struct Fixture
{
    Fixture()
    {
        root.createDirectory();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (input.createOutputStream().release(), DemoSignal::sampleRate, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (music, 0, music.getNumSamples());
        // Closing the writer completes the WAV before anything opens it.
        writer.reset();

        DravlenProcessor processor;
        process (processor, music, &processed);
    }
    ~Fixture() { root.deleteRecursively(); }

    juce::File root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("dravlen-render-bench", "");
    // Relies on root being declared, and so initialised, before it; music must likewise come
    // before processed, which takes its length.
    juce::File input = root.getChildFile ("minute.wav");
    juce::AudioBuffer<float> music = minuteOfMusic();
    juce::AudioBuffer<float> processed{ 2, music.getNumSamples() };
};

const Fixture& fixture()
{
    // Constructed on the first call only, then shared by every benchmark in the run.
    static const Fixture made;
    return made;
}

// Every benchmark makes the fixture before its timing starts, whichever runs first.
void reportRealTime (benchmark::State& state)
{
    // kIsRate divides by elapsed time: 5 iterations in 2 s give 5 × 60 / 2 = 150.
    state.counters["audio_x_real_time"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * seconds, benchmark::Counter::kIsRate);
}

// Calls work with each block of the signal, as the render hands them on.
template <typename Work> void inBlocks (const juce::AudioBuffer<float>& signal, Work work)
{
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, signal.getNumSamples() - start);
        const juce::AudioBuffer<float> block (const_cast<float* const*> (signal.getArrayOfReadPointers()), 2, start,
                                              length);
        work (block);
    }
}

void endToEnd (benchmark::State& state)
{
    fixture();
    RenderRequest request;
    request.inputPath = fixture().input.getFullPathName();
    request.outputPath = fixture().root.getChildFile ("out.wav").getFullPathName();
    // The JSON report goes to out, which is discarded with each iteration.
    request.json = true;
    for (auto _ : state)
    {
        std::ostringstream out, errors;
        if (RenderJob::run (request, out, errors) != 0)
            state.SkipWithError (errors.str().c_str());
    }
    reportRealTime (state);
}

void stageRead (benchmark::State& state)
{
    fixture();
    juce::AudioBuffer<float> block (2, blockSize);
    for (auto _ : state)
    {
        // The file is opened again on every iteration, so opening it is part of the timed work.
        auto opened = AudioFiles::openInput (fixture().input);
        auto& reader = *opened->reader;
        // Reads the whole file in blockSize pieces into one reused buffer; the last piece is
        // clipped to the frames left.
        for (juce::int64 at = 0; at < reader.lengthInSamples; at += blockSize)
            reader.read (block.getArrayOfWritePointers(), 2, at,
                         static_cast<int> (std::min<juce::int64> (blockSize, reader.lengthInSamples - at)));
        // Keeps the reads from being optimised away.
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    reportRealTime (state);
}

void measure (benchmark::State& state, const juce::AudioBuffer<float>& signal)
{
    fixture();
    for (auto _ : state)
    {
        // Fresh meters on every iteration, so each measures exactly one minute from empty.
        SignalLevels levels (2);
        LoudnessMeter loudness (2, DemoSignal::sampleRate);
        inBlocks (signal,
                  [&] (const auto& block)
                  {
                      const SampleBlock view{ block.getArrayOfReadPointers(), 2, block.getNumSamples() };
                      levels.add (view);
                      loudness.add (view);
                  });
        // Using all three results forces them to be computed.
        benchmark::DoNotOptimize (loudness.integratedLufs() + loudness.rangeLu() + loudness.truePeakDbtp());
    }
    reportRealTime (state);
}

void stageInputLoudness (benchmark::State& state)
{
    measure (state, fixture().music);
}

void stageOutputLoudness (benchmark::State& state)
{
    // The same measurement as the input stage on processed audio, so the two figures differ only
    // by content.
    measure (state, fixture().processed);
}

void stageProcess (benchmark::State& state)
{
    fixture();
    // One processor for all iterations, so its state carries from one minute to the next as a
    // running plug-in's would.
    DravlenProcessor processor;
    for (auto _ : state)
        process (processor, fixture().music, nullptr);
    reportRealTime (state);
}

void stageWrite (benchmark::State& state)
{
    fixture();
    juce::AudioFormatManager formats;
    AudioFiles::registerFormats (formats);
    const auto target = fixture().root.getChildFile ("written.wav");
    for (auto _ : state)
    {
        // Every iteration builds, writes at 24 bits, finishes and moves the file into place at
        // written.wav, so the final move is timed too.
        auto pending = PendingFile::create (target, "OUTPUT");
        // Shared ownership, as PendingAudioFile::open takes the file.
        std::shared_ptr<PendingFile> file (std::move (*pending));
        auto audio = PendingAudioFile::open (file, { formats.getDefaultFormat(), 24 }, DemoSignal::sampleRate, 2);
        inBlocks (fixture().processed, [&] (const auto& block) { (*audio)->write (block); });
        (*audio)->finish();
        file->moveIntoPlace();
    }
    reportRealTime (state);
}

// Registered in the order the render runs its stages.
BENCHMARK (endToEnd)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (stageRead)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (stageInputLoudness)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (stageProcess)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (stageOutputLoudness)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (stageWrite)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
