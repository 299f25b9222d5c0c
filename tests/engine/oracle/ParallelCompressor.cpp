/*
 * Builds the parallel compressor from its settings and passes rate changes to its follower, RMS
 * averager and three smoothers.
 */
#include "ParallelCompressor.h"

namespace oracle
{
ParallelCompressor::ParallelCompressor() noexcept
    : ParallelCompressor (Settings{})
{
}

ParallelCompressor::ParallelCompressor (const Settings& settings) noexcept
    : ratio (settings.ratio)
    , thresholdDb (settings.thresholdDb)
    , kneeDb (settings.kneeDb)
    , kneeLowDb (settings.thresholdDb - settings.kneeDb / 2.0)
    , kneeHighDb (settings.thresholdDb + settings.kneeDb / 2.0)
    , level (settings.level)
    , gainReduction (settings.attackMs, settings.releaseMs, oracle::covers99Percent, 0.0)
    , rmsAverager (settings.rmsTimeMs, oracle::covers63Percent, 0.0)
{
}

void ParallelCompressor::setSampleRate (double newSampleRate) noexcept
{
    gainReduction.setSampleRate (newSampleRate);
    rmsAverager.setSampleRate (newSampleRate);
    bypassSmoother.setSampleRate (newSampleRate);
    levelSmoother.setSampleRate (newSampleRate);
    amountSmoother.setSampleRate (newSampleRate);
}
} // namespace oracle
