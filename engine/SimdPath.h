#pragma once

namespace dsp
{
// Which instruction set the block engine's vectorised decibel and gain conversions use. All paths give the
// same audio to within one float ULP; portable is plain std math, bit for bit the per-frame arithmetic.
enum class SimdPath
{
    portable,
    sse2,
    avx2,
    avx512,
    neon
};

// Every path of every architecture, for tests and benchmarks that try each one this build and CPU run.
constexpr SimdPath allSimdPaths[] = { SimdPath::portable, SimdPath::sse2, SimdPath::avx2, SimdPath::avx512,
                                      SimdPath::neon };

// True when this build holds the path and the CPU runs it.
bool isSimdPathAvailable (SimdPath path) noexcept;

// The widest available path: what an engine uses unless told otherwise.
SimdPath bestSimdPath() noexcept;

const char* nameOf (SimdPath path) noexcept;
} // namespace dsp
