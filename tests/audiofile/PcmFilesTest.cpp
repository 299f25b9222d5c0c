#include "audiofile/PcmFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A small valid file of each container, as the framework writes it.
juce::MemoryBlock written (juce::AudioFormat&& format, int bits)
{
    juce::AudioBuffer<float> samples (2, 300);
    for (int i = 0; i < samples.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            samples.setSample (channel, i, 0.5f * std::sin (0.1f * static_cast<float> (i + channel)));

    auto* stream = new juce::MemoryOutputStream();
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream, 44100.0, 2, bits, {}, 0));
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
        writer->flush();
        return { stream->getData(), stream->getDataSize() };
    }
}
} // namespace

// Headers with random bytes changed, dropped or cut off are either refused or read within the
// bytes there are: never a read beyond them, never a crash, never a length the bytes do not hold
// taken as readable.
TEST (PcmFiles, DamagedHeadersAreRefusedOrReadWithinTheirBytes)
{
    const std::vector<juce::MemoryBlock> originals{ written (juce::WavAudioFormat(), 16),
                                                    written (juce::WavAudioFormat(), 24),
                                                    written (juce::AiffAudioFormat(), 16),
                                                    written (juce::WavAudioFormat(), 32) };
    juce::Random random (4242);
    int readable = 0, refused = 0;

    for (int round = 0; round < 3000; ++round)
    {
        auto bytes = originals[(size_t)round % originals.size()];
        const auto headerLength = std::min<size_t> (bytes.getSize(), 80);
        for (int change = 0; change < 1 + random.nextInt (4); ++change)
            bytes[(size_t)random.nextInt (static_cast<int> (headerLength))] = static_cast<char> (random.nextInt (256));
        if (random.nextInt (4) == 0)
            bytes.setSize (static_cast<size_t> (random.nextInt (static_cast<int> (bytes.getSize()))));

        juce::MemoryInputStream probe (bytes, false);
        const auto examined = PcmFiles::examine (probe);
        if (! examined.has_value() || ! examined->layout.has_value())
        {
            ++refused;
            continue;
        }

        const auto layout = *examined->layout;
        ASSERT_GT (layout.frameBytes(), 0);
        ASSERT_GE (layout.dataStart, 0);
        EXPECT_EQ (layout.readableFrames,
                   std::max<juce::int64> (0, static_cast<juce::int64> (bytes.getSize()) - layout.dataStart)
                       / layout.frameBytes());
        if (layout.frames > layout.readableFrames || layout.numChannels > 2 || layout.frames == 0)
        {
            ++refused;
            continue;
        }

        ++readable;
        auto reader = PcmFiles::createReader (std::make_unique<juce::MemoryInputStream> (bytes, true), layout);
        juce::AudioBuffer<float> block (layout.numChannels, 128);
        for (juce::int64 at = 0; at < layout.frames; at += 128)
            ASSERT_TRUE (reader->read (block.getArrayOfWritePointers(), layout.numChannels, at,
                                       static_cast<int> (std::min<juce::int64> (128, layout.frames - at))));
    }

    EXPECT_GT (readable, 100);
    EXPECT_GT (refused, 100);
}
