/*
 * Mixes the kept input back under the processed output. The gain moves linearly toward its target
 * by one step per frame. prepare must run before keepInput and mix. keepInput must see each block
 * before processing overwrites it. Frames past the prepared size are neither kept nor mixed.
 */
#include "lv2/BypassFade.h"

#include <algorithm>

namespace
{
constexpr double fadeSeconds = 0.02;
}

void BypassFade::prepare (double sampleRate, int maxBlockSize)
{
    dryLeft.assign (static_cast<size_t> (std::max (maxBlockSize, 1)), 0.0f);
    dryRight.assign (dryLeft.size(), 0.0f);
    // At 48000 Hz the step is 1/960; rates under 50 Hz give a step of 1, a jump within one frame.
    step = static_cast<float> (1.0 / std::max (1.0, fadeSeconds * sampleRate));
}

void BypassFade::keepInput (const float* left, const float* right, int numFrames) noexcept
{
    const auto n = static_cast<size_t> (std::min (numFrames, static_cast<int> (dryLeft.size())));
    std::copy (left, left + n, dryLeft.begin());
    std::copy (right, right + n, dryRight.begin());
}

void BypassFade::mix (float* left, float* right, int numFrames) noexcept
{
    const auto n = std::min (numFrames, static_cast<int> (dryLeft.size()));

    for (int i = 0; i < n; ++i)
    {
        // Moves by one step per frame and clamps at the target, so it never overshoots.
        gain = gain < target ? std::min (target, gain + step) : std::max (target, gain - step);
        const auto index = static_cast<size_t> (i);
        // At gain 0 this is the dry input, at gain 1 the processed sample.
        left[i] = dryLeft[index] + gain * (left[i] - dryLeft[index]);
        right[i] = dryRight[index] + gain * (right[i] - dryRight[index]);
    }
}
