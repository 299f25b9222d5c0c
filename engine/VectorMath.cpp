#include "VectorMath.h"

#include <cmath>
#include <initializer_list>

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

// Two doubles per vector: what SSE2 and NEON hold.
constexpr VectorMath portable{ &portableDecibels,   &portablePowersOfTen, &followKernel<8, 2>,
                               &followKernel<4, 2>, &followKernel<2, 2>,  &filter8Kernel<2> };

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
    }

    return false;
}
#endif
} // namespace

const VectorMath& portableVectorMath() noexcept
{
    return portable;
}

bool isSimdPathAvailable (SimdPath path) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    return cpuRuns (path);
#else
    return path == SimdPath::portable;
#endif
}

// SLEEF's two-lane logarithm loses to the C library's, so a CPU with no wider unit than SSE2 runs
// the portable path, which is also the fastest there; the SSE2 path stays for tests and benchmarks.
SimdPath bestSimdPath() noexcept
{
    for (const auto path : { SimdPath::avx512, SimdPath::avx2 })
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
    }

    return "unknown";
}

const VectorMath& vectorMathFor (SimdPath path) noexcept
{
    if (! isSimdPathAvailable (path))
        return portable;

#if defined(__x86_64__) || defined(__i386__)
    switch (path)
    {
    case SimdPath::sse2:
        return sse2VectorMath();
    case SimdPath::avx2:
        return avx2VectorMath();
    case SimdPath::avx512:
        return avx512VectorMath();
    case SimdPath::portable:
        break;
    }
#endif

    return portable;
}
} // namespace dsp
