/*
 * Drives the chain, chunk by chunk. process() converts each chunk to double, runs the stages in a
 * fixed order through scratch buffers, cross-fades against the input and writes the result back as
 * float. Power and gain targets reach the audio only through their smoothers. The section targets
 * are held by the sections themselves. prepare() passes the rate on to every stage, and reset()
 * clears the stages and settles the two smoothers.
 */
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
// With the power fully off the input itself is the output. The cross-fade alone would give the same value
// for every sample but a negative zero, which it turns positive.
bool passesInput (double power) noexcept
{
    return power == 0.0;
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
    // The rate is only forwarded here and no state is cleared, so audio already in progress keeps
    // its filter memories.
    transients.setSampleRate (sampleRate);
    multiband.setSampleRate (sampleRate);
    parallelCompressor.setSampleRate (sampleRate);
    powerSmoother.setSampleRate (sampleRate);
    gainSmoother.setSampleRate (sampleRate);
    meters.setSampleRate (sampleRate);
}

void Engine::reset() noexcept
{
    transients.reset();
    multiband.reset();
    parallelCompressor.reset();
    // Setting the smoothers to the current targets skips the ramp that would otherwise start from
    // their last value.
    powerSmoother.setCurrent (power);
    gainSmoother.setCurrent (gain);
    meters.reset();
}

void Engine::process (float* left, float* right, int numFrames) noexcept
{
    // A block of 150 frames runs as chunks of 64, 64 and 22.
    for (int start = 0; start < numFrames; start += chunkFrames)
    {
        const int n = std::min (chunkFrames, numFrames - start);

        for (int i = 0; i < n; ++i)
        {
            double l = left[start + i];
            double r = right[start + i];
            // The whole chunk is copied into inLeft and inRight before any output is written,
            // which is why left and right may be the same buffer.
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

void Engine::processChunk (int n) noexcept
{
    // Each stage reads the previous one's output. The parallel compressor then works in place on
    // mixedLeft and mixedRight.
    transients.process (inLeft, inRight, shapedLeft, shapedRight, n, *math);
    multiband.process (shapedLeft, shapedRight, mixedLeft, mixedRight, n, *math);
    parallelCompressor.process (mixedLeft, mixedRight, n, *math);
    // Both smoothers advance by n frames on every chunk, whatever their targets.
    gainSmoother.fill (gain, gains, n);
    powerSmoother.fill (power, powers, n);

    for (int i = 0; i < n; ++i)
    {
        const double g = gains[i];
        const double w = powers[i];
        // With power w = 0.5, gain 1, processed 0.8 and input 0.4, the output is 0.8 * 0.5 + 0.4 *
        // 0.5 = 0.6.
        outLeft[i] = passesInput (w) ? inLeft[i] : (mixedLeft[i] * g) * w + inLeft[i] * (1.0 - w);
        outRight[i] = passesInput (w) ? inRight[i] : (mixedRight[i] * g) * w + inRight[i] * (1.0 - w);
    }

    // The meters see the final output, after gain and the cross-fade.
    meters.add (outLeft, outRight, n, *math);
}

float Engine::getNormalizedMeterValue (int channel) const noexcept
{
    return meters.getNormalizedMeterValue (channel);
}

bool Engine::getChannelIsClipped (int channel) const noexcept
{
    return meters.getChannelIsClipped (channel);
}

float Engine::getMaxValue (int channel) const noexcept
{
    return meters.getMaxValue (channel);
}

Engine::Targets Engine::getTargets() const noexcept
{
    // The order here must match the field order of Targets.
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
