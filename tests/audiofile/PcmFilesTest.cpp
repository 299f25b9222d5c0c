/*
 * Builds small valid WAV and AIFF files in memory with the framework's writers and re-chunks a WAV
 * file into RIFX and Wave64 forms. It then checks PcmFiles against them. Damaged copies go through
 * PcmFiles::examine, and any layout it returns must describe only bytes that are present and must
 * read through createReader without failing. The RIFX and Wave64 forms must decode to exactly the
 * samples of the WAV file they came from. chunksOf is the shared step: both converters walk the
 * WAV file's chunks through it.
 */
#include "audiofile/PcmFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// A small valid file of each container, as the framework writes it.
juce::MemoryBlock written (juce::AudioFormat&& format, int bits)
{
    // 300 stereo frames with the channels one step apart in phase, so a swapped channel or sample
    // shows.
    juce::AudioBuffer<float> samples (2, 300);
    for (int i = 0; i < samples.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            samples.setSample (channel, i, 0.5f * std::sin (0.1f * static_cast<float> (i + channel)));

    // createWriterFor takes ownership of the stream, so the copy is returned inside the block
    // while the writer, and with it the stream, still exists, and after flush has written the
    // header.
    auto* stream = new juce::MemoryOutputStream();
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream, 44100.0, 2, bits, {}, 0));
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
        writer->flush();
        return { stream->getData(), stream->getDataSize() };
    }
}
struct Chunk
{
    std::string id;
    juce::MemoryBlock contents;
};

// Walks a little-endian RIFF file's chunks from byte 12, past the 12-byte RIFF/size/WAVE header.
// Each chunk is an id, a 32-bit size and the contents, padded to an even length. A 17-byte chunk
// at 12 puts the next at 12 + 8 + 17 + 1 = 38. It stops only when fewer than 8 bytes remain, so
// chunks after data are kept too.
std::vector<Chunk> chunksOf (const juce::MemoryBlock& wav)
{
    std::vector<Chunk> chunks;
    const auto* bytes = static_cast<const char*> (wav.getData());
    for (size_t at = 12; at + 8 <= wav.getSize();)
    {
        const auto size = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + at + 4));
        chunks.push_back ({ std::string (bytes + at, 4), juce::MemoryBlock (bytes + at + 8, size) });
        at += 8 + size + (size & 1);
    }
    return chunks;
}

// The same WAV file as RIFX: every number big-endian, the samples too.
juce::MemoryBlock asRifx (const juce::MemoryBlock& wav)
{
    juce::MemoryOutputStream out;
    out.write ("RIFX", 4);
    out.writeIntBigEndian (static_cast<int> (wav.getSize() - 8));
    out.write ("WAVE", 4);
    // Stands in until the format chunk sets it, which it does before the data chunk in the
    // framework's files.
    int bytesPerSample = 2;
    for (auto& chunk : chunksOf (wav))
    {
        auto* b = static_cast<unsigned char*> (chunk.contents.getData());
        if (chunk.id == "fmt ")
        {
            // Reverses each fmt field in place: format tag, channels, sample rate, byte rate,
            // block align and bits per sample.
            for (const auto& [at, width] : { std::pair{ 0, 2 }, { 2, 2 }, { 4, 4 }, { 8, 4 }, { 12, 2 }, { 14, 2 } })
                std::reverse (b + at, b + at + width);
            // The bits field is big-endian by now, so 24 bits gives 3 bytes per sample to swap in
            // the data chunk.
            bytesPerSample = ((b[14] << 8) | b[15]) / 8;
        }
        else if (chunk.id == "data")
            for (size_t at = 0; at + static_cast<size_t> (bytesPerSample) <= chunk.contents.getSize();
                 at += static_cast<size_t> (bytesPerSample))
                std::reverse (b + at, b + at + bytesPerSample);
        out.write (chunk.id.data(), 4);
        out.writeIntBigEndian (static_cast<int> (chunk.contents.getSize()));
        out << chunk.contents;
        if ((chunk.contents.getSize() & 1) != 0)
            out.writeByte (0);
    }
    return out.getMemoryBlock();
}

// The same WAV file as Sony Wave64: GUIDs for names, 64-bit sizes that count the header, chunks
// aligned to 8 bytes.
juce::MemoryBlock asWave64 (const juce::MemoryBlock& wav)
{
    // Writes a 16-byte chunk name: the 4-character id followed by one of two fixed 12-byte tails,
    // one for riff and one for every other name.
    const auto guid = [] (juce::MemoryOutputStream& out, const std::string& name)
    {
        static const unsigned char riffTail[] = {
            0x2e, 0x91, 0xcf, 0x11, 0xa5, 0xd6, 0x28, 0xdb, 0x04, 0xc1, 0x00, 0x00
        };
        static const unsigned char otherTail[] = { 0xf3, 0xac, 0xd3, 0x11, 0x8c, 0xd1,
                                                   0x00, 0xc0, 0x4f, 0x8e, 0xdb, 0x8a };
        out.write (name.data(), 4);
        out.write (name == "riff" ? riffTail : otherTail, 12);
    };
    juce::MemoryOutputStream body;
    for (const auto& chunk : chunksOf (wav))
    {
        // Only fmt and data keep their names; any other chunk is renamed junk.
        guid (body, chunk.id == "fmt " || chunk.id == "data" ? chunk.id : "junk");
        // Wave64 sizes include the 24-byte name-and-size header, so 16 bytes of contents are
        // recorded as 40.
        body.writeInt64 (static_cast<juce::int64> (chunk.contents.getSize() + 24));
        body << chunk.contents;
        // Pads to a multiple of 8: 18 bytes of contents get 6 zero bytes, 16 bytes get none.
        body.writeRepeatedByte (0, (8 - chunk.contents.getSize() % 8) % 8);
    }
    juce::MemoryOutputStream out;
    guid (out, "riff");
    // 40 is the riff name (16), its own size (8) and the wave name (16).
    out.writeInt64 (static_cast<juce::int64> (40 + body.getDataSize()));
    guid (out, "wave");
    out << body.getMemoryBlock();
    return out.getMemoryBlock();
}
} // namespace

// Headers with random bytes changed, dropped or cut off are either refused or read within the
// bytes there are: never a read beyond them, never a crash, never a length the bytes do not hold
// taken as readable.
TEST (PcmFiles, DamagedHeadersAreRefusedOrReadWithinTheirBytes)
{
    const std::vector<juce::MemoryBlock> originals{
        written (juce::WavAudioFormat(), 16),          written (juce::WavAudioFormat(), 24),
        written (juce::AiffAudioFormat(), 16),         written (juce::WavAudioFormat(), 32),
        asRifx (written (juce::WavAudioFormat(), 24)), asWave64 (written (juce::WavAudioFormat(), 16))
    };
    // A fixed seed makes every run damage the same bytes.
    juce::Random random (4242);
    int readable = 0, refused = 0;

    for (int round = 0; round < 3000; ++round)
    {
        // The six originals are used in turn, so each gets 500 rounds.
        auto bytes = originals[(size_t)round % originals.size()];
        // Everything before the samples: Wave64's GUIDs and 64-bit sizes make its header longer.
        const auto headerLength = std::min<size_t> (bytes.getSize(), bytes[0] == 'r' ? 180 : 80);
        for (int change = 0; change < 1 + random.nextInt (4); ++change)
            bytes[(size_t)random.nextInt (static_cast<int> (headerLength))] = static_cast<char> (random.nextInt (256));
        // In one round of four the file is also cut to a random length below its size.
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
        // readableFrames must equal the whole frames between dataStart and the end of the bytes:
        // 1000 bytes, dataStart 44 and 4-byte frames give 239.
        ASSERT_GT (layout.frameBytes(), 0);
        ASSERT_GE (layout.dataStart, 0);
        EXPECT_EQ (layout.readableFrames,
                   std::max<juce::int64> (0, static_cast<juce::int64> (bytes.getSize()) - layout.dataStart)
                       / layout.frameBytes());
        // A layout that claims more frames than the bytes hold, has more than two channels or has
        // no frames is counted as refused and never read.
        if (layout.frames > layout.readableFrames || layout.numChannels > 2 || layout.frames == 0)
        {
            ++refused;
            continue;
        }

        ++readable;
        // The stream keeps its own copy of the bytes, so the reader does not depend on bytes after
        // this round.
        auto reader = PcmFiles::createReader (std::make_unique<juce::MemoryInputStream> (bytes, true), layout);
        juce::AudioBuffer<float> block (layout.numChannels, 128);
        for (juce::int64 at = 0; at < layout.frames; at += 128)
            ASSERT_TRUE (reader->read (block.getArrayOfWritePointers(), layout.numChannels, at,
                                       static_cast<int> (std::min<juce::int64> (128, layout.frames - at))));
    }

    // Both outcomes must be common, so neither path goes untested.
    EXPECT_GT (readable, 100);
    EXPECT_GT (refused, 100);
}

// RIFX and Wave64 carry the same samples as the WAV file they were made from.
TEST (PcmFiles, RifxAndWave64ReadAsTheirWav)
{
    // For each depth, the plain WAV file is the reference and the RIFX and Wave64 forms are
    // compared against it.
    for (const auto bits : { 16, 24 })
    {
        const auto wav = written (juce::WavAudioFormat(), bits);
        std::vector<juce::AudioBuffer<float>> decoded;
        for (const auto& bytes : { wav, asRifx (wav), asWave64 (wav) })
        {
            juce::MemoryInputStream probe (bytes, false);
            const auto examined = PcmFiles::examine (probe);
            ASSERT_TRUE (examined.has_value() && examined->layout.has_value()) << bits;
            // Every form must report all 300 frames as both declared and present.
            ASSERT_EQ (examined->layout->frames, 300);
            ASSERT_EQ (examined->layout->readableFrames, 300);
            auto reader =
                PcmFiles::createReader (std::make_unique<juce::MemoryInputStream> (bytes, true), *examined->layout);
            decoded.emplace_back (2, 300);
            ASSERT_TRUE (reader->read (decoded.back().getArrayOfWritePointers(), 2, 0, 300));
        }
        // The comparison is exact, because every form carries the same integer samples.
        for (size_t other = 1; other < decoded.size(); ++other)
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 300; ++i)
                    ASSERT_EQ (decoded[other].getSample (channel, i), decoded[0].getSample (channel, i))
                        << bits << "-bit, form " << other << ", sample " << i;
    }
}
