/*
 * Shapes transients in a stereo chunk: two band-limited detector signals, each a cross-fed mix of
 * the channels, feed an onset shaper and then a tail shaper, whose gains scale the left and right
 * channels in turn, followed by a smoothed bypass. process runs detect, followEnvelopes,
 * computeGains and shape in that order. Each step leaves its result in the member buffers that the
 * next step reads, and the envelope and gain buffers are reused in place for dB values and
 * exponents.
 */
#include "TransientSection.h"

#include "EngineSettings.h"

#include <cmath>
#include <initializer_list>

namespace dsp
{
// Bypass and cross-feed start at 0 and glide in with the rest of the engine.
TransientSection::TransientSection() noexcept
    : crossfeed (settings::sidechainCrossfeed)
    , bypassSmoother (settings::controlSmoothingMs, dsp::covers99Point3Percent, 0.0)
    , crossfeedSmoother (settings::controlSmoothingMs, dsp::covers99Point3Percent, 0.0)
    , onsetShaper (settings::onsetShaper)
    , tailShaper (settings::tailShaper)
{
    // Both detectors' filters get the same settings, which lets detect use A's coefficients for B
    // as well.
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
    // One share drives both shapers; getAmount reads it back from the onset shaper.
    onsetShaper.setAmount (share);
    tailShaper.setAmount (share);
}

void TransientSection::process (const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n,
                                const VectorMath& math) noexcept
{
    detect (inLeft, inRight, n);
    followEnvelopes (n, math);
    computeGains (n, math);
    shape (inLeft, inRight, outLeft, outRight, n);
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
        // Cross-fed detector inputs: a cross-feed of 0.25 gives a = 0.75·L + 0.25·R and b = 0.75·R
        // + 0.25·L.
        const double a = c * inRight[i] + (1.0 - c) * inLeft[i];
        const double b = c * inLeft[i] + (1.0 - c) * inRight[i];
        // High-pass, then low-pass, with the guard applied at each filter step.
        magnitudesA[i] = std::abs (lowA.next<guard> (lowPass, highA.next<guard> (highPass, a)));
        magnitudesB[i] = std::abs (lowB.next<guard> (lowPass, highB.next<guard> (highPass, b)));
    }

    // Filter states are stored back, so the next chunk continues the recursions.
    highPassA.setMemory (highA);
    highPassB.setMemory (highB);
    lowPassA.setMemory (lowA);
    lowPassB.setMemory (lowB);
}

// Both shapers' eight followers as the eight lanes of one follower kernel.
void TransientSection::followEnvelopes (int n, const VectorMath& math) noexcept
{
    FollowerLanes lanes;
    // The onset shaper takes lanes 0 to 3 and the tail shaper lanes 4 to 7.
    onsetShaper.loadInto (lanes, 0);
    tailShaper.loadInto (lanes, 4);

    for (int i = 0; i < n; ++i)
    {
        const double a = magnitudesA[i];
        const double b = magnitudesB[i];
        double* const frame = envelopes + envelopesPerFrame * i;
        // Within each shaper, the first two lanes follow detector A and the last two follow
        // detector B.
        frame[0] = frame[1] = frame[4] = frame[5] = a;
        frame[2] = frame[3] = frame[6] = frame[7] = b;
    }

    math.follow8 (lanes, envelopes, envelopes, n, true);
    onsetShaper.keepFrom (lanes, 0);
    tailShaper.keepFrom (lanes, 4);
}

// Each shaper's gain is 10^(((dB(envelope 1) - dB(envelope 2)) · emphasis) / 20), per channel.
void TransientSection::computeGains (int n, const VectorMath& math) noexcept
{
    double* const levels = envelopes;
    // Envelopes become dB in place; from here on the buffer is read as levels.
    math.decibels (levels, levels, envelopesPerFrame * n, TransientShaper::floorLinear, -96.0);
    onsetShaper.fillEmphases (emphases[0], n);
    tailShaper.fillEmphases (emphases[1], n);

    double* const exponents = gains;

    for (int i = 0; i < n; ++i)
    {
        const double* const level = levels + envelopesPerFrame * i;
        double* const exponent = exponents + gainsPerFrame * i;
        // Detector A's envelope pair sets the left gains and detector B's the right; a 6 dB
        // difference with emphasis 1 gives about 2 after the conversion below.
        exponent[0] = (level[0] - level[1]) * emphases[0][i];
        exponent[1] = (level[2] - level[3]) * emphases[0][i];
        exponent[2] = (level[4] - level[5]) * emphases[1][i];
        exponent[3] = (level[6] - level[7]) * emphases[1][i];
    }

    math.powersOfTen (exponents, exponents, gainsPerFrame * n, 20.0);
}

// The onset shaper, then the tail shaper, then the section's bypass mix.
void TransientSection::shape (const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                              int n) noexcept
{
    onsetShaper.fillAmounts (amounts[0], n);
    tailShaper.fillAmounts (amounts[1], n);
    bypassSmoother.fill (bypass, bypasses, n);
    const double* const gain = gains;

    for (int i = 0; i < n; ++i)
    {
        const double* const g = gain + gainsPerFrame * i;
        double left = inLeft[i];
        double right = inRight[i];

        const double onset = amounts[0][i];
        // Amount 0 leaves a channel as it is; amount 1 applies the full gain.
        left = left * (1.0 - onset) + (g[0] * left) * onset;
        right = (1.0 - onset) * right + (g[1] * right) * onset;

        const double tail = amounts[1][i];
        // The tail shaper works on the onset shaper's output, so with both amounts at 1 their
        // gains multiply.
        left = left * (1.0 - tail) + (g[2] * left) * tail;
        right = (1.0 - tail) * right + (g[3] * right) * tail;

        const double b = bypasses[i];
        // Bypass mixes with the section's original input, not with the shaped signal.
        outLeft[i] = (1.0 - b) * left + b * inLeft[i];
        outRight[i] = (1.0 - b) * right + b * inRight[i];
    }
}

void TransientSection::reset() noexcept
{
    bypassSmoother.setCurrent (bypass);
    crossfeedSmoother.setCurrent (crossfeed);
    onsetShaper.reset();
    tailShaper.reset();

    // All four filters are reset through their common base.
    for (auto* filter : std::initializer_list<FilterBaseMono*>{ &highPassA, &highPassB, &lowPassA, &lowPassB })
        filter->reset();
}
} // namespace dsp
