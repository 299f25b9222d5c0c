/*
 * Accumulates, per channel, the largest sample magnitude and the sum of squares of every block fed
 * to add, and counts samples beyond full scale across all channels. Peak and RMS in dBFS are read
 * from these at any time. numSamples counts frames, so each channel's RMS is its own sum of
 * squares over the frames seen.
 */
#include "measure/Levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

double toDecibels (double amplitude) noexcept
{
    // Zero and negative input give minus infinity; 1.0 gives 0 dB and 0.5 about -6.02 dB.
    return amplitude > 0.0 ? 20.0 * std::log10 (amplitude) : -std::numeric_limits<double>::infinity();
}

SignalLevels::SignalLevels (int numChannels)
    : channels (static_cast<size_t> (std::max (0, numChannels)))
{
}

void SignalLevels::add (const SampleBlock& block)
{
    const auto count = block.numFrames;

    // Channels past either count are skipped, while numSamples still grows by the whole block.
    for (int channel = 0; channel < std::min (block.numChannels, getNumChannels()); ++channel)
    {
        auto& levels = channels[(size_t)channel];
        const auto* samples = block.channel (channel);

        for (int i = 0; i < count; ++i)
        {
            const auto magnitude = std::abs (samples[i]);
            levels.peak = std::max (levels.peak, magnitude);
            levels.sumOfSquares += static_cast<double> (samples[i]) * samples[i];
            beyondFullScale += magnitude > 1.0f ? 1 : 0;
        }
    }

    numSamples += count;
}

double SignalLevels::peakDecibels (int channel) const noexcept
{
    return toDecibels (channels[(size_t)channel].peak);
}

double SignalLevels::rmsDecibels (int channel) const noexcept
{
    if (numSamples == 0)
        return toDecibels (0.0);

    return toDecibels (std::sqrt (channels[(size_t)channel].sumOfSquares / static_cast<double> (numSamples)));
}
