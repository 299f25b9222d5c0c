#pragma once

#include "AmplitudeConstants.h"
#include "Chunk.h"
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
        const double levelDb = dsp::flooredDecibels (magnitude, detectionFloor, -96.0);
        const double threshold = thresholdSmoother.next (thresholdDb);
        const double reductionDb = gainReduction.next (reductionFor (threshold, levelDb, slope));
        const double gain = std::pow (10.0, reductionDb / -20.0);
        const double makeup = makeupSmoother.next (makeupGain);

        left = (left * gain) * makeup;
        right = (right * gain) * makeup;
    }

    // process() over a chunk, in three steps so a caller can run several compressors' followers side by
    // side: measure() the detector levels and thresholds, step the reduction follower with reductionFor(),
    // then apply() the reductions.
    void measure (const double* left, const double* right, int n, const VectorMath& math) noexcept;
    const double* getLevelsDb() const noexcept { return levelsDb; }
    const double* getThresholdsDb() const noexcept { return thresholdsDb; }
    static double reductionFor (double thresholdDbNow, double levelDb, double slope) noexcept
    {
        return -std::min (0.0, (thresholdDbNow - levelDb) * slope);
    }
    double getSlope() const noexcept { return slope; }
    EnvelopeFollower& getReductionFollower() noexcept { return gainReduction; }
    void apply (double* left, double* right, const double* reductionsDb, int n, const VectorMath& math) noexcept;

    // No reduction under way; threshold and makeup settled at their settings.
    void reset() noexcept;

private:
    double ratio;
    double slope;
    double thresholdDb;
    double makeupGain;
    double detectionFloor = dsp::amp96dB;
    EnvelopeFollower gainReduction;
    ParameterSmoother makeupSmoother{ 20.0, dsp::covers99Point3Percent, 0.0 };
    ParameterSmoother thresholdSmoother{ 20.0, dsp::covers99Point3Percent, 0.0 };

    ChunkBuffer levelsDb;
    ChunkBuffer thresholdsDb;
    ChunkBuffer gains;
    ChunkBuffer makeups;
};
} // namespace dsp
