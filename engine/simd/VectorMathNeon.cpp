#include "engine/VectorMath.h"

#include <arm_neon.h>
#include <sleef.h>

// Advanced SIMD is part of every 64-bit ARM CPU a Linux distribution supports, so this source needs no flag,
// as SSE2 on x86-64. The project-wide -ffp-contract=off keeps the compiler from fusing the kernels'
// multiplications and additions, which it would otherwise do here by default.
namespace dsp
{
namespace
{
struct NeonLanes
{
    using V = float64x2_t;
    static constexpr int width = 2;

    static V load (const double* p) noexcept { return vld1q_f64 (p); }
    static void store (double* p, V v) noexcept { vst1q_f64 (p, v); }
    static V broadcast (double x) noexcept { return vdupq_n_f64 (x); }
    static V mul (V a, V b) noexcept { return vmulq_f64 (a, b); }
    static V div (V a, V b) noexcept { return vdivq_f64 (a, b); }
    static V log10 (V v) noexcept { return Sleef_log10d2_u10advsimd (v); }
    static V exp10 (V v) noexcept { return Sleef_exp10d2_u10advsimd (v); }

    // a > b ? ifGreater : otherwise, lane by lane; NaN compares false.
    static V selectGreater (V a, V b, V ifGreater, V otherwise) noexcept
    {
        return vbslq_f64 (vcgtq_f64 (a, b), ifGreater, otherwise);
    }
};

#include "LaneKernels.inl"
#include "VectorKernels.inl"

constexpr VectorMath neon = vectorMathOf<NeonLanes>();
} // namespace

const VectorMath& neonVectorMath() noexcept
{
    return neon;
}
} // namespace dsp
