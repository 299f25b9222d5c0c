/*
 * Writes WAV or RF64 files of 32-bit sample words through a juce::AudioFormatWriter subclass. The
 * constructor writes a provisional header with zero counts at the stream's current position; each
 * write packs the channels' words into one buffer and adds to the frame count; the destructor
 * seeks back and writes the header again with the final counts, choosing RIFF or RF64 by comparing
 * the RIFF size with riffLimit. A JUNK chunk of the same size as ds64 makes both headers equally
 * long, so the second overwrites the first exactly.
 */
#include "audiofile/Wav32Writer.h"

#include "audiofile/Words32.h"

#include <vector>

namespace Wav32Writer
{
namespace
{
constexpr int pcm = 1, ieeeFloat = 3, extensible = 0xFFFE;
constexpr int bytesPerSample = 4;

// RIFF/RF64 and WAVE, JUNK/ds64 (28 bytes), fmt, fact (float only), then the data chunk's header.
constexpr juce::uint64 ds64Size = 28, factSize = 4;
// 18 is the 16 bytes of basic fields plus the 2-byte extension size; 40 adds 22 extension bytes:
// valid bits (2), speaker mask (4) and subformat GUID (16).
constexpr juce::uint64 floatFmtSize = 18, extensibleFmtSize = 40;

// KSDATAFORMAT_SUBTYPE_PCM's bytes after its first two (the format tag).
constexpr unsigned char pcmSubtypeTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };

// The speakers of mono (front centre) and stereo (front left and right).
juce::uint32 speakersFor (int numChannels) noexcept
{
    // Any other channel count gets mask 0, naming no speaker positions.
    return numChannels == 1 ? 0x4u : numChannels == 2 ? 0x3u : 0u;
}

class Writer final : public juce::AudioFormatWriter
{
public:
    Writer (juce::OutputStream* out, double rate, int channels, Word wordToWrite, juce::uint64 riffLimitToUse)
        : juce::AudioFormatWriter (out, "WAV file", rate, static_cast<unsigned int> (channels), 32)
        , word (wordToWrite)
        , riffLimit (riffLimitToUse)
    {
        usesFloatingPointData = word == Word::floatingPoint;
        // Kept so the destructor can return to the header even when the stream did not start at 0.
        headerStart = output->getPosition();
        writeHeader();
    }

    ~Writer() override
    {
        if ((dataBytes() & 1) != 0)
            output->writeByte (0);
        // The final sizes are known only now; the header is rewritten only if the stream can seek
        // back to headerStart.
        if (output->setPosition (headerStart))
            writeHeader();
        output->flush();
    }

    bool write (const int** samples, int numSamples) override
    {
        interleaveWords32 (samples, numChannels, static_cast<size_t> (numSamples), false, interleaved);
        frames += static_cast<juce::uint64> (numSamples);
        // The packed buffer is a member, reused from block to block rather than reallocated.
        return output->write (interleaved.data(), interleaved.size());
    }

private:
    bool isFloat() const noexcept { return word == Word::floatingPoint; }

    juce::uint64 dataBytes() const noexcept { return frames * numChannels * bytesPerSample; }

    juce::uint64 headerBytes() const noexcept
    {
        const auto fmtSize = isFloat() ? floatFmtSize : extensibleFmtSize;
        // Float: 12 + 36 + 26 + 12 + 8 = 94 bytes before the audio; integer: 12 + 36 + 48 + 8 =
        // 104.
        return 12 + (8 + ds64Size) + (8 + fmtSize) + (isFloat() ? 8 + factSize : 0) + 8;
    }

    void chunkHeader (const char* id, juce::uint32 size)
    {
        output->write (id, 4);
        output->writeInt (static_cast<int> (size));
    }

    void writeHeader()
    {
        const auto data = dataBytes();
        // The RIFF size counts everything after its own id and size field; stereo integer with
        // 1000 frames gives 104 - 8 + 8000 = 8096.
        const auto riffSize = headerBytes() - 8 + data + (data & 1);
        // With the default limit, an integer file becomes RF64 once its data exceeds 4294967199
        // bytes, since 96 + data must stay within 0xFFFFFFFF.
        const auto rf64 = riffSize > riffLimit;
        const auto frameBytes = numChannels * bytesPerSample;
        constexpr juce::uint32 seeDs64 = 0xFFFFFFFFu;

        chunkHeader (rf64 ? "RF64" : "RIFF", rf64 ? seeDs64 : static_cast<juce::uint32> (riffSize));
        output->write ("WAVE", 4);

        // Reserved for the 64-bit sizes even while the file is small, so the header never moves.
        chunkHeader (rf64 ? "ds64" : "JUNK", ds64Size);
        // ds64 holds the RIFF size, data size and frame count as 64-bit values; in a plain file
        // the same 24 bytes are JUNK zeros.
        output->writeInt64 (rf64 ? static_cast<juce::int64> (riffSize) : 0);
        output->writeInt64 (rf64 ? static_cast<juce::int64> (data) : 0);
        output->writeInt64 (rf64 ? static_cast<juce::int64> (frames) : 0);
        output->writeInt (0); // no table of other chunks' sizes

        chunkHeader ("fmt ", isFloat() ? floatFmtSize : extensibleFmtSize);
        output->writeShort (static_cast<short> (isFloat() ? ieeeFloat : extensible));
        output->writeShort (static_cast<short> (numChannels));
        output->writeInt (static_cast<int> (sampleRate));
        // The byte rate is rate times frame size, e.g. 48000 Hz stereo gives 48000 × 8 = 384000.
        output->writeInt (static_cast<int> (sampleRate * frameBytes));
        output->writeShort (static_cast<short> (frameBytes));
        output->writeShort (static_cast<short> (bitsPerSample));
        if (isFloat())
        {
            output->writeShort (0); // no extension

            chunkHeader ("fact", factSize);
            output->writeInt (static_cast<int> (rf64 ? seeDs64 : static_cast<juce::uint32> (frames)));
        }
        else
        {
            output->writeShort (static_cast<short> (extensibleFmtSize - 18));
            output->writeShort (static_cast<short> (bitsPerSample)); // every bit of the word is valid
            output->writeInt (static_cast<int> (speakersFor (static_cast<int> (numChannels))));
            output->writeShort (pcm);
            output->write (pcmSubtypeTail, sizeof (pcmSubtypeTail));
        }

        chunkHeader ("data", rf64 ? seeDs64 : static_cast<juce::uint32> (data));
    }

    Word word;
    juce::uint64 riffLimit;
    juce::int64 headerStart = 0;
    juce::uint64 frames = 0;
    std::vector<char> interleaved;
};
} // namespace

std::unique_ptr<juce::AudioFormatWriter> create (std::unique_ptr<juce::OutputStream> out, double sampleRate,
                                                 int numChannels, Word word, juce::uint64 riffLimit)
{
    // The writer takes the raw stream, and juce::AudioFormatWriter deletes its output stream when
    // destroyed.
    return std::make_unique<Writer> (out.release(), sampleRate, numChannels, word, riffLimit);
}
} // namespace Wav32Writer
