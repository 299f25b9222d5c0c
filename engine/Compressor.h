#pragma once

#include "AmplitudeConstants.h"
#include "EnvelopeFollower.h"
#include "OnePoleTiming.h"
#include "ParameterSmoother.h"

#include <algorithm>
#include <cmath>

namespace dsp
{
// A hard-knee compressor linked across both channels by the mean of their magnitudes. The detector sees every
// sample as it is; the gain reduction, in decibels, is what gets smoothed.
class Compressor
{
public:
    struct Settings
    {
        double ratio = 1.0;
        double thresholdDb = 0.0;
        double attackMs = 0.0;
        double releaseMs = 0.0;
        double makeupGain = 1.0;
    };

    Compressor() noexcept;
    explicit Compressor (const Settings& settings) noexcept;

    // Keeps every time constant its length in milliseconds.
    void setSampleRate (double newSampleRate) noexcept;

    // The compressor's steps for a section that runs a chunk through several compressors together: the
    // detector's level in dB is converted by the section, in one vector call for all bands.
    // Levels at or below the detection floor read -96 dB.
    static constexpr double detectionFloor = dsp::amp96dB;
    void fillThresholdsDb (double* out, int n, int stride) noexcept
    {
        thresholdSmoother.fill (thresholdDb, out, n, stride);
    }
    void fillMakeups (double* out, int n, int stride) noexcept { makeupSmoother.fill (makeupGain, out, n, stride); }
    static double reductionFor (double thresholdDbNow, double levelDb, double slope) noexcept
    {
        return -std::min (0.0, (thresholdDbNow - levelDb) * slope);
    }
    double getSlope() const noexcept { return slope; }
    EnvelopeFollower& getReductionFollower() noexcept { return gainReduction; }

    // No reduction under way; threshold and makeup settled at their settings.
    void reset() noexcept;

private:
    double slope;
    double thresholdDb;
    double makeupGain;
    EnvelopeFollower gainReduction;
    ParameterSmoother makeupSmoother{ 20.0, dsp::covers99Point3Percent, 0.0 };
    ParameterSmoother thresholdSmoother{ 20.0, dsp::covers99Point3Percent, 0.0 };
};
} // namespace dsp
