#include "Compressor.h"

namespace dsp
{
Compressor::Compressor() noexcept
    : Compressor (Settings{})
{
}

Compressor::Compressor (const Settings& settings) noexcept
    : ratio (settings.ratio)
    , slope (1.0 - 1.0 / settings.ratio)
    , thresholdDb (settings.thresholdDb)
    , makeupGain (settings.makeupGain)
    , gainReduction (settings.attackMs, settings.releaseMs, dsp::covers99Percent, 0.0)
{
}

void Compressor::measure (const double* left, const double* right, int n, const VectorMath& math) noexcept
{
    double* const magnitudes = gains;

    for (int i = 0; i < n; ++i)
        magnitudes[i] = (std::abs (left[i]) + std::abs (right[i])) * 0.5;

    math.decibels (magnitudes, levelsDb, n, detectionFloor, -96.0);
    thresholdSmoother.fill (thresholdDb, thresholdsDb, n);
}

void Compressor::apply (double* left, double* right, const double* reductionsDb, int n,
                        const VectorMath& math) noexcept
{
    math.gainsFromReductions (reductionsDb, gains, n);
    makeupSmoother.fill (makeupGain, makeups, n);

    for (int i = 0; i < n; ++i)
    {
        left[i] = (left[i] * gains[i]) * makeups[i];
        right[i] = (right[i] * gains[i]) * makeups[i];
    }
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
