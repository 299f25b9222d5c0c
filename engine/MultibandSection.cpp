#include "MultibandSection.h"

#include "EngineSettings.h"

namespace dsp
{
namespace settings = dsp::settings;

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

void MultibandSection::process (const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                                int n, const VectorMath& math) noexcept
{
    bandSplit.split (inLeft, inRight, n, bandsLeft, bandsRight);

    for (int band = 0; band < BandSplit::numBands; ++band)
        compressors[band].measure (bandsLeft[band], bandsRight[band], n, math);

    followReductions (n);

    for (int band = 0; band < BandSplit::numBands; ++band)
        compressors[band].apply (bandsLeft[band], bandsRight[band], reductionsDb[band], n, math);

    amountSmoother.fill (amount, amounts, n);
    bypassSmoother.fill (bypass, bypasses, n);

    for (int i = 0; i < n; ++i)
    {
        const double compressedLeft = ((bandsLeft[0][i] + bandsLeft[1][i]) + bandsLeft[2][i]) + bandsLeft[3][i];
        const double compressedRight =
            ((bandsRight[0][i] + bandsRight[1][i]) + bandsRight[2][i]) + bandsRight[3][i];
        const double a = amounts[i];
        const double p = bypasses[i];
        const double yLeft = (1.0 - a) * inLeft[i] + a * compressedLeft;
        const double yRight = (1.0 - a) * inRight[i] + a * compressedRight;
        outLeft[i] = (1.0 - p) * yLeft + p * inLeft[i];
        outRight[i] = (1.0 - p) * yRight + p * inRight[i];
    }
}

void MultibandSection::processFrame (double& left, double& right) noexcept
{
    auto bandsL = bandSplit.split (left, 0);
    auto bandsR = bandSplit.split (right, 1);

    for (int band = 0; band < BandSplit::numBands; ++band)
        compressors[band].process (bandsL[band], bandsR[band]);

    const double a = amountSmoother.next (amount);
    const double yLeft = (1.0 - a) * left + a * BandSplit::sum (bandsL);
    const double yRight = (1.0 - a) * right + a * BandSplit::sum (bandsR);

    const double p = bypassSmoother.next (bypass);
    left = (1.0 - p) * yLeft + p * left;
    right = (1.0 - p) * yRight + p * right;
}

// The four bands' reduction followers side by side in one loop, so their dependency chains overlap.
void MultibandSection::followReductions (int n) noexcept
{
    constexpr int numBands = BandSplit::numBands;
    EnvelopeFollower::Stepper followers[numBands];
    const double* levels[numBands];
    const double* thresholds[numBands];
    double slopes[numBands];

    for (int band = 0; band < numBands; ++band)
    {
        followers[band] = compressors[band].getReductionFollower().stepper();
        levels[band] = compressors[band].getLevelsDb();
        thresholds[band] = compressors[band].getThresholdsDb();
        slopes[band] = compressors[band].getSlope();
    }

    for (int i = 0; i < n; ++i)
        for (int band = 0; band < numBands; ++band)
            reductionsDb[band][i] =
                followers[band].next (Compressor::reductionFor (thresholds[band][i], levels[band][i], slopes[band]));

    for (int band = 0; band < numBands; ++band)
        compressors[band].getReductionFollower().keep (followers[band]);
}

void MultibandSection::reset() noexcept
{
    bandSplit.reset();
    bypassSmoother.setCurrent (bypass);
    amountSmoother.setCurrent (amount);

    for (auto& compressor : compressors)
        compressor.reset();
}
} // namespace dsp
