#include "core/DravlenProcessor.h"
#include "core/EngineParameterMapping.h"
#include "oracle/Engine.h"

#include <benchmark/benchmark.h>

// The whole processBlock as a host calls it (parameter delivery, both waveform feeds and the
// engine) against the same block with the engine as it was before block processing: one stereo
// frame at a time in double precision. Both in one run, so their ratio holds on a shared machine.
namespace
{
constexpr double sampleRate = 44100.0;

struct Noise
{
    explicit Noise (int blockSize)
        : buffer (2, blockSize)
    {
        juce::Random random (3);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    }

    // A fresh copy each block, so the engine never processes its own output.
    void copyTo (juce::AudioBuffer<float>& block) const
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, buffer, ch, 0, buffer.getNumSamples());
    }

    juce::AudioBuffer<float> buffer;
};

void report (benchmark::State& state, int blockSize)
{
    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.SetItemsProcessed (static_cast<int64_t> (frames));
    state.counters["ns_per_frame"] =
        benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime_44k1"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void processBlock (benchmark::State& state)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    const auto blockSize = static_cast<int> (state.range (0));

    DravlenProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    const Noise noise (blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        noise.copyTo (block);
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    report (state, blockSize);
}

// The block as it was processed before: the same feeds around the per-frame engine.
void processBlockPerFrameOracle (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));

    oracle::Engine engine;
    engine.init (sampleRate);
    WaveformFeed inputWaveform, outputWaveform;
    inputWaveform.prepare (sampleRate);
    outputWaveform.prepare (sampleRate);

    const Noise noise (blockSize);
    juce::AudioBuffer<float> block (2, blockSize);

    for (auto _ : state)
    {
        noise.copyTo (block);
        inputWaveform.push (block);

        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);
        for (int i = 0; i < blockSize; ++i)
        {
            double l = left[i], r = right[i];
            engine.process (l, r);
            left[i] = static_cast<float> (l);
            right[i] = static_cast<float> (r);
        }

        outputWaveform.push (block);
        inputWaveform.drain ([] (WaveformFeed::Point) {});
        outputWaveform.drain ([] (WaveformFeed::Point) {});
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    report (state, blockSize);
}
} // namespace

BENCHMARK (processBlock)->Arg (1)->Arg (64)->Arg (512)->Arg (4096)->Unit (benchmark::kMicrosecond);
BENCHMARK (processBlockPerFrameOracle)->Arg (1)->Arg (64)->Arg (512)->Arg (4096)->Unit (benchmark::kMicrosecond);
