#include "core/WaveformFeed.h"

namespace
{
float lifted (float x) noexcept
{
    return x < 0.0f ? -std::sqrt (-x) : std::sqrt (x);
}
} // namespace

void WaveformFeed::prepare (double sampleRate) noexcept
{
    pointLength = samplesPerPoint (sampleRate);
    samplesInPoint = 0;
}

void WaveformFeed::push (const juce::AudioBuffer<float>& block) noexcept
{
    const auto numChannels = block.getNumChannels();

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        float sum = 0.0f;
        for (int channel = 0; channel < numChannels; ++channel)
            sum += block.getSample (channel, i);

        // A sample that is no number shows as silence instead of poisoning its point.
        const auto mid = sum * 0.5f;
        addMidValue (std::isfinite (mid) ? mid : 0.0f);
    }
}

// The lift is monotonic, so lifting a point's extremes equals the extremes of the lifted samples.
void WaveformFeed::addMidValue (float mid) noexcept
{
    if (samplesInPoint == 0)
        low = high = mid;
    else
    {
        low = juce::jmin (low, mid);
        high = juce::jmax (high, mid);
    }

    if (++samplesInPoint < pointLength)
        return;

    samplesInPoint = 0;
    const auto scope = ring.write (1);

    if (scope.blockSize1 > 0)
        points[static_cast<size_t> (scope.startIndex1)] = { lifted (low), lifted (high) };
}
