/*
 * Builds the band compressor from its settings and passes rate changes to its gain-reduction
 * follower and both smoothers.
 */
#include "Compressor.h"

namespace oracle
{
// With the default ratio of 1, the factor (1 - 1/ratio) in process is zero, so this compressor
// never reduces gain.
Compressor::Compressor() noexcept
    : Compressor (Settings{})
{
}

Compressor::Compressor (const Settings& settings) noexcept
    : ratio (settings.ratio)
    , thresholdDb (settings.thresholdDb)
    , makeupGain (settings.makeupGain)
    , gainReduction (settings.attackMs, settings.releaseMs, oracle::covers99Percent, 0.0)
{
}

void Compressor::setSampleRate (double newSampleRate) noexcept
{
    gainReduction.setSampleRate (newSampleRate);
    makeupSmoother.setSampleRate (newSampleRate);
    thresholdSmoother.setSampleRate (newSampleRate);
}
} // namespace oracle
