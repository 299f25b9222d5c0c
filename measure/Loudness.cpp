/*
 * Measures loudness block by block. add cuts each block at 100 ms step boundaries, addFrames
 * K-weights every channel with its own filter state and sums the weighted squares, and closeStep
 * turns each whole step into one mean power and one short-term reading. The integrated loudness
 * and the range are computed on request from the stored step powers, using sliding windows of 4
 * and 30 steps and two-stage gating. True peak is tracked separately per channel.
 */
#include "measure/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{
constexpr int stepsPerBlock = 4;      // gating blocks of 400 ms, overlapping by three quarters
constexpr int stepsPerShortTerm = 30; // 3 s
constexpr double absoluteGate = -70.0;

// Mean square to LUFS with the -0.691 offset; zero power, as from an empty mean, reads minus
// infinity.
double lufs (double power)
{
    return power > 0.0 ? -0.691 + 10.0 * std::log10 (power) : -std::numeric_limits<double>::infinity();
}

double meanOf (const std::vector<double>& values)
{
    return values.empty() ? 0.0
                          : std::accumulate (values.begin(), values.end(), 0.0) / static_cast<double> (values.size());
}

// Mean powers of the windows of `length` steps that start at every step.
std::vector<double> windowPowers (const std::vector<double>& steps, int length)
{
    std::vector<double> powers;
    // Each window ends at `end`, so 4-step windows over 10 step powers give 7 windows, starting at
    // steps 0 to 6; fewer steps than `length` give none.
    for (size_t end = static_cast<size_t> (length); end <= steps.size(); ++end)
        powers.push_back (std::accumulate (steps.begin() + static_cast<std::ptrdiff_t> (end) - length,
                                           steps.begin() + static_cast<std::ptrdiff_t> (end), 0.0)
                          / length);
    return powers;
}

// The powers above the absolute gate and above the relative gate `relative` LU below their mean.
std::vector<double> gated (const std::vector<double>& powers, double relative)
{
    std::vector<double> aboveAbsolute;
    for (const auto power : powers)
        if (lufs (power) > absoluteGate)
            aboveAbsolute.push_back (power);

    // The relative threshold comes from the mean power of the blocks past the absolute gate, not
    // from the mean of their LUFS values; with none past it, nothing is kept.
    const auto threshold = lufs (meanOf (aboveAbsolute)) + relative;
    std::vector<double> kept;
    for (const auto power : aboveAbsolute)
        if (lufs (power) > threshold)
            kept.push_back (power);
    return kept;
}
} // namespace

LoudnessMeter::LoudnessMeter (int numChannels, double sampleRate)
    : filters (static_cast<size_t> (std::max (0, numChannels)))
    , truePeaks (static_cast<size_t> (std::max (0, numChannels)))
    , channelWeight (numChannels == 1 ? 2.0 : 1.0)
    , stepFrames (std::max (1, static_cast<int> (std::lround (sampleRate * shortTermStepSeconds))))
{
    // BS.1770's two stages from their analogue prototypes, by the bilinear transform at this rate:
    // a high shelf of +4 dB above about 1.7 kHz, then a high-pass at 38 Hz.
    {
        const auto k = std::tan (M_PI * 1681.974450955533 / sampleRate);
        const auto q = 0.7071752369554196;
        const auto vh = std::pow (10.0, 3.999843853973347 / 20.0);
        const auto vb = std::pow (vh, 0.4996667741545416);
        const auto a0 = 1.0 + k / q + k * k;
        shelf = { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                  2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    }
    {
        const auto k = std::tan (M_PI * 38.13547087602444 / sampleRate);
        const auto q = 0.5003270373238773;
        const auto a0 = 1.0 + k / q + k * k;
        highPass = { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    }
}

void LoudnessMeter::add (const SampleBlock& block)
{
    for (int channel = 0; channel < std::min (block.numChannels, static_cast<int> (truePeaks.size())); ++channel)
        truePeaks[(size_t)channel].add (block.channel (channel), block.numFrames);

    for (int start = 0; start < block.numFrames;)
    {
        // A piece never crosses a step boundary: with 4800-frame steps, 4000 frames already in the
        // step and a block of 1024, the first piece is 800 frames and closes the step, and the
        // remaining 224 start the next one.
        const auto count = std::min (stepFrames - framesInStep, block.numFrames - start);
        addFrames (block, start, count);
        start += count;
        framesInStep += count;
        // A step not yet whole stays in stepSum and framesInStep and reaches no reading until
        // later frames complete it.
        if (framesInStep == stepFrames)
            closeStep();
    }
}

namespace
{
// One channel's K-weighting, transposed direct form II, the shelf then the high-pass.
struct Weighting
{
    const double* shelf; // b0 b1 b2 a1 a2
    const double* highPass;

    double operator() (double x, double* state) const noexcept
    {
        const auto shelved = shelf[0] * x + state[0];
        state[0] = shelf[1] * x - shelf[3] * shelved + state[1];
        state[1] = shelf[2] * x - shelf[4] * shelved;
        const auto weighted = highPass[0] * shelved + state[2];
        state[2] = highPass[1] * shelved - highPass[3] * weighted + state[3];
        state[3] = highPass[2] * shelved - highPass[4] * weighted;
        return weighted;
    }
};
} // namespace

void LoudnessMeter::addFrames (const SampleBlock& block, int start, int count)
{
    const double shelfCoefficients[] = { shelf.b0, shelf.b1, shelf.b2, shelf.a1, shelf.a2 };
    const double highPassCoefficients[] = { highPass.b0, highPass.b1, highPass.b2, highPass.a1, highPass.a2 };
    const Weighting weigh{ shelfCoefficients, highPassCoefficients };
    const auto numChannels = std::min (block.numChannels, static_cast<int> (filters.size()));

    // Two channels side by side: each filter waits on its own last output, so two chains in one
    // loop run at nearly the speed of one.
    int channel = 0;
    for (; channel + 1 < numChannels; channel += 2)
    {
        // Filter states are worked on as copies and stored back after the loop; without the
        // stores, the next piece would restart the filters from their old state.
        auto first = filters[(size_t)channel], second = filters[(size_t)channel + 1];
        const auto* left = block.channel (channel, start);
        const auto* right = block.channel (channel + 1, start);
        double sumFirst = 0.0, sumSecond = 0.0;
        for (int i = 0; i < count; ++i)
        {
            const auto a = weigh (left[i], first.state);
            const auto b = weigh (right[i], second.state);
            sumFirst += a * a;
            sumSecond += b * b;
        }
        filters[(size_t)channel] = first;
        filters[(size_t)channel + 1] = second;
        stepSum += channelWeight * (sumFirst + sumSecond);
    }

    for (; channel < numChannels; ++channel)
    {
        auto state = filters[(size_t)channel];
        const auto* samples = block.channel (channel, start);
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
        {
            const auto weighted = weigh (samples[i], state.state);
            sum += weighted * weighted;
        }
        filters[(size_t)channel] = state;
        stepSum += channelWeight * sum;
    }
}

void LoudnessMeter::closeStep()
{
    // Dividing by stepFrames rather than frames times channels makes the step power the sum of the
    // channels' mean squares.
    stepPower.push_back (stepSum / stepFrames);
    stepSum = 0.0;
    framesInStep = 0;

    // Before 30 steps have closed, the short-term reading averages all steps so far: after 5
    // steps, the mean of those 5.
    const auto available = std::min<size_t> (stepPower.size(), stepsPerShortTerm);
    const auto sum = std::accumulate (stepPower.end() - static_cast<std::ptrdiff_t> (available), stepPower.end(), 0.0);
    shortTerm.push_back (lufs (sum / static_cast<double> (available)));
}

double LoudnessMeter::integratedLufs() const
{
    // Sliding 4-step windows give 400 ms blocks every 100 ms, gated at -10 LU and averaged; with
    // fewer than four whole steps there are no blocks and the result is minus infinity.
    return lufs (meanOf (gated (windowPowers (stepPower, stepsPerBlock), -10.0)));
}

double LoudnessMeter::rangeLu() const
{
    // Unlike shortTermLufs, only whole 3 s windows enter here, gated at -20 LU.
    auto kept = gated (windowPowers (stepPower, stepsPerShortTerm), -20.0);
    if (kept.empty())
        return 0.0;

    // Sorting the powers also orders their LUFS values, since lufs rises with power.
    std::sort (kept.begin(), kept.end());
    const auto at = [&] (double fraction)
    { return lufs (kept[static_cast<size_t> (std::lround (fraction * static_cast<double> (kept.size() - 1)))]); };
    return at (0.95) - at (0.10);
}

double LoudnessMeter::truePeakDbtp() const
{
    float highest = 0.0f;
    // Each channel's highest() flushes a copy of its meter, so reading it leaves later adds
    // undisturbed; all-silent channels give minus infinity.
    for (const auto& meter : truePeaks)
        highest = std::max (highest, meter.highest());
    return highest > 0.0f ? 20.0 * std::log10 (static_cast<double> (highest))
                          : -std::numeric_limits<double>::infinity();
}
