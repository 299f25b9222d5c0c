/*
 * Times two mono building blocks on the left channel of the shared noise block: a
 * ParameterSmoother filling 64-step glides and an EnvelopeFollower stepped once per sample. Both
 * report per 4096 steps through reportPerFrame.
 */
#include "BenchmarkSupport.h"

#include "engine/EnvelopeFollower.h"
#include "engine/OnePoleTiming.h"
#include "engine/ParameterSmoother.h"

#include <cmath>

using namespace dsp;

namespace
{
using BenchmarkSupport::framesPerBlock;

// A chunk of 64 steps toward a target that jumps every chunk, so the glide never settles.
void parameterSmoother (benchmark::State& state)
{
    const auto& noise = BenchmarkSupport::noiseBlock();
    ParameterSmoother smoother (20.0, dsp::covers99Point3Percent, 0.0);
    double glide[64];

    for (auto _ : state)
    {
        for (int first = 0; first < framesPerBlock; first += 64)
        {
            // The target is the noise value at each chunk's start, so it changes every 64 steps:
            // 64 fills per 4096-frame iteration.
            smoother.fill (noise.left[static_cast<std::size_t> (first)], glide, 64);
            benchmark::DoNotOptimize (glide);
        }
    }

    BenchmarkSupport::reportPerFrame (state);
}

void envelopeFollower (benchmark::State& state)
{
    const auto& noise = BenchmarkSupport::noiseBlock();
    EnvelopeFollower follower (10.0, 100.0, dsp::covers63Percent, 0.0);

    for (auto _ : state)
    {
        // Works on a copy of the state; keep writes it back, so the envelope continues across
        // iterations.
        auto stepper = follower.stepper();

        for (int i = 0; i < framesPerBlock; ++i)
            benchmark::DoNotOptimize (stepper.next (std::abs (noise.left[static_cast<std::size_t> (i)])));

        follower.keep (stepper);
    }

    BenchmarkSupport::reportPerFrame (state);
}
} // namespace

BENCHMARK (parameterSmoother);
BENCHMARK (envelopeFollower);
