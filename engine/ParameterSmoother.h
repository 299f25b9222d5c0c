#pragma once

#include "DenormalGuards.h"

namespace dsp
{
// A one-pole glide toward a target handed in on every step, so that no control change reaches the audio as a
// step. Covers 1 - exp(k) of a change within timeMs.
class ParameterSmoother
{
public:
    ParameterSmoother (double timeMs, double k, double startValue) noexcept;

    // Keeps the glide's length in milliseconds at the new rate.
    void setSampleRate (double newSampleRate) noexcept;
    void setTimeMs (double newTimeMs) noexcept;

    static double step (double current, double target, double coefficient) noexcept
    {
        return current != target ? dsp::guardSinglePrecision ((target - current) * coefficient + current) : current;
    }

    // Writes the next n values of the glide toward target to out[0], out[stride], ... A step that leaves the
    // value unchanged leaves it unchanged for good, so from there on the block is filled as a constant: a
    // settled smoother costs no arithmetic.
    void fill (double target, double* out, int n, int stride = 1) noexcept
    {
        double value = current;
        int i = 0;

        for (; i < n; ++i)
        {
            const double nextValue = step (value, target, coefficient);

            if (nextValue == value)
                break;

            value = nextValue;
            out[i * stride] = value;
        }

        for (; i < n; ++i)
            out[i * stride] = value;

        current = value;
    }

    // Places the smoother at a value without a glide.
    void setCurrent (double value) noexcept { current = value; }

    double getCurrent() const noexcept { return current; }
    double getCoefficient() const noexcept { return coefficient; }

private:
    void calculateCoefficient() noexcept;

    double sampleRate = 44100.0;
    double timeMs;
    double coefficient = 0.0;
    double current;
    double k;
};
} // namespace dsp
