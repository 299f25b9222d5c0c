#pragma once

#include "DenormalGuards.h"
#include "VectorMath.h"

namespace dsp
{
// Coefficients of a second-order section, feedback and feed-forward normalised by a0; a0 itself is kept as
// computed (1 + alpha).
struct BiquadCoefficients
{
    double a0 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
};

// The cookbook low- and high-pass designs, with a bandwidth term that ignores the frequency warping: the
// effective resonance stays the same at every corner frequency and every sample rate.
BiquadCoefficients makeLowPassCoefficients (double frequency, double q, double sampleRate) noexcept;
BiquadCoefficients makeHighPassCoefficients (double frequency, double q, double sampleRate) noexcept;

// The last two inputs and outputs of one channel, direct form I.
struct BiquadMemory
{
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;

    double output (const BiquadCoefficients& c, double x) const noexcept
    {
        return (((c.b0 * x + c.b1 * x1) + c.b2 * x2) - c.a1 * y1) - c.a2 * y2;
    }

    // One step of the section: the output, pushed into the memory, guarded by Guard after computing.
    template <double (*Guard) (double)> double next (const BiquadCoefficients& c, double x) noexcept
    {
        const double y = Guard (output (c, x));
        push (x, y);
        return y;
    }

    void push (double x, double y) noexcept
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
};
} // namespace dsp

namespace dsp
{
// One section as one lane of VectorMath's biquad kernel, and its memory back from it.
inline void loadInto (BiquadLanes& lanes, int lane, const BiquadCoefficients& c, const BiquadMemory& m) noexcept
{
    lanes.b0[lane] = c.b0;
    lanes.b1[lane] = c.b1;
    lanes.b2[lane] = c.b2;
    lanes.a1[lane] = c.a1;
    lanes.a2[lane] = c.a2;
    lanes.x1[lane] = m.x1;
    lanes.x2[lane] = m.x2;
    lanes.y1[lane] = m.y1;
    lanes.y2[lane] = m.y2;
}

inline BiquadMemory memoryOf (const BiquadLanes& lanes, int lane) noexcept
{
    return { lanes.x1[lane], lanes.x2[lane], lanes.y1[lane], lanes.y2[lane] };
}
} // namespace dsp
