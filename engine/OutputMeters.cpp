#include "OutputMeters.h"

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
    const double* const outputs[] = { left, right };

    for (int channel = 0; channel < 2; ++channel)
    {
        levelMeters[channel].addSamples (outputs[channel], n, math);
        clipDetectors[channel].addSamples (outputs[channel], n);
        maxValueDetectors[channel].addSamples (outputs[channel], n);
    }
}

void OutputMeters::addFrame (double left, double right) noexcept
{
    levelMeters[0].addSample (left);
    levelMeters[1].addSample (right);
    clipDetectors[0].addSample (left);
    clipDetectors[1].addSample (right);
    maxValueDetectors[0].addSamples (&left, 1);
    maxValueDetectors[1].addSamples (&right, 1);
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
    return isStereoChannel (channel) ? static_cast<float> (levelMeters[channel].getNormalizedValue()) : 0.0f;
}

bool OutputMeters::getChannelIsClipped (int channel) const noexcept
{
    return isStereoChannel (channel) && clipDetectors[channel].isClipped();
}

float OutputMeters::getMaxValue (int channel) const noexcept
{
    return isStereoChannel (channel) ? static_cast<float> (maxValueDetectors[channel].getMaxValueDb()) : 0.0f;
}
} // namespace dsp
