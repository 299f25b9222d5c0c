/*
 * Builds the three crossovers of the band split from their frequencies in Hz and passes each new
 * sample rate to all three.
 */
#include "BandSplit.h"

namespace oracle
{
BandSplit::BandSplit (double lowHz, double midHz, double highHz) noexcept
    : crossoverLow (lowHz)
    , crossoverMid (midHz)
    , crossoverHigh (highHz)
{
}

void BandSplit::setSampleRate (double newSampleRate) noexcept
{
    crossoverLow.setSampleRate (newSampleRate);
    crossoverMid.setSampleRate (newSampleRate);
    crossoverHigh.setSampleRate (newSampleRate);
}
} // namespace oracle
