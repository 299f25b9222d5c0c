#pragma once

#include "Biquad.h"
#include "DenormalGuards.h"

namespace dsp
{
// A two-channel low-pass with one set of coefficients and one memory per channel. Every change of frequency
// or rate recomputes at once.
class FilterLowPassStereo
{
public:
    explicit FilterLowPassStereo (double initialFrequency) noexcept;

    void setFrequency (double newFrequency) noexcept;
    void setSampleRate (double newSampleRate) noexcept;

    const BiquadCoefficients& getCoefficients() const noexcept { return coefficients; }

    // For block loops that run several filters side by side on local copies.
    BiquadMemory getMemory (int channel) const noexcept { return memories[channel]; }
    void setMemory (int channel, const BiquadMemory& memory) noexcept { memories[channel] = memory; }
    void reset() noexcept { memories[0] = memories[1] = {}; }

private:
    // sqrt(1/2)
    static constexpr double q = 0.7071067811865476;

    void calculateCoefficients() noexcept;

    double sampleRate = 44100.0;
    double frequency;
    BiquadCoefficients coefficients;
    BiquadMemory memories[2];
};
} // namespace dsp
