#pragma once

#include "AmplitudeConstants.h"
#include "Chunk.h"
#include "EnvelopeFollower.h"
#include "OnePoleTiming.h"
#include "ParameterSmoother.h"

#include <algorithm>
#include <cmath>

namespace dsp
{
// A soft-knee compressor on the RMS level, linked across both channels, that also carries its section's mix
// of dry and compressed signal, output level and bypass.
class ParallelCompressor
{
public:
    struct Settings
    {
        double ratio = 1.0;
        double thresholdDb = 0.0;
        double kneeDb = 0.0;
        double rmsTimeMs = 30.0;
        double attackMs = 0.0;
        double releaseMs = 0.0;
        double level = 1.0;
    };

    ParallelCompressor() noexcept;
    explicit ParallelCompressor (const Settings& settings) noexcept;

    // Keeps every time constant its length in milliseconds.
    void setSampleRate (double newSampleRate) noexcept;

    // Share of the compressed signal in the mix, 0 to 1.
    void setAmount (double newAmount) noexcept { amount = newAmount; }

    // 1 passes the input, 0 the section's mix.
    void setBypass (double newBypass) noexcept { bypass = newBypass; }
    double getAmount() const noexcept { return amount; }
    double getBypass() const noexcept { return bypass; }

    // Compresses a chunk in place.
    void process (double* left, double* right, int n, const VectorMath& math) noexcept;

    // Detector and reduction back to silence; bypass, level and amount settled at their targets.
    void reset() noexcept;

private:
    void measureRms (const double* left, const double* right, int n) noexcept;
    void followReduction (int n) noexcept;

    // Negative by the gain reduction wanted, in dB. Inside the knee a parabola that starts flat at its lower
    // edge and meets the straight line at its upper edge.
    double overThreshold (double levelDb) const noexcept
    {
        const double slope = 1.0 - 1.0 / ratio;

        if (kneeDb > 0.0 && kneeLowDb < levelDb && levelDb < kneeHighDb)
            return (slope * (((levelDb - kneeLowDb) / kneeDb) * 0.5)) * (kneeLowDb - levelDb);

        return (thresholdDb - levelDb) * slope;
    }

    double ratio;
    double thresholdDb;
    double kneeDb;
    double kneeLowDb;
    double kneeHighDb;
    double level;
    double amount = 1.0;
    double bypass = 0.0;
    double detectionFloor = dsp::amp96dB;
    EnvelopeFollower gainReduction;
    ParameterSmoother rmsAverager;
    ParameterSmoother bypassSmoother{ 20.0, dsp::covers99Point3Percent, 0.0 };
    ParameterSmoother levelSmoother{ 20.0, dsp::covers99Point3Percent, 0.0 };
    ParameterSmoother amountSmoother{ 20.0, dsp::covers99Point3Percent, 0.0 };

    // RMS levels, then levels in dB in place, then gains in place.
    ChunkBuffer levels;
    ChunkBuffer reductionsDb;
    ChunkBuffer amounts;
    ChunkBuffer levelGains;
    ChunkBuffer bypasses;
};
} // namespace dsp
