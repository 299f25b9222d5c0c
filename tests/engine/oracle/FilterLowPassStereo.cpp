/*
 * Keeps the low-pass coefficients in step with frequency and sample rate: each setter stores its
 * value and then recomputes through makeLowPassCoefficients.
 */
#include "FilterLowPassStereo.h"

namespace oracle
{
FilterLowPassStereo::FilterLowPassStereo (double initialFrequency) noexcept
    : frequency (initialFrequency)
{
    calculateCoefficients();
}

void FilterLowPassStereo::setFrequency (double newFrequency) noexcept
{
    frequency = newFrequency;
    calculateCoefficients();
}

void FilterLowPassStereo::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    calculateCoefficients();
}

void FilterLowPassStereo::calculateCoefficients() noexcept
{
    // The q member is never changed here, so only frequency and rate alter the coefficients.
    coefficients = makeLowPassCoefficients (frequency, q, sampleRate);
}
} // namespace oracle
