#include "TransientSection.h"

#include "EngineSettings.h"

#include <cmath>
#include <initializer_list>

namespace dsp
{
namespace settings = dsp::settings;

// Bypass and cross-feed start at 0 and glide in with the rest of the engine.
TransientSection::TransientSection() noexcept
    : crossfeed (settings::sidechainCrossfeed)
    , bypassSmoother (settings::controlSmoothingMs, dsp::covers99Point3Percent, 0.0)
    , crossfeedSmoother (settings::controlSmoothingMs, dsp::covers99Point3Percent, 0.0)
    , onsetShaper (settings::onsetShaper)
    , tailShaper (settings::tailShaper)
{
    for (auto* highPass : { &highPassA, &highPassB })
    {
        highPass->setFrequency (settings::sidechainHighPassHz);
        highPass->setQ (settings::sidechainQ);
        highPass->calculateCoefficients();
    }

    for (auto* lowPass : { &lowPassA, &lowPassB })
    {
        lowPass->setFrequency (settings::sidechainLowPassHz);
        lowPass->setQ (settings::sidechainQ);
        lowPass->calculateCoefficients();
    }
}

void TransientSection::setSampleRate (double sampleRate) noexcept
{
    bypassSmoother.setSampleRate (sampleRate);
    crossfeedSmoother.setSampleRate (sampleRate);
    onsetShaper.setSampleRate (sampleRate);
    tailShaper.setSampleRate (sampleRate);
    highPassA.setSampleRate (sampleRate);
    highPassB.setSampleRate (sampleRate);
    lowPassA.setSampleRate (sampleRate);
    lowPassB.setSampleRate (sampleRate);
}

void TransientSection::setAmount (double share) noexcept
{
    onsetShaper.setAmount (share);
    tailShaper.setAmount (share);
}

void TransientSection::process (const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                                int n, const VectorMath& math) noexcept
{
    detect (inLeft, inRight, n);

    for (int i = 0; i < n; ++i)
    {
        outLeft[i] = inLeft[i];
        outRight[i] = inRight[i];
    }

    onsetShaper.process (outLeft, outRight, magnitudesA, magnitudesB, n, math);
    tailShaper.process (outLeft, outRight, magnitudesA, magnitudesB, n, math);
    bypassSmoother.fill (bypass, bypasses, n);

    for (int i = 0; i < n; ++i)
    {
        const double b = bypasses[i];
        outLeft[i] = (1.0 - b) * outLeft[i] + b * inLeft[i];
        outRight[i] = (1.0 - b) * outRight[i] + b * inRight[i];
    }
}

void TransientSection::processFrame (double& left, double& right) noexcept
{
    const double inLeft = left;
    const double inRight = right;
    const double c = crossfeedSmoother.next (crossfeed);
    const double detectorA = lowPassA.processSample (highPassA.processSample (c * inRight + (1.0 - c) * inLeft));
    const double detectorB = lowPassB.processSample (highPassB.processSample (c * inLeft + (1.0 - c) * inRight));

    onsetShaper.process (left, right, detectorA, detectorB);
    tailShaper.process (left, right, detectorA, detectorB);

    const double b = bypassSmoother.next (bypass);
    left = (1.0 - b) * left + b * inLeft;
    right = (1.0 - b) * right + b * inRight;
}

// Both detectors' filter pairs in one loop on local copies, so the four recursions overlap.
void TransientSection::detect (const double* inLeft, const double* inRight, int n) noexcept
{
    crossfeedSmoother.fill (crossfeed, crossfeeds, n);

    const BiquadCoefficients highPass = highPassA.getCoefficients();
    const BiquadCoefficients lowPass = lowPassA.getCoefficients();
    BiquadMemory highA = highPassA.getMemory();
    BiquadMemory highB = highPassB.getMemory();
    BiquadMemory lowA = lowPassA.getMemory();
    BiquadMemory lowB = lowPassB.getMemory();
    constexpr auto guard = &dsp::guardSinglePrecision;

    for (int i = 0; i < n; ++i)
    {
        const double c = crossfeeds[i];
        const double a = c * inRight[i] + (1.0 - c) * inLeft[i];
        const double b = c * inLeft[i] + (1.0 - c) * inRight[i];
        magnitudesA[i] = std::abs (lowA.next<guard> (lowPass, highA.next<guard> (highPass, a)));
        magnitudesB[i] = std::abs (lowB.next<guard> (lowPass, highB.next<guard> (highPass, b)));
    }

    highPassA.setMemory (highA);
    highPassB.setMemory (highB);
    lowPassA.setMemory (lowA);
    lowPassB.setMemory (lowB);
}

void TransientSection::reset() noexcept
{
    bypassSmoother.setCurrent (bypass);
    crossfeedSmoother.setCurrent (crossfeed);
    onsetShaper.reset();
    tailShaper.reset();

    for (auto* filter : std::initializer_list<FilterBaseMono*>{ &highPassA, &highPassB, &lowPassA, &lowPassB })
        filter->reset();
}
} // namespace dsp
