#pragma once

#include "EnvelopeFollower.h"
#include "ParameterSmoother.h"

namespace dsp
{
// Changes the level of each channel by the difference, in dB, between two envelopes of a detector signal,
// times an emphasis. Detector A drives the left channel, detector B the right; the amount cross-fades between
// the untouched and the shaped frame.
class TransientShaper
{
public:
    // Envelope 1 and envelope 2 are the pair compared: a positive emphasis raises the level where envelope 1
    // lies above envelope 2.
    struct Settings
    {
        double emphasis = 0.0;
        double envelope1AttackMs = 0.0;
        double envelope1ReleaseMs = 100.0;
        double envelope2AttackMs = 10.0;
        double envelope2ReleaseMs = 100.0;
    };

    TransientShaper() noexcept;
    explicit TransientShaper (const Settings& settings) noexcept;

    // Keeps every time constant its length in milliseconds.
    void setSampleRate (double newSampleRate) noexcept;

    // Share of the shaped signal, 0 to 1.
    void setAmount (double newAmount) noexcept { amount = newAmount; }
    double getAmount() const noexcept { return amount; }

    // -96 dB rounded to single precision: the shaper's floor has always been this value, a hair below
    // dsp::amp96dB. Envelopes at or below it read -96 dB.
    static constexpr double floorLinear = 1.5848931070649996e-05;

    // The shaper's steps for a section that runs a chunk through several shapers together.
    // The envelopes as four lanes from firstLane on, in the order A1, A2, B1, B2, on |detectorA| and
    // |detectorB|:
    void loadInto (FollowerLanes& lanes, int firstLane) const noexcept;
    void keepFrom (const FollowerLanes& lanes, int firstLane) noexcept;
    void fillEmphases (double* out, int n) noexcept { emphasisSmoother.fill (emphasis, out, n); }
    void fillAmounts (double* out, int n) noexcept { amountSmoother.fill (amount, out, n); }

    // Envelopes back to silence; the emphasis and amount settled at their targets.
    void reset() noexcept;

private:
    double emphasis;
    double amount = 1.0;
    EnvelopeFollower envelopeA1;
    EnvelopeFollower envelopeA2;
    EnvelopeFollower envelopeB1;
    EnvelopeFollower envelopeB2;
    ParameterSmoother emphasisSmoother;
    ParameterSmoother amountSmoother;
};
} // namespace dsp
