#pragma once

#include "AmplitudeConstants.h"
#include "Decibels.h"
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

    void process (double& left, double& right) noexcept
    {
        const double magnitude = (std::abs (left) + std::abs (right)) * 0.5;
        const double reductionDb = nextReductionDb (dsp::flooredDecibels (magnitude, detectionFloor, -96.0));
        applyGain (left, right, std::pow (10.0, reductionDb / -20.0));
    }

    // process() in pieces, for a section that converts several compressors' levels in one vector call.
    double nextReductionDb (double levelDb) noexcept
    {
        return gainReduction.next (reductionFor (thresholdSmoother.next (thresholdDb), levelDb, slope));
    }

    void applyGain (double& left, double& right, double gain) noexcept
    {
        const double makeup = makeupSmoother.next (makeupGain);
        left = (left * gain) * makeup;
        right = (right * gain) * makeup;
    }

    // The pieces of process() for a section that runs a chunk through several compressors together.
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
