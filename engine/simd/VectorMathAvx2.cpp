#include "engine/VectorMath.h"

#include <immintrin.h>
#include <sleef.h>

// Compiled with -mavx2 -mfma: SLEEF's AVX2 functions use fused multiply-adds inside, and keep their 1-ULP
// bound. The project-wide -ffp-contract=off keeps the kernels' own arithmetic unfused.
namespace dsp
{
namespace
{
struct Avx2Lanes
{
    using V = __m256d;
    static constexpr int width = 4;

    static V load (const double* p) noexcept { return _mm256_loadu_pd (p); }
    static void store (double* p, V v) noexcept { _mm256_storeu_pd (p, v); }
    static V broadcast (double x) noexcept { return _mm256_set1_pd (x); }
    static V mul (V a, V b) noexcept { return _mm256_mul_pd (a, b); }
    static V div (V a, V b) noexcept { return _mm256_div_pd (a, b); }
    static V log10 (V v) noexcept { return Sleef_log10d4_u10avx2 (v); }
    static V exp10 (V v) noexcept { return Sleef_exp10d4_u10avx2 (v); }

    static V selectGreater (V a, V b, V ifGreater, V otherwise) noexcept
    {
        return _mm256_blendv_pd (otherwise, ifGreater, _mm256_cmp_pd (a, b, _CMP_GT_OQ));
    }
};

#include "LaneKernels.inl"
#include "VectorKernels.inl"

constexpr VectorMath avx2 = vectorMathOf<Avx2Lanes>();
} // namespace

const VectorMath& avx2VectorMath() noexcept
{
    return avx2;
}
} // namespace dsp
