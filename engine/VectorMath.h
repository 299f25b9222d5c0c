#pragma once

#include "SimdPath.h"

namespace dsp
{
// The engine's transcendental work over whole arrays, one implementation per instruction set. Every kernel
// works in steps of up to eight values and may read and write up to the next multiple of eight past n, so
// every array handed in must hold roundedToVectorSteps (n) values. Padding values are computed and ignored.
struct VectorMath
{
    static constexpr int step = 8;

    // out = magnitude > floorLinear ? 20·log10 (magnitude) : floorDb
    void (*decibels) (const double* magnitude, double* out, int n, double floorLinear, double floorDb) noexcept;

    // out = 10^(x / divisor): a gain from decibels, with divisor 20, or from a reduction in dB with -20.
    void (*powersOfTen) (const double* x, double* out, int n, double divisor) noexcept;
};

constexpr int roundedToVectorSteps (int n) noexcept
{
    return (n + VectorMath::step - 1) / VectorMath::step * VectorMath::step;
}

// An unavailable path falls back to the portable one.
const VectorMath& vectorMathFor (SimdPath path) noexcept;

// Implemented per instruction set in engine/simd; each must be called only where that set runs.
const VectorMath& portableVectorMath() noexcept;
#if defined(__x86_64__) || defined(__i386__)
const VectorMath& sse2VectorMath() noexcept;
const VectorMath& avx2VectorMath() noexcept;
const VectorMath& avx512VectorMath() noexcept;
#endif
} // namespace dsp
