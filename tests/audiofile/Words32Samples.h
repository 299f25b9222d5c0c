#pragma once

#include "audiofile/AudioFiles.h"

#include "OutsideTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// Samples for the 32-bit writers and the check that every reader decodes them exactly.
namespace Words32Samples
{
// Samples no two of which are alike, with values finer than any integer file holds. Within full
// scale, so that sox has nothing to clip and any warning it gives is about the header.
inline juce::AudioBuffer<float> floats (int numChannels, int frames)
{
    juce::AudioBuffer<float> samples (numChannels, frames);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < frames; ++i)
            samples.setSample (channel, i,
                               0.9f * std::sin (0.013f * static_cast<float> (i) + static_cast<float> (channel))
                                   + 1.0e-30f * static_cast<float> (i));
    samples.setSample (0, 0, -1.0f);
    return samples;
}

// Integers over the whole 32-bit range, different in every channel, with both extremes, the
// steps either side of zero and the low bits set: a writer that drops or swaps a byte shows.
inline std::vector<std::vector<std::int32_t>> integers (int numChannels, int frames)
{
    std::vector<std::vector<std::int32_t>> words ((size_t)numChannels, std::vector<std::int32_t> ((size_t)frames));
    std::uint32_t state = 0x12345678u;
    for (auto& channel : words)
        for (auto& word : channel)
        {
            state = state * 1664525u + 1013904223u;
            word = static_cast<std::int32_t> (state);
        }
    const std::int32_t extremes[] = {
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), -1, 1, 0, 0x01020304
    };
    for (size_t i = 0; i < std::size (extremes) && i < (size_t)frames; ++i)
        words[0][i] = extremes[i];
    return words;
}

// Floats as the renderer hands them over, in uneven blocks as its last block is.
inline bool writeInBlocks (juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& samples)
{
    const auto frames = samples.getNumSamples();
    for (int at = 0; at < frames; at += 1000)
    {
        const auto count = std::min (1000, frames - at);
        juce::AudioBuffer<float> block (samples.getNumChannels(), count);
        for (int channel = 0; channel < samples.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, samples, channel, at, count);
        if (! writer.writeFromAudioSampleBuffer (block, 0, count))
            return false;
    }
    return true;
}

// In uneven blocks, as the renderer's last block is.
inline bool writeInBlocks (juce::AudioFormatWriter& writer, const std::vector<std::vector<std::int32_t>>& words)
{
    const auto frames = static_cast<int> (words[0].size());
    for (int at = 0; at < frames; at += 1000)
    {
        std::vector<const int*> channels;
        for (const auto& channel : words)
            channels.push_back (reinterpret_cast<const int*> (channel.data()) + at);
        if (! writer.write (channels.data(), std::min (1000, frames - at)))
            return false;
    }
    return true;
}

// ffmpeg (without a warning) and sox decode exactly the integers written; the renderer's own
// reader serves each as k / 2^31.
inline void expectToolsAndOwnReaderDecode (const juce::File& file, const std::vector<std::vector<std::int32_t>>& words,
                                           int numChannels, bool withSox)
{
    const auto path = file.getFullPathName().toStdString();
    const auto frames = words[0].size();
    const auto warned =
        OutsideTools::run ("ffmpeg -nostdin -v warning -i " + OutsideTools::quoted (path) + " -f null -");
    EXPECT_EQ (warned.exitCode, 0) << warned.output;
    // AIFF has no place for the speakers; ffmpeg guesses them aloud for its own AIFF files too.
    const auto guess =
        "Guessed Channel Layout for Input Stream #0.0 : " + std::string (numChannels == 1 ? "mono" : "stereo") + "\n";
    EXPECT_TRUE (warned.output.empty() || (file.hasFileExtension ("aiff") && warned.output == guess))
        << "ffmpeg warns: " << warned.output;

    std::vector<OutsideTools::Decoded> decodes{ OutsideTools::decodeWithFfmpeg (path, path + ".ffmpeg.s32",
                                                                                OutsideTools::Samples::int32) };
    if (withSox)
        decodes.push_back (OutsideTools::decodeWithSox (path, path + ".sox.s32", OutsideTools::Samples::int32));
    for (const auto& decoded : decodes)
    {
        ASSERT_EQ (decoded.numChannels, numChannels) << decoded.problem;
        ASSERT_EQ (decoded.words.size(), frames * (size_t)numChannels);
        for (size_t i = 0; i < frames; ++i)
            for (size_t channel = 0; channel < (size_t)numChannels; ++channel)
                ASSERT_EQ (decoded.words[i * (size_t)numChannels + channel], words[channel][i])
                    << (&decoded == &decodes[0] ? "ffmpeg" : "sox") << ", frame " << i;
    }

    auto opened = AudioFiles::openInput (file);
    ASSERT_TRUE (opened.succeeded()) << opened.getError();
    const auto& reader = *opened->reader;
    ASSERT_EQ (reader.lengthInSamples, static_cast<juce::int64> (frames));
    ASSERT_EQ (reader.bitsPerSample, 32u);
    juce::AudioBuffer<float> readBack (numChannels, static_cast<int> (frames));
    ASSERT_TRUE (opened->reader->read (readBack.getArrayOfWritePointers(), numChannels, 0, static_cast<int> (frames)));
    for (int channel = 0; channel < numChannels; ++channel)
        for (size_t i = 0; i < frames; ++i)
            ASSERT_EQ (readBack.getSample (channel, static_cast<int> (i)),
                       static_cast<float> (std::ldexp (static_cast<double> (words[(size_t)channel][i]), -31)))
                << "own reader, frame " << i;
}
} // namespace Words32Samples
