#pragma once

// A block of samples as the measurements read it: one pointer per channel, every channel the same
// length. It holds no samples; whoever made it keeps them alive while it is read.
struct SampleBlock
{
    const float* const* channels = nullptr;
    int numChannels = 0;
    int numFrames = 0;

    const float* channel (int index, int start = 0) const noexcept { return channels[index] + start; }
};
