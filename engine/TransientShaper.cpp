#include "TransientShaper.h"

#include "OnePoleTiming.h"

#include <initializer_list>

namespace dsp
{
namespace
{
constexpr double k = dsp::covers63Percent;
constexpr double smoothingMs = 25.0;
} // namespace

TransientShaper::TransientShaper() noexcept
    : TransientShaper (Settings{})
{
}

TransientShaper::TransientShaper (const Settings& settings) noexcept
    : emphasis (settings.emphasis)
    , envelopeA1 (settings.envelope1AttackMs, settings.envelope1ReleaseMs, k, 0.0)
    , envelopeA2 (settings.envelope2AttackMs, settings.envelope2ReleaseMs, k, 0.0)
    , envelopeB1 (settings.envelope1AttackMs, settings.envelope1ReleaseMs, k, 0.0)
    , envelopeB2 (settings.envelope2AttackMs, settings.envelope2ReleaseMs, k, 0.0)
    , emphasisSmoother (smoothingMs, k, 0.0)
    , amountSmoother (smoothingMs, k, 0.0)
{
}

void TransientShaper::process (double* left, double* right, const double* magnitudeA, const double* magnitudeB,
                               int n, const VectorMath& math) noexcept
{
    followEnvelopes (magnitudeA, magnitudeB, n);

    for (auto& envelope : envelopes)
        math.decibels (envelope, envelope, n, floorLinear, -96.0);

    emphasisSmoother.fill (emphasis, emphases, n);
    math.gainsFromLevelDifferences (envelopes[0], envelopes[1], emphases, gainsLeft, n);
    math.gainsFromLevelDifferences (envelopes[2], envelopes[3], emphases, gainsRight, n);
    amountSmoother.fill (amount, amounts, n);

    for (int i = 0; i < n; ++i)
    {
        const double v = amounts[i];
        left[i] = left[i] * (1.0 - v) + (gainsLeft[i] * left[i]) * v;
        right[i] = (1.0 - v) * right[i] + (gainsRight[i] * right[i]) * v;
    }
}

// The four followers side by side in one loop, so their dependency chains overlap.
void TransientShaper::followEnvelopes (const double* magnitudeA, const double* magnitudeB, int n) noexcept
{
    auto a1 = envelopeA1.stepper();
    auto a2 = envelopeA2.stepper();
    auto b1 = envelopeB1.stepper();
    auto b2 = envelopeB2.stepper();
    double* const outA1 = envelopes[0];
    double* const outA2 = envelopes[1];
    double* const outB1 = envelopes[2];
    double* const outB2 = envelopes[3];

    for (int i = 0; i < n; ++i)
    {
        outA1[i] = a1.next (magnitudeA[i]);
        outA2[i] = a2.next (magnitudeA[i]);
        outB1[i] = b1.next (magnitudeB[i]);
        outB2[i] = b2.next (magnitudeB[i]);
    }

    envelopeA1.keep (a1);
    envelopeA2.keep (a2);
    envelopeB1.keep (b1);
    envelopeB2.keep (b2);
}

void TransientShaper::reset() noexcept
{
    for (auto* envelope : { &envelopeA1, &envelopeA2, &envelopeB1, &envelopeB2 })
        envelope->reset();

    emphasisSmoother.setCurrent (emphasis);
    amountSmoother.setCurrent (amount);
}

void TransientShaper::setSampleRate (double newSampleRate) noexcept
{
    envelopeA1.setSampleRate (newSampleRate);
    envelopeA2.setSampleRate (newSampleRate);
    envelopeB1.setSampleRate (newSampleRate);
    envelopeB2.setSampleRate (newSampleRate);
    emphasisSmoother.setSampleRate (newSampleRate);
    amountSmoother.setSampleRate (newSampleRate);
}
} // namespace dsp
