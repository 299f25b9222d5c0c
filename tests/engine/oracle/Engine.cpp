/*
 * Runs each stereo frame through the engine. The frame is sanitised, then transient-shaped by two
 * shapers keyed from band-limited sidechains, then split into four compressed bands. It is blended
 * back by multiband amount and bypass, parallel-compressed, scaled by gain, crossfaded with the
 * sanitised input by power, and metered. Setters only store targets, and each smoother advances
 * every frame toward its target. init passes the host rate to every time-based part.
 */
#include "Engine.h"

#include "EngineSettings.h"
#include "InputSanitiser.h"
#include "OnePoleTiming.h"

namespace oracle
{
namespace
{
namespace settings = oracle::settings;

// Every control smoother shares the 20 ms time and the constant that covers 99.3 % of a step; only
// the start value differs.
ParameterSmoother controlSmoother (double startValue) noexcept
{
    return { settings::controlSmoothingMs, oracle::covers99Point3Percent, startValue };
}

// Keeps the channel index inside the two-element meter arrays.
bool isStereoChannel (int channel) noexcept
{
    return channel == 0 || channel == 1;
}
} // namespace

// The section smoothers start at 0 and power and gain at 1, so the output rises from silence over the first
// 20 ms instead of starting with a click.
Engine::Engine() noexcept
    : sidechainCrossfeed (settings::sidechainCrossfeed)
    , transientsBypassSmoother (controlSmoother (0.0))
    , sidechainCrossfeedSmoother (controlSmoother (0.0))
    , onsetShaper (settings::onsetShaper)
    , tailShaper (settings::tailShaper)
    , bandSplit (settings::crossoverLowHz, settings::crossoverMidHz, settings::crossoverHighHz)
    , multibandBypassSmoother (controlSmoother (0.0))
    , multibandAmountSmoother (controlSmoother (0.0))
    , bandCompressors{ Compressor (settings::bandCompressors[0]), Compressor (settings::bandCompressors[1]),
                       Compressor (settings::bandCompressors[2]), Compressor (settings::bandCompressors[3]) }
    , parallelCompressor (settings::parallelCompressor)
    , powerSmoother (controlSmoother (1.0))
    , gainSmoother (controlSmoother (1.0))
{
    // A and B are separate instances because each detector chain needs its own recursive filter
    // state; sharing one would mix the two detector signals.
    for (auto* highPass : { &sidechainHighPassA, &sidechainHighPassB })
    {
        highPass->setFrequency (settings::sidechainHighPassHz);
        highPass->setQ (settings::sidechainQ);
        highPass->calculateCoefficients();
    }

    for (auto* lowPass : { &sidechainLowPassA, &sidechainLowPassB })
    {
        lowPass->setFrequency (settings::sidechainLowPassHz);
        lowPass->setQ (settings::sidechainQ);
        lowPass->calculateCoefficients();
    }
}

void Engine::init (double sampleRate) noexcept
{
    // Each smoother keeps its 20 ms glide at the new rate.
    for (auto* smoother : { &transientsBypassSmoother, &sidechainCrossfeedSmoother, &multibandBypassSmoother,
                            &multibandAmountSmoother, &powerSmoother, &gainSmoother })
        smoother->setSampleRate (sampleRate);

    onsetShaper.setSampleRate (sampleRate);
    tailShaper.setSampleRate (sampleRate);
    sidechainHighPassA.setSampleRate (sampleRate);
    sidechainHighPassB.setSampleRate (sampleRate);
    sidechainLowPassA.setSampleRate (sampleRate);
    sidechainLowPassB.setSampleRate (sampleRate);
    bandSplit.setSampleRate (sampleRate);

    for (auto& compressor : bandCompressors)
        compressor.setSampleRate (sampleRate);

    parallelCompressor.setSampleRate (sampleRate);

    for (int channel = 0; channel < 2; ++channel)
    {
        levelMeters[channel].setSampleRate (sampleRate);
        clipDetectors[channel].init (sampleRate);
        maxValueDetectors[channel].init (sampleRate);
    }
}

// One share drives both shapers, which lets getTargets read the amount back from onsetShaper
// alone.
void Engine::setTransientsAmount (double share) noexcept
{
    onsetShaper.setAmount (share);
    tailShaper.setAmount (share);
}

void Engine::process (double& left, double& right) noexcept
{
    // The input is sanitised before the dry copy is taken, so the final power crossfade also mixes
    // only finite, clamped input.
    oracle::sanitiseFrame (left, right);
    const Frame input{ left, right };

    const Frame x = shapeTransients (input);
    const Frame compressed = compressBands (x);

    // Amount a blends dry x with the compressed bands. For example, a = 0.25 with x at 1.0 and
    // compressed at 0.6 gives 0.75 + 0.15 = 0.9.
    const double a = multibandAmountSmoother.next (multibandAmount);
    const double yLeft = (1.0 - a) * x.left + a * compressed.left;
    const double yRight = (1.0 - a) * x.right + a * compressed.right;

    // Bypass p pulls the result back to x, so p = 1 yields x whatever the amount. compressBands
    // has still run, which keeps the band compressors warm.
    const double p = multibandBypassSmoother.next (multibandBypass);
    double vLeft = (1.0 - p) * yLeft + p * x.left;
    double vRight = (1.0 - p) * yRight + p * x.right;

    parallelCompressor.process (vLeft, vRight);

    const double g = gainSmoother.next (gain);
    vLeft = vLeft * g;
    vRight = vRight * g;

    // With w = 1 only the processed chain is heard, and with w = 0 only the sanitised input.
    // Output gain reaches only the processed side.
    const double w = powerSmoother.next (power);
    const Frame output{ vLeft * w + input.left * (1.0 - w), vRight * w + input.right * (1.0 - w) };

    left = output.left;
    right = output.right;
    // Meters read the final output, after the power crossfade.
    meter (output);
}

Engine::Frame Engine::shapeTransients (Frame input) noexcept
{
    // The crossfeed smoother starts at 0, so the detectors first hear their own channel and reach
    // 0.74 of the opposite one over 20 ms. Once settled, detector A is 0.74 right plus 0.26 left.
    const double c = sidechainCrossfeedSmoother.next (sidechainCrossfeed);
    const double detectorA =
        sidechainLowPassA.processSample (sidechainHighPassA.processSample (c * input.right + (1.0 - c) * input.left));
    const double detectorB =
        sidechainLowPassB.processSample (sidechainHighPassB.processSample (c * input.left + (1.0 - c) * input.right));

    // Both shapers work on one copy in turn, so the tail shaper sees the onset shaper's output,
    // while both detectors come from the unshaped input.
    Frame shaped = input;
    onsetShaper.process (shaped.left, shaped.right, detectorA, detectorB);
    tailShaper.process (shaped.left, shaped.right, detectorA, detectorB);

    // With b = 1 the input passes unshaped, but the shapers and sidechain filters have still
    // advanced.
    const double b = transientsBypassSmoother.next (transientsBypass);
    return { (1.0 - b) * shaped.left + b * input.left, (1.0 - b) * shaped.right + b * input.right };
}

Engine::Frame Engine::compressBands (Frame input) noexcept
{
    auto bandsLeft = bandSplit.split (input.left, 0);
    auto bandsRight = bandSplit.split (input.right, 1);

    // Each band has its own compressor, which links left and right of that band only.
    for (int band = 0; band < BandSplit::numBands; ++band)
        bandCompressors[band].process (bandsLeft[band], bandsRight[band]);

    // The bands are summed back per channel after compression.
    return { BandSplit::sum (bandsLeft), BandSplit::sum (bandsRight) };
}

void Engine::meter (Frame output) noexcept
{
    levelMeters[0].addSample (output.left);
    levelMeters[1].addSample (output.right);
    clipDetectors[0].addSample (output.left);
    clipDetectors[1].addSample (output.right);
    maxValueDetectors[0].addSample (output.left);
    maxValueDetectors[1].addSample (output.right);
}

float Engine::getNormalizedMeterValue (int channel) const noexcept
{
    return isStereoChannel (channel) ? static_cast<float> (levelMeters[channel].getNormalizedValue()) : 0.0f;
}

bool Engine::getChannelIsClipped (int channel) const noexcept
{
    return isStereoChannel (channel) && clipDetectors[channel].isClipped();
}

float Engine::getMaxValue (int channel) const noexcept
{
    return isStereoChannel (channel) ? static_cast<float> (maxValueDetectors[channel].getMaxValueDb()) : 0.0f;
}

// These are the stored targets, not smoothed values. Parallel amount and bypass come from the
// parallel compressor's own getters.
Engine::Targets Engine::getTargets() const noexcept
{
    return { power,
             onsetShaper.getAmount(),
             transientsBypass,
             multibandAmount,
             multibandBypass,
             parallelCompressor.getAmount(),
             parallelCompressor.getBypass(),
             gain };
}
} // namespace oracle
