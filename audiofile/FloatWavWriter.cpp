/*
 * Writes 32-bit float samples as interleaved little-endian WAV data behind a header of fixed
 * length. The constructor records where the header starts and writes it once with zero frames, so
 * the audio begins right after it. write() packs each block of float channels into interleaved
 * bytes and adds to the frame count. The destructor pads odd data to an even length, seeks back
 * and rewrites the header with the final sizes, choosing RIFF or RF64 by comparing the RIFF size
 * with riffLimit.
 */
#include "audiofile/FloatWavWriter.h"

#include <cstring>
#include <vector>

namespace FloatWavWriter
{
namespace
{
// Format tag for IEEE floating-point samples, written where integer PCM would have 1.
constexpr int ieeeFloat = 3;
constexpr int bytesPerSample = 4;

// RIFF/RF64 and WAVE, JUNK/ds64 (28 bytes), fmt (18), fact (4), then the data chunk's header.
constexpr juce::uint64 ds64Size = 28, fmtSize = 18, factSize = 4;
// 12 + 36 + 26 + 12 + 8 = 94 bytes, so the audio starts 94 bytes after headerStart whichever form
// the header finally takes.
constexpr juce::uint64 headerBytes = 12 + (8 + ds64Size) + (8 + fmtSize) + (8 + factSize) + 8;

class Writer final : public juce::AudioFormatWriter
{
public:
    Writer (juce::OutputStream* out, double rate, int channels, juce::uint64 riffLimitToUse)
        : juce::AudioFormatWriter (out, "WAV file", rate, static_cast<unsigned int> (channels), 32)
        , riffLimit (riffLimitToUse)
    {
        usesFloatingPointData = true;
        // The stream need not be at offset 0, so the destructor returns to this position rather
        // than to the start.
        headerStart = output->getPosition();
        writeHeader();
    }

    ~Writer() override
    {
        // The padding byte keeps the data chunk even-sized; writeHeader counts it in the RIFF size
        // through data & 1. If the stream cannot seek back, the first header, with data size 0,
        // stays in place.
        if ((dataBytes() & 1) != 0)
            output->writeByte (0);
        if (output->setPosition (headerStart))
            writeHeader();
        output->flush();
    }

    // With floating-point data the writer interface passes float channels disguised as int pointers.
    bool write (const int** samples, int numSamples) override
    {
        const auto channels = static_cast<size_t> (numChannels);
        // One block of all channels, e.g. 512 frames of stereo: 512 * 2 * 4 = 4096 bytes.
        interleaved.resize (static_cast<size_t> (numSamples) * channels * bytesPerSample);
        for (size_t channel = 0; channel < channels; ++channel)
        {
            const auto* in = reinterpret_cast<const float*> (samples[channel]);
            for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
            {
                juce::uint32 bits = 0;
                // A null channel leaves bits at 0, which is +0.0, so that channel is written as
                // silence.
                if (in != nullptr)
                    std::memcpy (&bits, in + i, sizeof (bits));
                // Frame i, channel c sits at (i * channels + c) * 4; the loop below stores the
                // float's bits low byte first.
                auto* at = interleaved.data() + (i * channels + channel) * bytesPerSample;
                for (int byte = 0; byte < bytesPerSample; ++byte)
                    at[byte] = static_cast<char> (bits >> (8 * byte));
            }
        }
        frames += static_cast<juce::uint64> (numSamples);
        return output->write (interleaved.data(), interleaved.size());
    }

private:
    juce::uint64 dataBytes() const noexcept { return frames * numChannels * bytesPerSample; }

    void chunkHeader (const char* id, juce::uint32 size)
    {
        output->write (id, 4);
        output->writeInt (static_cast<int> (size));
    }

    void writeHeader()
    {
        const auto data = dataBytes();
        // Everything after the RIFF size field: e.g. 1000 data bytes give 94 - 8 + 1000 = 1086,
        // and 1001 give 1088 with the pad byte.
        const auto riffSize = headerBytes - 8 + data + (data & 1);
        const auto rf64 = riffSize > riffLimit;
        const auto frameBytes = numChannels * bytesPerSample;
        constexpr juce::uint32 seeDs64 = 0xFFFFFFFFu;

        chunkHeader (rf64 ? "RF64" : "RIFF", rf64 ? seeDs64 : static_cast<juce::uint32> (riffSize));
        output->write ("WAVE", 4);

        // Reserved for the 64-bit sizes even while the file is small, so the header never moves.
        chunkHeader (rf64 ? "ds64" : "JUNK", ds64Size);
        // The 28 bytes are the RIFF size, the data size and the frame count (8 bytes each) plus
        // the 4-byte table count; all are zero while the chunk is JUNK.
        output->writeInt64 (rf64 ? static_cast<juce::int64> (riffSize) : 0);
        output->writeInt64 (rf64 ? static_cast<juce::int64> (data) : 0);
        output->writeInt64 (rf64 ? static_cast<juce::int64> (frames) : 0);
        output->writeInt (0); // no table of other chunks' sizes

        chunkHeader ("fmt ", fmtSize);
        output->writeShort (ieeeFloat);
        output->writeShort (static_cast<short> (numChannels));
        output->writeInt (static_cast<int> (sampleRate));
        // Bytes per second, e.g. 48000 Hz stereo: 48000 * 8 = 384000.
        output->writeInt (static_cast<int> (sampleRate * frameBytes));
        output->writeShort (static_cast<short> (frameBytes));
        output->writeShort (static_cast<short> (bitsPerSample));
        output->writeShort (0); // no extension

        chunkHeader ("fact", factSize);
        output->writeInt (static_cast<int> (rf64 ? seeDs64 : static_cast<juce::uint32> (frames)));

        chunkHeader ("data", rf64 ? seeDs64 : static_cast<juce::uint32> (data));
    }

    juce::uint64 riffLimit;
    juce::int64 headerStart = 0;
    juce::uint64 frames = 0;
    std::vector<char> interleaved;
};
} // namespace

std::unique_ptr<juce::AudioFormatWriter> create (std::unique_ptr<juce::OutputStream> out, double sampleRate,
                                                 int numChannels, juce::uint64 riffLimit)
{
    // The stream is handed to the framework's writer, which owns and deletes it.
    return std::make_unique<Writer> (out.release(), sampleRate, numChannels, riffLimit);
}
} // namespace FloatWavWriter
