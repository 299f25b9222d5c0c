#include "audiofile/Aiff32Writer.h"

#include "audiofile/Words32.h"

#include <cmath>
#include <vector>

namespace Aiff32Writer
{
namespace
{
constexpr int bytesPerSample = 4;

// FORM and AIFF, COMM (18 bytes), then SSND's header with its offset and block size.
constexpr juce::uint64 commSize = 18;
constexpr juce::uint64 headerBytes = 12 + (8 + commSize) + 8 + 8;

// The 80-bit extended float of the COMM chunk: sign and 15-bit exponent, then a 64-bit mantissa
// with its leading one explicit.
void writeExtended (juce::OutputStream& out, double value)
{
    int exponent = 0;
    const auto fraction = std::frexp (value, &exponent); // value = fraction * 2^exponent, fraction in [0.5, 1)
    const auto mantissa = value > 0.0 ? static_cast<juce::uint64> (std::ldexp (fraction, 64)) : 0;
    const auto biased = value > 0.0 ? 16383 + exponent - 1 : 0;
    out.writeShortBigEndian (static_cast<short> (biased));
    out.writeInt64BigEndian (static_cast<juce::int64> (mantissa));
}

class Writer final : public juce::AudioFormatWriter
{
public:
    Writer (juce::OutputStream* out, double rate, int channels, juce::uint64 formLimitToUse)
        : juce::AudioFormatWriter (out, "AIFF file", rate, static_cast<unsigned int> (channels), 32)
        , formLimit (formLimitToUse)
    {
        headerStart = output->getPosition();
        writeHeader();
    }

    ~Writer() override
    {
        if (output->setPosition (headerStart))
            writeHeader();
        output->flush();
    }

    bool write (const int** samples, int numSamples) override
    {
        const auto more = static_cast<juce::uint64> (numSamples);
        if (headerBytes - 8 + (frames + more) * numChannels * bytesPerSample > formLimit)
            return false;
        interleaveWords32 (samples, numChannels, static_cast<size_t> (numSamples), true, interleaved);
        frames += more;
        return output->write (interleaved.data(), interleaved.size());
    }

private:
    void chunkHeader (const char* id, juce::uint32 size)
    {
        output->write (id, 4);
        output->writeIntBigEndian (static_cast<int> (size));
    }

    // Every frame is 4-byte words, so the sound data never needs a pad byte.
    void writeHeader()
    {
        const auto data = frames * numChannels * bytesPerSample;
        chunkHeader ("FORM", static_cast<juce::uint32> (headerBytes - 8 + data));
        output->write ("AIFF", 4);

        chunkHeader ("COMM", commSize);
        output->writeShortBigEndian (static_cast<short> (numChannels));
        output->writeIntBigEndian (static_cast<int> (static_cast<juce::uint32> (frames)));
        output->writeShortBigEndian (static_cast<short> (bitsPerSample));
        writeExtended (*output, sampleRate);

        chunkHeader ("SSND", static_cast<juce::uint32> (8 + data));
        output->writeIntBigEndian (0); // no offset to the first sample
        output->writeIntBigEndian (0); // no block alignment
    }

    juce::uint64 formLimit;
    juce::int64 headerStart = 0;
    juce::uint64 frames = 0;
    std::vector<char> interleaved;
};
} // namespace

std::unique_ptr<juce::AudioFormatWriter> create (std::unique_ptr<juce::OutputStream> out, double sampleRate,
                                                 int numChannels, juce::uint64 formLimit)
{
    return std::make_unique<Writer> (out.release(), sampleRate, numChannels, formLimit);
}
} // namespace Aiff32Writer
