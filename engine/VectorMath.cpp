#include "VectorMath.h"

#include <cmath>

#include <sys/auxv.h>

namespace dsp
{
namespace
{
// The per-frame engine's own std::log10 and std::pow, one value at a time: the fallback on CPUs without a
// SLEEF build, and the bit-exact reference among the paths.
void portableDecibels (const double* magnitude, double* out, int n, double floorLinear, double floorDb) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = magnitude[i] > floorLinear ? 20.0 * std::log10 (magnitude[i]) : floorDb;
}

void portablePowersOfTen (const double* x, double* out, int n, double divisor) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = std::pow (10.0, x[i] / divisor);
}

#include "simd/LaneKernels.inl"

// Two doubles per vector: what SSE2 and Advanced SIMD hold.
constexpr VectorMath portable{ &portableDecibels,   &portablePowersOfTen, &followKernel<8, 2>,
                               &followKernel<4, 2>, &followKernel<2, 2>,  &filter8Kernel<2> };

// What is architecture-specific: which paths the CPU runs, the kernels of each, and which of them an engine
// prefers, widest first. Elsewhere the portable path alone.
#if defined(__x86_64__) || defined(__i386__)
bool cpuRuns (SimdPath path) noexcept
{
    switch (path)
    {
    case SimdPath::portable:
    case SimdPath::sse2:
        return true;
    // SLEEF's AVX2 functions use FMA as well.
    case SimdPath::avx2:
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    case SimdPath::avx512:
        return __builtin_cpu_supports ("avx512f");
    case SimdPath::neon:
        break;
    }

    return false;
}

const VectorMath& kernelsOf (SimdPath path) noexcept
{
    switch (path)
    {
    case SimdPath::sse2:
        return sse2VectorMath();
    case SimdPath::avx2:
        return avx2VectorMath();
    case SimdPath::avx512:
        return avx512VectorMath();
    case SimdPath::portable:
    case SimdPath::neon:
        break;
    }

    return portable;
}

// SLEEF's two-lane logarithm loses to the C library's, so a CPU with no wider unit than SSE2 runs
// the portable path, which is also the fastest there; the SSE2 path stays for tests and benchmarks.
constexpr SimdPath preferredPaths[] = { SimdPath::avx512, SimdPath::avx2 };
#elif defined(__aarch64__)
// Advanced SIMD is as good as certain on a 64-bit ARM CPU; the kernel says for sure.
bool cpuRuns (SimdPath path) noexcept
{
    return path == SimdPath::portable || (path == SimdPath::neon && (getauxval (AT_HWCAP) & HWCAP_ASIMD) != 0);
}

const VectorMath& kernelsOf (SimdPath path) noexcept
{
    return path == SimdPath::neon ? neonVectorMath() : portable;
}

constexpr SimdPath preferredPaths[] = { SimdPath::neon };
#else
bool cpuRuns (SimdPath path) noexcept
{
    return path == SimdPath::portable;
}

const VectorMath& kernelsOf (SimdPath) noexcept
{
    return portable;
}

constexpr SimdPath preferredPaths[] = { SimdPath::portable };
#endif
} // namespace

const VectorMath& portableVectorMath() noexcept
{
    return portable;
}

bool isSimdPathAvailable (SimdPath path) noexcept
{
    return cpuRuns (path);
}

SimdPath bestSimdPath() noexcept
{
    for (const auto path : preferredPaths)
        if (isSimdPathAvailable (path))
            return path;

    return SimdPath::portable;
}

const char* nameOf (SimdPath path) noexcept
{
    switch (path)
    {
    case SimdPath::portable:
        return "portable";
    case SimdPath::sse2:
        return "sse2";
    case SimdPath::avx2:
        return "avx2";
    case SimdPath::avx512:
        return "avx512";
    case SimdPath::neon:
        return "neon";
    }

    return "unknown";
}

// An unavailable path falls back to the portable one.
const VectorMath& vectorMathFor (SimdPath path) noexcept
{
    return isSimdPathAvailable (path) ? kernelsOf (path) : portable;
}
} // namespace dsp
