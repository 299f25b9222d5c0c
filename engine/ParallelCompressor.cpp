/*
 * Compresses a stereo chunk in place from one RMS level shared by both channels, then blends dry
 * and compressed signal, applies the output level and cross-fades with the bypass. process
 * measures RMS, converts it to dB, follows the gain reduction, and turns the reductions into
 * linear gains written over the levels buffer, which is no longer needed by then.
 */
#include "ParallelCompressor.h"

namespace dsp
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
    , gainReduction (settings.attackMs, settings.releaseMs, dsp::covers99Percent, 0.0)
    , rmsAverager (settings.rmsTimeMs, dsp::covers63Percent, 0.0)
{
}

void ParallelCompressor::process (double* left, double* right, int n, const VectorMath& math) noexcept
{
    measureRms (left, right, n);
    math.decibels (levels, levels, n, detectionFloor, -96.0);
    followReduction (n);
    double* const gains = levels;
    math.powersOfTen (reductionsDb, gains, n, -20.0);

    amountSmoother.fill (amount, amounts, n);
    levelSmoother.fill (level, levelGains, n);
    bypassSmoother.fill (bypass, bypasses, n);

    for (int i = 0; i < n; ++i)
    {
        const double q = amounts[i];
        const double v = levelGains[i];
        const double b = bypasses[i];
        const double inLeft = left[i];
        const double inRight = right[i];
        // Amount blends dry and compressed signal, level scales both, and bypass 1 returns the
        // input untouched.
        const double mixLeft = (inLeft * (1.0 - q) + (inLeft * gains[i]) * q) * v;
        const double mixRight = (inRight * (1.0 - q) + (inRight * gains[i]) * q) * v;
        left[i] = inLeft * b + mixLeft * (1.0 - b);
        right[i] = inRight * b + mixRight * (1.0 - b);
    }
}

void ParallelCompressor::measureRms (const double* left, const double* right, int n) noexcept
{
    double meanSquare = rmsAverager.getCurrent();
    const double coefficient = rmsAverager.getCoefficient();

    for (int i = 0; i < n; ++i)
    {
        // Squares the channels' mean magnitude and averages it with the one-pole step; 0.5 and 0.3
        // give 0.4, which squares to 0.16.
        const double magnitude = (std::abs (left[i]) + std::abs (right[i])) * 0.5;
        meanSquare = ParameterSmoother::step (meanSquare, magnitude * magnitude, coefficient);
        levels[i] = meanSquare;
    }

    rmsAverager.setCurrent (meanSquare);

    // Square roots come after the loop, so the averager keeps running on mean squares.
    for (int i = 0; i < n; ++i)
        levels[i] = std::sqrt (levels[i]);
}

void ParallelCompressor::followReduction (int n) noexcept
{
    auto follower = gainReduction.stepper();

    for (int i = 0; i < n; ++i)
        reductionsDb[i] = follower.next (-std::min (0.0, overThreshold (levels[i])));

    gainReduction.keep (follower);
}

void ParallelCompressor::reset() noexcept
{
    gainReduction.reset();
    rmsAverager.setCurrent (0.0);
    bypassSmoother.setCurrent (bypass);
    levelSmoother.setCurrent (level);
    amountSmoother.setCurrent (amount);
}

void ParallelCompressor::setSampleRate (double newSampleRate) noexcept
{
    gainReduction.setSampleRate (newSampleRate);
    rmsAverager.setSampleRate (newSampleRate);
    bypassSmoother.setSampleRate (newSampleRate);
    levelSmoother.setSampleRate (newSampleRate);
    amountSmoother.setSampleRate (newSampleRate);
}
} // namespace dsp
