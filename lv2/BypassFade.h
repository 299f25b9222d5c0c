#pragma once

#include <vector>

// The host's bypass without a click: the output glides between the processed and the untouched
// signal over the same 20 ms as the plug-in's own power switch. Fully on, the processed signal
// passes unchanged; fully off, the input does.
class BypassFade
{
public:
    // Sizes the copy of the input; the only allocation.
    void prepare (double sampleRate, int maxBlockSize);

    void setEnabled (bool shouldBeEnabled) noexcept { target = shouldBeEnabled ? 1.0f : 0.0f; }
    // Where the glide stands, for a fresh start without a fade.
    void settle() noexcept { gain = target; }

    // Whether the next block needs the input kept for mixing; when not, the processed signal is all.
    bool isFading() const noexcept { return gain != 1.0f || target != 1.0f; }

    // Before processing: keeps a copy of up to maxBlockSize frames of input.
    void keepInput (const float* left, const float* right, int numFrames) noexcept;
    // After processing: mixes the kept input back in, moving the glide on.
    void mix (float* left, float* right, int numFrames) noexcept;

private:
    std::vector<float> dryLeft, dryRight;
    float step = 1.0f;
    float gain = 1.0f;
    float target = 1.0f;
};
