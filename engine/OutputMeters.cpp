/*
 * Feeds each output chunk to per-channel level meters, clip detectors and held-maximum detectors,
 * and serves their readings to the editor by channel index. add runs the level envelopes first,
 * then the clip and maximum detectors for left and right. setSampleRate and reset reach all three
 * kinds of meter for both channels.
 */
#include "OutputMeters.h"

#include <cmath>

namespace dsp
{
namespace
{
bool isStereoChannel (int channel) noexcept
{
    return channel == 0 || channel == 1;
}
} // namespace

void OutputMeters::setSampleRate (double sampleRate) noexcept
{
    for (int channel = 0; channel < 2; ++channel)
    {
        levelMeters[channel].setSampleRate (sampleRate);
        clipDetectors[channel].init (sampleRate);
        maxValueDetectors[channel].init (sampleRate);
    }
}

void OutputMeters::add (const double* left, const double* right, int n, const VectorMath& math) noexcept
{
    followLevels (left, right, n, math);
    clipDetectors[0].addSamples (left, n);
    clipDetectors[1].addSamples (right, n);
    maxValueDetectors[0].addSamples (left, n);
    maxValueDetectors[1].addSamples (right, n);
}

// Both level meters' envelopes as two lanes of one follower kernel.
void OutputMeters::followLevels (const double* left, const double* right, int n, const VectorMath& math) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // Magnitudes are interleaved left, right per frame, matching lanes 0 and 1 of the follower
        // kernel.
        levels[2 * i] = std::abs (left[i]);
        levels[2 * i + 1] = std::abs (right[i]);
    }

    // Both meters share their floor.
    math.decibels (levels, levels, 2 * n, levelMeters[0].levelThreshold(), levelMeters[0].getFloorDb());

    FollowerLanes lanes;

    for (int channel = 0; channel < 2; ++channel)
        levelMeters[channel].getEnvelope().loadInto (lanes, channel);

    math.follow2 (lanes, levels, levels, n, false);

    for (int channel = 0; channel < 2; ++channel)
    {
        // Each meter's envelope state is stored back before that meter publishes.
        levelMeters[channel].getEnvelope().keepFrom (lanes, channel);
        levelMeters[channel].publish();
    }
}

void OutputMeters::reset() noexcept
{
    for (int channel = 0; channel < 2; ++channel)
    {
        levelMeters[channel].reset();
        clipDetectors[channel].reset();
        maxValueDetectors[channel].reset();
    }
}

float OutputMeters::getNormalizedMeterValue (int channel) const noexcept
{
    // Indices other than 0 and 1 never reach the arrays; they read as 0.
    return isStereoChannel (channel) ? static_cast<float> (levelMeters[channel].getNormalizedValue()) : 0.0f;
}

bool OutputMeters::getChannelIsClipped (int channel) const noexcept
{
    return isStereoChannel (channel) && clipDetectors[channel].isClipped();
}

float OutputMeters::getMaxValue (int channel) const noexcept
{
    // Returns the held maximum in dB, not a normalized value.
    return isStereoChannel (channel) ? static_cast<float> (maxValueDetectors[channel].getMaxValueDb()) : 0.0f;
}
} // namespace dsp
