/*
 * Each benchmark measures one engine stage or the output meters on the same stereo noise block
 * from BenchmarkSupport. Each builds its stage with the engine's own settings and hands runStereo
 * a lambda that processes one frame in place. runStereo feeds the block frame by frame inside the
 * benchmark loop and reports the time per frame. Stages with state keep one instance per channel,
 * or take a channel index, so left and right never share filter memory.
 */
#include "BenchmarkSupport.h"

#include "engine/BandSplit.h"
#include "engine/EngineSettings.h"
#include "engine/FilterLowPassStereo.h"
#include "engine/FilterMono.h"
#include "engine/LevelMeter.h"
#include "engine/MeterDetectors.h"

using namespace dsp;

namespace
{
namespace settings = dsp::settings;
using BenchmarkSupport::framesPerBlock;

// Runs one stereo frame per call of processFrame (left, right) over the noise block.
template <typename ProcessFrame> void runStereo (benchmark::State& state, ProcessFrame&& processFrame)
{
    // The block is only read, never written, so every pass starts from the same input. A stage's
    // output is not fed back into the next iteration.
    const auto& noise = BenchmarkSupport::noiseBlock();

    // Each benchmark iteration processes one whole block of framesPerBlock frames. The per-frame
    // figure comes from reportPerFrame dividing by that count.
    for (auto _ : state)
    {
        for (int i = 0; i < framesPerBlock; ++i)
        {
            // The samples are copied into locals first, because the lambda takes them by reference
            // and overwrites them with its result.
            double left = noise.left[i];
            double right = noise.right[i];
            processFrame (left, right);
            // Both results are kept observable, so the compiler cannot drop a stage whose output
            // is otherwise unused.
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }

    // This runs once, after the timed loop, so reporting adds nothing to the measured time.
    BenchmarkSupport::reportPerFrame (state);
}

// Both transient detectors: a high-pass then a low-pass each.
void sidechainFilters (benchmark::State& state)
{
    // There are two filters of each kind, one per channel. Each filter carries its own state
    // between samples, and sharing one would mix left and right history.
    FilterHighPassMono highPasses[2];
    FilterLowPassMono lowPasses[2];

    // The coefficients are computed once, before timing, so only per-sample work is measured.
    for (int detector = 0; detector < 2; ++detector)
    {
        highPasses[detector].setFrequency (settings::sidechainHighPassHz);
        highPasses[detector].calculateCoefficients();
        lowPasses[detector].setFrequency (settings::sidechainLowPassHz);
        lowPasses[detector].calculateCoefficients();
    }

    runStereo (state,
               [&] (double& left, double& right)
               {
                   // The high-pass runs first and its output feeds the low-pass, giving the
                   // detector's band-pass chain for each channel.
                   left = lowPasses[0].processSample (highPasses[0].processSample (left));
                   right = lowPasses[1].processSample (highPasses[1].processSample (right));
               });
}

void filterLowPassStereo (benchmark::State& state)
{
    // A single stereo filter is used, with the channel chosen by the second argument of
    // processSample.
    FilterLowPassStereo filter (settings::crossoverMidHz);
    runStereo (state,
               [&] (double& left, double& right)
               {
                   left = filter.processSample (left, 0);
                   right = filter.processSample (right, 1);
               });
}

void bandSplit (benchmark::State& state)
{
    // The three crossover frequencies from the settings are given in ascending order.
    BandSplit split (settings::crossoverLowHz, settings::crossoverMidHz, settings::crossoverHighHz);
    runStereo (state,
               [&] (double& left, double& right)
               {
                   // Summing the split bands back into one sample is part of the measured work, so
                   // the result depends on every band.
                   left = BandSplit::sum (split.split (left, 0));
                   right = BandSplit::sum (split.split (right, 1));
               });
}

void compressor (benchmark::State& state)
{
    // This benchmarks a single compressor built from the fourth entry of the band compressor
    // settings.
    Compressor c (settings::bandCompressors[3]);
    runStereo (state, [&] (double& left, double& right) { c.process (left, right); });
}

void parallelCompressor (benchmark::State& state)
{
    // This stage processes the whole stereo frame in place in one call.
    ParallelCompressor c (settings::parallelCompressor);
    runStereo (state, [&] (double& left, double& right) { c.process (left, right); });
}

// Detectors are the frame itself, so every envelope moves.
void transientShaper (benchmark::State& state)
{
    TransientShaper shaper (settings::onsetShaper);
    // The same left and right variables are passed both as the audio and as the detector input.
    runStereo (state, [&] (double& left, double& right) { shaper.process (left, right, left, right); });
}

// The engine's output metering: level, clip and maximum for both channels.
void meters (benchmark::State& state)
{
    // Each meter type gets two instances indexed 0 for left and 1 for right, and every frame feeds
    // all six.
    LevelMeter levels[2];
    dsp::ClipDetector<2> clips[2];
    dsp::MaxValueDetector<2, -96> maxima[2];

    runStereo (state,
               [&] (double& left, double& right)
               {
                   levels[0].addSample (left);
                   levels[1].addSample (right);
                   clips[0].addSample (left);
                   clips[1].addSample (right);
                   maxima[0].addSample (left);
                   maxima[1].addSample (right);
               });
}
} // namespace

// This registers each function with the benchmark library, which reports them in this order.
BENCHMARK (sidechainFilters);
BENCHMARK (filterLowPassStereo);
BENCHMARK (bandSplit);
BENCHMARK (compressor);
BENCHMARK (parallelCompressor);
BENCHMARK (transientShaper);
BENCHMARK (meters);
