#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

// Interleaves channels of 32-bit sample words (integers, or floats passed as int pointers) into
// bytes of either order, as the 32-bit writers store them. A missing channel is written as zeros.
inline void interleaveWords32 (const int* const* channels, size_t numChannels, size_t numFrames, bool bigEndian,
                               std::vector<char>& bytes)
{
    constexpr size_t wordBytes = 4;
    bytes.resize (numFrames * numChannels * wordBytes);
    for (size_t channel = 0; channel < numChannels; ++channel)
        for (size_t i = 0; i < numFrames; ++i)
        {
            juce::uint32 word = 0;
            if (channels[channel] != nullptr)
                std::memcpy (&word, channels[channel] + i, sizeof (word));
            auto* at = bytes.data() + (i * numChannels + channel) * wordBytes;
            for (size_t byte = 0; byte < wordBytes; ++byte)
                at[bigEndian ? wordBytes - 1 - byte : byte] = static_cast<char> (word >> (8 * byte));
        }
}
