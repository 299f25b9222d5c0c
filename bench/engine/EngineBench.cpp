#include "BenchmarkSupport.h"

#include "engine/Engine.h"

using namespace dsp;

namespace
{
using BenchmarkSupport::framesPerBlock;

// The whole chain as the processor drives it: one call per stereo frame.
void wholeEngine (benchmark::State& state)
{
    const auto& noise = BenchmarkSupport::noiseBlock();
    Engine engine;
    engine.init (44100.0);

    for (auto _ : state)
    {
        for (int i = 0; i < framesPerBlock; ++i)
        {
            double left = noise.left[i];
            double right = noise.right[i];
            engine.process (left, right);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }

    BenchmarkSupport::reportPerFrame (state);
    state.counters["meter_left"] = engine.getNormalizedMeterValue (0);
}
} // namespace

BENCHMARK (wholeEngine);
