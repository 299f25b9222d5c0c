#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

// The framework's reader contract, kept once for the readers that decode to float: samples past
// the end are cleared, an empty read succeeds, and the int pointers the interface passes for
// floating-point data become the float channels they stand for (null where the caller wants none).
class FloatReader : public juce::AudioFormatReader
{
public:
    FloatReader (juce::InputStream* stream, const juce::String& nameOfFormat)
        : juce::AudioFormatReader (stream, nameOfFormat)
    {
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) final
    {
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples, lengthInSamples);
        if (numSamples <= 0)
            return true;

        floatChannels.resize (static_cast<size_t> (numDestChannels));
        for (int channel = 0; channel < numDestChannels; ++channel)
            floatChannels[static_cast<size_t> (channel)] =
                destChannels[channel] == nullptr
                    ? nullptr
                    : reinterpret_cast<float*> (destChannels[channel]) + startOffsetInDestBuffer;

        return readFloats (floatChannels.data(), numDestChannels, startSampleInFile, numSamples);
    }

protected:
    // numSamples (> 0) frames from first, which the file holds, into each channel that is not null.
    virtual bool readFloats (float* const* destChannels, int numDestChannels, juce::int64 first, int numSamples) = 0;

private:
    std::vector<float*> floatChannels;
};
