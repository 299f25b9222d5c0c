#include "BenchmarkSupport.h"

#include "engine/EngineSettings.h"
#include "engine/MultibandSection.h"
#include "engine/OutputMeters.h"
#include "engine/ParallelCompressor.h"
#include "engine/TransientSection.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace dsp;

namespace
{
using BenchmarkSupport::framesPerBlock;

// Runs processChunk (left, right, n) over the noise block in the engine's chunks, on copies so every chunk
// sees the same audio.
template <typename ProcessChunk> void runChunks (benchmark::State& state, SimdPath path, ProcessChunk&& processChunk)
{
    if (! BenchmarkSupport::canRun (state, path))
        return;

    const auto& noise = BenchmarkSupport::noiseBlock();
    const auto& math = vectorMathFor (path);
    ChunkBuffer left;
    ChunkBuffer right;

    for (auto _ : state)
    {
        for (int first = 0; first < framesPerBlock; first += chunkFrames)
        {
            std::copy_n (noise.left.begin() + first, chunkFrames, left.data());
            std::copy_n (noise.right.begin() + first, chunkFrames, right.data());
            processChunk (left, right, chunkFrames, math);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }
    }

    BenchmarkSupport::reportPerFrame (state);
}

// A section that reads a chunk and writes its own output buffers.
template <typename Section> void sectionInChunks (benchmark::State& state, SimdPath path)
{
    Section section;
    ChunkBuffer outLeft;
    ChunkBuffer outRight;
    runChunks (state, path,
               [&] (double* left, double* right, int n, const VectorMath& math)
               { section.process (left, right, outLeft, outRight, n, math); });
}

// Detectors, onset and tail shapers and the section's bypass mix.
void transientSection (benchmark::State& state, SimdPath path)
{
    sectionInChunks<TransientSection> (state, path);
}

// Band split, four compressors, amount and bypass mix.
void multibandSection (benchmark::State& state, SimdPath path)
{
    sectionInChunks<MultibandSection> (state, path);
}

void parallelSection (benchmark::State& state, SimdPath path)
{
    ParallelCompressor compressor (settings::parallelCompressor);
    runChunks (state, path,
               [&] (double* left, double* right, int n, const VectorMath& math)
               { compressor.process (left, right, n, math); });
}

// Level, clip and maximum for both channels.
void outputMeters (benchmark::State& state, SimdPath path)
{
    OutputMeters meters;
    runChunks (state, path,
               [&] (double* left, double* right, int n, const VectorMath& math) { meters.add (left, right, n, math); });
}
} // namespace

#define DRAVLEN_STAGE(stage)                                                                                           \
    BENCHMARK_CAPTURE (stage, sse2, SimdPath::sse2);                                                                   \
    BENCHMARK_CAPTURE (stage, avx2, SimdPath::avx2);                                                                   \
    BENCHMARK_CAPTURE (stage, avx512, SimdPath::avx512);                                                               \
    BENCHMARK_CAPTURE (stage, neon, SimdPath::neon);                                                                   \
    BENCHMARK_CAPTURE (stage, portable, SimdPath::portable)

DRAVLEN_STAGE (transientSection);
DRAVLEN_STAGE (multibandSection);
DRAVLEN_STAGE (parallelSection);
DRAVLEN_STAGE (outputMeters);

namespace
{
// The vector kernels alone, per value converted: what each 20·log10 and 10^x of the chain costs.
// convert (math, in, out, n) runs one kernel over inputs made from the noise by makeInput.
template <typename MakeInput, typename Convert>
void kernel (benchmark::State& state, SimdPath path, MakeInput&& makeInput, Convert&& convert)
{
    if (! BenchmarkSupport::canRun (state, path))
        return;

    const auto& noise = BenchmarkSupport::noiseBlock();
    const auto& math = vectorMathFor (path);
    std::vector<double> in (noise.left.size());
    std::vector<double> out (noise.left.size());
    std::transform (noise.left.begin(), noise.left.end(), in.begin(), makeInput);

    for (auto _ : state)
    {
        convert (math, in.data(), out.data(), framesPerBlock);
        benchmark::DoNotOptimize (out.data());
    }

    BenchmarkSupport::reportPerFrame (state);
}

void decibelKernel (benchmark::State& state, SimdPath path)
{
    kernel (
        state, path, [] (double x) { return std::abs (x); },
        [] (const auto& math, const double* in, double* out, int n)
        { math.decibels (in, out, n, dsp::amp96dB, -96.0); });
}

void powerOfTenKernel (benchmark::State& state, SimdPath path)
{
    kernel (
        state, path, [] (double x) { return 12.0 * x; },
        [] (const auto& math, const double* in, double* out, int n) { math.powersOfTen (in, out, n, -20.0); });
}
} // namespace

DRAVLEN_STAGE (decibelKernel);
DRAVLEN_STAGE (powerOfTenKernel);
