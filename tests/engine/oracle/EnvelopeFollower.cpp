/*
 * Computes the follower's attack and release coefficients, and recomputes both whenever the rate
 * or either time changes, so next never uses a stale coefficient.
 */
#include "EnvelopeFollower.h"

#include <cmath>

namespace oracle
{
EnvelopeFollower::EnvelopeFollower (double initialAttackMs, double initialReleaseMs, double exponent,
                                    double startValue) noexcept
    : attackMs (initialAttackMs)
    , releaseMs (initialReleaseMs)
    , current (startValue)
    , k (exponent)
{
    calculateCoefficients();
}

void EnvelopeFollower::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    calculateCoefficients();
}

void EnvelopeFollower::setAttackMs (double newAttackMs) noexcept
{
    attackMs = newAttackMs;
    calculateCoefficients();
}

void EnvelopeFollower::setReleaseMs (double newReleaseMs) noexcept
{
    releaseMs = newReleaseMs;
    calculateCoefficients();
}

double EnvelopeFollower::coefficientFor (double timeMs) const noexcept
{
    // A zero time gives coefficient 1, a jump straight to the target, and avoids dividing by zero.
    if (timeMs == 0.0)
        return 1.0;

    // With k = -4.605, 10 ms at 44100 Hz gives 1 - exp(-4.605 / 441) ≈ 0.0104 per sample.
    return 1.0 - std::exp (k / ((timeMs * 0.001) * sampleRate));
}

void EnvelopeFollower::calculateCoefficients() noexcept
{
    attackCoefficient = coefficientFor (attackMs);
    releaseCoefficient = coefficientFor (releaseMs);
}
} // namespace oracle
