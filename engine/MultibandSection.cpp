/*
 * Splits a stereo chunk into four bands, compresses each band with its own compressor, sums the
 * bands again and blends the result with the section's input by a smoothed amount and a smoothed
 * bypass. process runs split, level detection, reduction following, gain and makeup, then mix, in
 * that order. Levels are measured before compress overwrites the band buffers in place, and the
 * reduction buffer is reused for the gains, so the steps cannot be reordered.
 */
#include "MultibandSection.h"

#include "EngineSettings.h"

#include <cmath>

namespace dsp
{
// Amount and bypass start at 0 and glide in with the rest of the engine.
MultibandSection::MultibandSection() noexcept
    : bandSplit (settings::crossoverLowHz, settings::crossoverMidHz, settings::crossoverHighHz)
    , bypassSmoother (settings::controlSmoothingMs, dsp::covers99Point3Percent, 0.0)
    , amountSmoother (settings::controlSmoothingMs, dsp::covers99Point3Percent, 0.0)
    , compressors{ Compressor (settings::bandCompressors[0]), Compressor (settings::bandCompressors[1]),
                   Compressor (settings::bandCompressors[2]), Compressor (settings::bandCompressors[3]) }
{
}

void MultibandSection::setSampleRate (double sampleRate) noexcept
{
    bandSplit.setSampleRate (sampleRate);
    bypassSmoother.setSampleRate (sampleRate);
    amountSmoother.setSampleRate (sampleRate);

    for (auto& compressor : compressors)
        compressor.setSampleRate (sampleRate);
}

void MultibandSection::process (const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n,
                                const VectorMath& math) noexcept
{
    // Band b of frame i lands at index 4·i + b, the layout that every later step indexes by.
    bandSplit.split (inLeft, inRight, n, bandsLeft, bandsRight, math);
    measureLevels (n, math);
    followReductions (n, math);
    compress (n, math);
    mix (inLeft, inRight, outLeft, outRight, n);
}

// Each compressor's detector: the mean magnitude of its band in both channels, in dB.
void MultibandSection::measureLevels (int n, const VectorMath& math) noexcept
{
    // The mean of both channels' magnitudes, so both channels of a band share one detector and one
    // gain; for example, 0.4 and 0.2 give 0.3.
    for (int k = 0; k < numBands * n; ++k)
        levelsDb[k] = (std::abs (bandsLeft[k]) + std::abs (bandsRight[k])) * 0.5;

    math.decibels (levelsDb, levelsDb, numBands * n, Compressor::detectionFloor, -96.0);

    // Offset by band with stride numBands, so each compressor's thresholds fill only its own slots
    // of the interleaved buffer.
    for (int band = 0; band < numBands; ++band)
        compressors[band].fillThresholdsDb (thresholdsDb + band, n, numBands);
}

// The four bands' reduction followers as four lanes of one follower kernel.
void MultibandSection::followReductions (int n, const VectorMath& math) noexcept
{
    FollowerLanes lanes;
    double slopes[numBands];

    for (int band = 0; band < numBands; ++band)
    {
        // Follower states are copied into the lanes here and stored back after the kernel; without
        // keepFrom, every chunk would restart from the old state.
        compressors[band].getReductionFollower().loadInto (lanes, band);
        slopes[band] = compressors[band].getSlope();
    }

    for (int i = 0; i < n; ++i)
    {
        for (int band = 0; band < numBands; ++band)
        {
            const int k = numBands * i + band;
            reductions[k] = Compressor::reductionFor (thresholdsDb[k], levelsDb[k], slopes[band]);
        }
    }

    math.follow4 (lanes, reductions, reductions, n, true);

    for (int band = 0; band < numBands; ++band)
        compressors[band].getReductionFollower().keepFrom (lanes, band);
}

// Every band times its gain, then its makeup.
void MultibandSection::compress (int n, const VectorMath& math) noexcept
{
    double* const gains = reductions;
    // Overwrites the dB reductions with linear gains in place; a 6 dB reduction becomes about 0.5.
    math.powersOfTen (reductions, gains, numBands * n, -20.0);

    for (int band = 0; band < numBands; ++band)
        compressors[band].fillMakeups (makeups + band, n, numBands);

    for (int k = 0; k < numBands * n; ++k)
    {
        bandsLeft[k] = (bandsLeft[k] * gains[k]) * makeups[k];
        bandsRight[k] = (bandsRight[k] * gains[k]) * makeups[k];
    }
}

// The bands summed again, mixed with the section's input by the amount, then the bypass.
void MultibandSection::mix (const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                            int n) noexcept
{
    amountSmoother.fill (amount, amounts, n);
    bypassSmoother.fill (bypass, bypasses, n);

    for (int i = 0; i < n; ++i)
    {
        const double* const l = bandsLeft + numBands * i;
        const double* const r = bandsRight + numBands * i;
        const double a = amounts[i];
        const double p = bypasses[i];
        // With amount 0.5 and bypass 0, the output is half input and half summed bands.
        const double yLeft = (1.0 - a) * inLeft[i] + a * (((l[0] + l[1]) + l[2]) + l[3]);
        const double yRight = (1.0 - a) * inRight[i] + a * (((r[0] + r[1]) + r[2]) + r[3]);
        // Bypass 1 returns the input untouched, whatever the amount.
        outLeft[i] = (1.0 - p) * yLeft + p * inLeft[i];
        outRight[i] = (1.0 - p) * yRight + p * inRight[i];
    }
}

void MultibandSection::reset() noexcept
{
    bandSplit.reset();
    // Settles both smoothers on their targets, so processing after a reset starts without a glide.
    bypassSmoother.setCurrent (bypass);
    amountSmoother.setCurrent (amount);

    for (auto& compressor : compressors)
        compressor.reset();
}
} // namespace dsp
