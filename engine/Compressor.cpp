/*
 * Builds a compressor from Settings, turning the ratio into the slope 1 - 1/ratio: ratio 4 gives
 * 0.75 and ratio 1 gives 0, so no reduction. reset() settles both smoothers at their settings, and
 * setSampleRate() forwards to the follower and the smoothers.
 */
#include "Compressor.h"

namespace dsp
{
Compressor::Compressor() noexcept
    : Compressor (Settings{})
{
}

Compressor::Compressor (const Settings& settings) noexcept
    : slope (1.0 - 1.0 / settings.ratio)
    , thresholdDb (settings.thresholdDb)
    , makeupGain (settings.makeupGain)
    , gainReduction (settings.attackMs, settings.releaseMs, dsp::covers99Percent, 0.0)
{
}

void Compressor::reset() noexcept
{
    gainReduction.reset();
    thresholdSmoother.setCurrent (thresholdDb);
    makeupSmoother.setCurrent (makeupGain);
}

void Compressor::setSampleRate (double newSampleRate) noexcept
{
    gainReduction.setSampleRate (newSampleRate);
    makeupSmoother.setSampleRate (newSampleRate);
    thresholdSmoother.setSampleRate (newSampleRate);
}
} // namespace dsp
