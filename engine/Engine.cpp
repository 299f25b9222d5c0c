#include "Engine.h"

#include "EngineSettings.h"
#include "InputSanitiser.h"
#include "OnePoleTiming.h"
#include "VectorMath.h"

#include <algorithm>

namespace dsp
{
namespace
{
bool isStereoChannel (int channel) noexcept
{
    return channel == 0 || channel == 1;
}
} // namespace

Engine::Engine() noexcept
    : Engine (bestSimdPath())
{
}

// The section smoothers start at 0 and power and gain at 1, so the output rises from silence over the first
// 20 ms instead of starting with a click.
Engine::Engine (SimdPath path) noexcept
    : simdPath (isSimdPathAvailable (path) ? path : SimdPath::portable)
    , math (&vectorMathFor (simdPath))
    , parallelCompressor (settings::parallelCompressor)
    , powerSmoother (settings::controlSmoothingMs, dsp::covers99Point3Percent, 1.0)
    , gainSmoother (settings::controlSmoothingMs, dsp::covers99Point3Percent, 1.0)
{
}

void Engine::prepare (double sampleRate, int /*maxBlockSize*/) noexcept
{
    transients.setSampleRate (sampleRate);
    multiband.setSampleRate (sampleRate);
    parallelCompressor.setSampleRate (sampleRate);
    powerSmoother.setSampleRate (sampleRate);
    gainSmoother.setSampleRate (sampleRate);

    for (int channel = 0; channel < 2; ++channel)
    {
        levelMeters[channel].setSampleRate (sampleRate);
        clipDetectors[channel].init (sampleRate);
        maxValueDetectors[channel].init (sampleRate);
    }
}

void Engine::reset() noexcept
{
    transients.reset();
    multiband.reset();
    parallelCompressor.reset();
    powerSmoother.setCurrent (power);
    gainSmoother.setCurrent (gain);

    for (int channel = 0; channel < 2; ++channel)
    {
        levelMeters[channel].reset();
        clipDetectors[channel].reset();
        maxValueDetectors[channel].reset();
    }
}

void Engine::process (float* left, float* right, int numFrames) noexcept
{
    for (int start = 0; start < numFrames; start += chunkFrames)
    {
        const int n = std::min (chunkFrames, numFrames - start);

        for (int i = 0; i < n; ++i)
        {
            double l = left[start + i];
            double r = right[start + i];
            dsp::sanitiseFrame (l, r);
            inLeft[i] = l;
            inRight[i] = r;
        }

        processChunk (n);

        for (int i = 0; i < n; ++i)
        {
            left[start + i] = static_cast<float> (outLeft[i]);
            right[start + i] = static_cast<float> (outRight[i]);
        }
    }
}

void Engine::process (double& left, double& right) noexcept
{
    dsp::sanitiseFrame (left, right);
    inLeft[0] = left;
    inRight[0] = right;
    processChunk (1);
    left = outLeft[0];
    right = outRight[0];
}

void Engine::processChunk (int n) noexcept
{
    transients.process (inLeft, inRight, shapedLeft, shapedRight, n, *math);
    multiband.process (shapedLeft, shapedRight, mixedLeft, mixedRight, n, *math);
    parallelCompressor.process (mixedLeft, mixedRight, n, *math);
    gainSmoother.fill (gain, gains, n);
    powerSmoother.fill (power, powers, n);

    for (int i = 0; i < n; ++i)
    {
        const double g = gains[i];
        const double w = powers[i];
        outLeft[i] = (mixedLeft[i] * g) * w + inLeft[i] * (1.0 - w);
        outRight[i] = (mixedRight[i] * g) * w + inRight[i] * (1.0 - w);
    }

    meter (n);
}

void Engine::meter (int n) noexcept
{
    const double* const outputs[] = { outLeft, outRight };

    for (int channel = 0; channel < 2; ++channel)
    {
        levelMeters[channel].addSamples (outputs[channel], n, *math);
        clipDetectors[channel].addSamples (outputs[channel], n);
        maxValueDetectors[channel].addSamples (outputs[channel], n);
    }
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

Engine::Targets Engine::getTargets() const noexcept
{
    return { power,
             transients.getAmount(),
             transients.getBypass(),
             multiband.getAmount(),
             multiband.getBypass(),
             parallelCompressor.getAmount(),
             parallelCompressor.getBypass(),
             gain };
}
} // namespace dsp
