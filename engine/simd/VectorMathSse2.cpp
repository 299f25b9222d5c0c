/*
 * Binds SSE2 to the shared kernels with two doubles per vector. The included templates build the
 * kernel table at compile time, and sse2VectorMath returns it. Every x86 CPU runs this path, but
 * bestSimdPath never picks it.
 */
#include "engine/VectorMath.h"

#include <emmintrin.h>
#include <sleef.h>

namespace dsp
{
namespace
{
struct Sse2Lanes
{
    using V = __m128d;
    static constexpr int width = 2;

    static V load (const double* p) noexcept { return _mm_loadu_pd (p); }
    static void store (double* p, V v) noexcept { _mm_storeu_pd (p, v); }
    static V broadcast (double x) noexcept { return _mm_set1_pd (x); }
    static V mul (V a, V b) noexcept { return _mm_mul_pd (a, b); }
    static V div (V a, V b) noexcept { return _mm_div_pd (a, b); }
    static V log10 (V v) noexcept { return Sleef_log10d2_u10sse2 (v); }
    static V exp10 (V v) noexcept { return Sleef_exp10d2_u10sse2 (v); }

    // a > b ? ifGreater : otherwise, lane by lane; NaN compares false.
    static V selectGreater (V a, V b, V ifGreater, V otherwise) noexcept
    {
        // All ones in a lane where a > b, all zeros otherwise or for NaN.
        const V mask = _mm_cmpgt_pd (a, b);
        // And, andnot and or select lane by lane without a blend instruction, which SSE2 lacks.
        return _mm_or_pd (_mm_and_pd (mask, ifGreater), _mm_andnot_pd (mask, otherwise));
    }
};

#include "LaneKernels.inl"
#include "VectorKernels.inl"

constexpr VectorMath sse2 = vectorMathOf<Sse2Lanes>();
} // namespace

const VectorMath& sse2VectorMath() noexcept
{
    return sse2;
}
} // namespace dsp
