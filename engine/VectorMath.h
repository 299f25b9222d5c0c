#pragma once

#include "SimdPath.h"

namespace dsp
{
// Up to eight one-pole followers stepped side by side, one per lane: EnvelopeFollower's arithmetic, bit for bit.
struct alignas (64) FollowerLanes
{
    double current[8] = {};
    double attack[8] = {};
    double release[8] = {};
};

// Up to eight biquads stepped side by side, one per lane: BiquadMemory's direct form I, bit for bit.
struct alignas (64) BiquadLanes
{
    double b0[8] = {}, b1[8] = {}, b2[8] = {}, a1[8] = {}, a2[8] = {};
    double x1[8] = {}, x2[8] = {}, y1[8] = {}, y2[8] = {};
};

// The engine's inner loops, one implementation per instruction set: the decibel and gain conversions over
// whole arrays, and the recursive followers and filters several at a time. The conversions work in steps of
// up to eight values and may read and write up to the next multiple of eight past n, so every array handed
// to them must hold roundedToVectorSteps (n) values; padding values are computed and ignored.
struct VectorMath
{
    static constexpr int step = 8;

    // out = magnitude > floorLinear ? 20·log10 (magnitude) : floorDb
    void (*decibels) (const double* magnitude, double* out, int n, double floorLinear, double floorDb) noexcept;

    // out = 10^(x / divisor): a gain from decibels, with divisor 20, or from a reduction in dB with -20.
    void (*powersOfTen) (const double* x, double* out, int n, double divisor) noexcept;

    // The recursive stages, several instances per step, without branches on the data: x and out hold n frames
    // of 8, 4 or 2 values, one per lane, each stepped as EnvelopeFollower::Stepper::next() steps. guarded: the
    // value written is guarded against subnormals (the state kept is not); else both are the plain step.
    void (*follow8) (FollowerLanes& lanes, const double* x, double* out, int n, bool guarded) noexcept;
    void (*follow4) (FollowerLanes& lanes, const double* x, double* out, int n, bool guarded) noexcept;
    void (*follow2) (FollowerLanes& lanes, const double* x, double* out, int n, bool guarded) noexcept;

    // Each output is flushed to zero below guardBound, as dsp::flushBelow() does.
    void (*filter8) (BiquadLanes& lanes, const double* x, double* out, int n, double guardBound) noexcept;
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
#elif defined(__aarch64__)
const VectorMath& neonVectorMath() noexcept;
#endif
} // namespace dsp
