/*
 * Compares the block Engine on each SIMD path and block size with the per-frame oracle::Engine,
 * both fed the same float copy of the noise block. Alongside the library's own timing, this
 * thread's CPU time is measured. oracleSecondsPerFrame times the per-frame engine once and caches
 * the figure, and blockEngine divides it by its own per-frame thread time to report
 * x_oracle_speed. Paths this CPU cannot run are skipped.
 */
#include "BenchmarkSupport.h"

#include "engine/Engine.h"
#include "oracle/Engine.h"

#include <algorithm>
#include <ctime>
#include <string>

using namespace dsp;

namespace
{
using BenchmarkSupport::framesPerBlock;

struct FloatBlock
{
    std::vector<float> left;
    std::vector<float> right;
};

const FloatBlock& floatNoise()
{
    static const FloatBlock block = []
    {
        const auto& noise = BenchmarkSupport::noiseBlock();
        // The double noise is narrowed to float, as a host's buffers would hold it.
        return FloatBlock{ { noise.left.begin(), noise.left.end() }, { noise.right.begin(), noise.right.end() } };
    }();

    return block;
}

// The calling thread's processor time, so the speed-up holds when other work shares the cores.
double threadSeconds()
{
    timespec now{};
    // Only CPU time spent by this thread counts, so time lost waiting for a shared core is
    // excluded.
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

// The per-frame engine as the processor drove it before the block engine: widen, process, round back.
template <typename ProcessFrame> void runPerFrame (ProcessFrame&& processFrame, float* left, float* right)
{
    const auto& noise = floatNoise();

    for (int i = 0; i < framesPerBlock; ++i)
    {
        // Widened to double for the engine, then rounded back to float below.
        double l = noise.left[static_cast<std::size_t> (i)];
        double r = noise.right[static_cast<std::size_t> (i)];
        processFrame (l, r);
        left[i] = static_cast<float> (l);
        right[i] = static_cast<float> (r);
    }
}

// The oracle's cost per frame, measured once per run, so every block figure can state its speed-up.
double oracleSecondsPerFrame()
{
    // Computed on the first call and reused by every blockEngine run afterwards.
    static const double seconds = []
    {
        oracle::Engine engine;
        engine.init (44100.0);
        std::vector<float> left (framesPerBlock);
        std::vector<float> right (framesPerBlock);
        const auto process = [&] (double& l, double& r) { engine.process (l, r); };
        // One untimed warm-up pass before the measured rounds.
        runPerFrame (process, left.data(), right.data());

        const double start = threadSeconds();
        constexpr int rounds = 40;

        for (int round = 0; round < rounds; ++round)
            runPerFrame (process, left.data(), right.data());

        // Averaged over 40 × 4096 = 163840 frames.
        return (threadSeconds() - start) / (rounds * framesPerBlock);
    }();

    return seconds;
}

// The engine before blocks: one call per stereo frame.
void oracleEngine (benchmark::State& state)
{
    oracle::Engine engine;
    engine.init (44100.0);
    std::vector<float> left (framesPerBlock);
    std::vector<float> right (framesPerBlock);

    for (auto _ : state)
    {
        runPerFrame ([&] (double& l, double& r) { engine.process (l, r); }, left.data(), right.data());
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    BenchmarkSupport::reportPerFrame (state);
}

// The block engine as the processor drives it: the host's float buffers, state.range (0) frames per call.
void blockEngine (benchmark::State& state, SimdPath path)
{
    if (! BenchmarkSupport::canRun (state, path))
        return;

    const int blockSize = static_cast<int> (state.range (0));
    const auto& noise = floatNoise();
    Engine engine (path);
    engine.prepare (44100.0, blockSize);
    std::vector<float> left (framesPerBlock);
    std::vector<float> right (framesPerBlock);
    double seconds = 0.0;

    for (auto _ : state)
    {
        const double start = threadSeconds();

        for (int first = 0; first < framesPerBlock; first += blockSize)
        {
            // Shorter only when blockSize does not divide 4096; every listed size does, so n
            // equals blockSize.
            const int n = std::min (blockSize, framesPerBlock - first);
            // The engine works in place, so each slice gets fresh noise just before it is
            // processed.
            std::copy_n (noise.left.begin() + first, n, left.begin() + first);
            std::copy_n (noise.right.begin() + first, n, right.begin() + first);
            engine.process (left.data() + first, right.data() + first, n);
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        // Adds only the loop's thread time, for the comparison below.
        seconds += threadSeconds() - start;
    }

    BenchmarkSupport::reportPerFrame (state);
    const double frames = static_cast<double> (state.iterations()) * framesPerBlock;
    // Above 1 means faster than the per-frame engine: 200 ns per frame for the oracle against 50
    // ns here reports 4.
    state.counters["x_oracle_speed"] = oracleSecondsPerFrame() / (seconds / frames);
}

void blockArguments (benchmark::internal::Benchmark* b)
{
    b->ArgName ("block");

    // 1 gives one frame per call; 4096 processes the whole noise block in one call.
    for (const int blockSize : { 1, 16, 64, 512, 4096 })
        b->Arg (blockSize);
}
} // namespace

BENCHMARK (oracleEngine);
BENCHMARK_CAPTURE (blockEngine, sse2, SimdPath::sse2)->Apply (blockArguments);
BENCHMARK_CAPTURE (blockEngine, avx2, SimdPath::avx2)->Apply (blockArguments);
BENCHMARK_CAPTURE (blockEngine, avx512, SimdPath::avx512)->Apply (blockArguments);
BENCHMARK_CAPTURE (blockEngine, neon, SimdPath::neon)->Apply (blockArguments);
BENCHMARK_CAPTURE (blockEngine, portable, SimdPath::portable)->Apply (blockArguments);
