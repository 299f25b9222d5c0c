/*
 * Binds AVX-512 to the shared kernels. Avx512Lanes supplies eight-double loads, stores,
 * arithmetic, SLEEF's log10 and exp10, and a compare-select. The included templates build the
 * kernel table from these at compile time, and avx512VectorMath hands it out. Call it only where
 * the CPU reports avx512f.
 */
#include "engine/VectorMath.h"

#include <immintrin.h>
#include <sleef.h>

// Compiled with -mavx512f; see VectorMathAvx2.cpp on fused multiply-adds.
namespace dsp
{
namespace
{
struct Avx512Lanes
{
    using V = __m512d;
    // Equal to VectorMath::step, so each conversion step is a single vector.
    static constexpr int width = 8;

    static V load (const double* p) noexcept { return _mm512_loadu_pd (p); }
    static void store (double* p, V v) noexcept { _mm512_storeu_pd (p, v); }
    static V broadcast (double x) noexcept { return _mm512_set1_pd (x); }
    static V mul (V a, V b) noexcept { return _mm512_mul_pd (a, b); }
    static V div (V a, V b) noexcept { return _mm512_div_pd (a, b); }
    static V log10 (V v) noexcept { return Sleef_log10d8_u10avx512f (v); }
    static V exp10 (V v) noexcept { return Sleef_exp10d8_u10avx512f (v); }

    static V selectGreater (V a, V b, V ifGreater, V otherwise) noexcept
    {
        // Mask bits set where a > b pick ifGreater, the others keep otherwise; the ordered compare
        // is false for NaN.
        return _mm512_mask_blend_pd (_mm512_cmp_pd_mask (a, b, _CMP_GT_OQ), otherwise, ifGreater);
    }
};

#include "LaneKernels.inl"
#include "VectorKernels.inl"

constexpr VectorMath avx512 = vectorMathOf<Avx512Lanes>();
} // namespace

const VectorMath& avx512VectorMath() noexcept
{
    return avx512;
}
} // namespace dsp
