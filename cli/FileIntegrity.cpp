/*
 * Measures the audio a WAV, AIFF or FLAC file really holds by reading its bytes directly. WAV and
 * AIFF headers are walked chunk by chunk into a Layout of where the samples start and how wide a
 * frame is, while FLAC is decoded in full with libFLAC. The Layout then serves three callers:
 * counting frames from the file size, a converting reader for 64-bit float WAV, and a description
 * of files no reader takes.
 */
#include "cli/FileIntegrity.h"

#include <FLAC/stream_decoder.h>

#include <cstring>
#include <optional>

namespace FileIntegrity
{
namespace
{
enum class Container
{
    wav,
    aiff
};

// Where a WAV or AIFF file's samples start and how they are laid out, as its header says.
struct Layout
{
    Container container = Container::wav;
    juce::int64 dataStart = 0;
    int frameBytes = 0;
    int formatTag = 0; // WAV only: 1 integer, 3 float
    int bitsPerSample = 0;
    int numChannels = 0;
    double sampleRate = 0.0;
};

constexpr int floatTag = 3;
// With this tag the real format tag is the first two bytes of the sub-format further into the fmt
// chunk.
constexpr int extensibleTag = 0xFFFE;

bool idIs (const char* id, const char* expected)
{
    return std::memcmp (id, expected, 4) == 0;
}

// Fails when no fmt chunk comes before the data chunk, when the frame size is zero, or when the
// chunks run out first.
std::optional<Layout> readWavLayout (juce::InputStream& in)
{
    char id[4] = {};
    if (in.read (id, 4) != 4 || ! (idIs (id, "RIFF") || idIs (id, "RF64") || idIs (id, "BW64")))
        return std::nullopt;
    in.skipNextBytes (4);
    if (in.read (id, 4) != 4 || ! idIs (id, "WAVE"))
        return std::nullopt;

    Layout layout;
    bool haveFormat = false;

    while (in.read (id, 4) == 4)
    {
        // Read through uint32 so that sizes above 2 GiB stay positive.
        const auto size = static_cast<juce::int64> (static_cast<juce::uint32> (in.readInt()));
        const auto start = in.getPosition();

        if (idIs (id, "fmt "))
        {
            layout.formatTag = static_cast<juce::uint16> (in.readShort());
            layout.numChannels = in.readShort();
            layout.sampleRate = static_cast<juce::uint32> (in.readInt());
            in.skipNextBytes (4);
            layout.frameBytes = in.readShort();
            layout.bitsPerSample = in.readShort();
            // The 8 skipped bytes are the extension size, the valid bits and the channel mask.
            if (layout.formatTag == extensibleTag && size >= 40)
            {
                in.skipNextBytes (8);
                layout.formatTag = static_cast<juce::uint16> (in.readShort());
            }
            haveFormat = true;
        }
        else if (idIs (id, "data"))
        {
            layout.dataStart = start;
            // The data chunk's own size is not kept here; readableFrames counts frames from the
            // file's length instead.
            return haveFormat && layout.frameBytes > 0 ? std::optional<Layout> (layout) : std::nullopt;
        }

        // Chunks are padded to an even length, so after a 17-byte chunk the next id is 18 bytes
        // on. A failed seek ends the walk.
        if (! in.setPosition (start + size + (size & 1)))
            return std::nullopt;
    }

    return std::nullopt;
}

// The COMM sample rate, an 80-bit float, is not read, so AIFF layouts keep a rate of zero.
std::optional<Layout> readAiffLayout (juce::InputStream& in)
{
    char id[4] = {};
    if (in.read (id, 4) != 4 || ! idIs (id, "FORM"))
        return std::nullopt;
    in.skipNextBytes (4);
    if (in.read (id, 4) != 4 || ! (idIs (id, "AIFF") || idIs (id, "AIFC")))
        return std::nullopt;

    Layout layout;
    layout.container = Container::aiff;
    bool haveFormat = false;

    while (in.read (id, 4) == 4)
    {
        const auto size = static_cast<juce::int64> (static_cast<juce::uint32> (in.readIntBigEndian()));
        const auto start = in.getPosition();

        if (idIs (id, "COMM"))
        {
            layout.numChannels = in.readShortBigEndian();
            in.skipNextBytes (4);
            layout.bitsPerSample = in.readShortBigEndian();
            // Sample width is rounded up to whole bytes: 2 channels of 24-bit samples give 6-byte
            // frames.
            layout.frameBytes = layout.numChannels * ((layout.bitsPerSample + 7) / 8);
            haveFormat = true;
        }
        else if (idIs (id, "SSND"))
        {
            // The samples begin after SSND's 4-byte offset field and 4-byte block size, plus the
            // offset those fields give.
            layout.dataStart = start + 8 + static_cast<juce::uint32> (in.readIntBigEndian());
            return haveFormat && layout.frameBytes > 0 ? std::optional<Layout> (layout) : std::nullopt;
        }

        if (! in.setPosition (start + size + (size & 1)))
            return std::nullopt;
    }

    return std::nullopt;
}

std::optional<Layout> readLayout (const juce::File& file)
{
    // Each reader gets a fresh stream, because a failed walk leaves its stream partway through the
    // file.
    for (const auto reader : { readWavLayout, readAiffLayout })
        if (const auto stream = file.createInputStream())
            if (const auto layout = reader (*stream))
                return layout;
    return std::nullopt;
}

// Decodes the whole FLAC stream, counting frames until the end or the first error.
std::optional<juce::int64> decodableFlacFrames (const juce::File& file)
{
    struct Count
    {
        juce::int64 frames = 0;
        bool damaged = false;
    };

    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return std::nullopt;
    FLAC__stream_decoder_set_md5_checking (decoder, false);

    Count count;
    // The lambda has no captures, so it converts to the function pointer the C API takes, and the
    // Count travels as client data. Once the error callback flags damage, the next frame aborts
    // the decode, so only frames before the error are counted.
    const auto write = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* data)
    {
        auto& counted = *static_cast<Count*> (data);
        if (counted.damaged)
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        counted.frames += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    const auto error = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
    { static_cast<Count*> (data)->damaged = true; };

    std::optional<juce::int64> readable;
    if (FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), write, nullptr, error, &count)
        == FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        // Its result goes unchecked: an aborted decode still leaves the count of frames that
        // decoded before the error.
        FLAC__stream_decoder_process_until_end_of_stream (decoder);
        readable = count.frames;
    }

    FLAC__stream_decoder_delete (decoder);
    return readable;
}

bool isFlac (const juce::File& file)
{
    char id[4] = {};
    const auto stream = file.createInputStream();
    return stream != nullptr && stream->read (id, 4) == 4 && idIs (id, "fLaC");
}

// Little-endian 64-bit float samples, served as 32-bit float.
class Float64WavReader final : public juce::AudioFormatReader
{
public:
    Float64WavReader (std::unique_ptr<juce::InputStream> stream, const Layout& layoutToRead, juce::int64 frames)
        : juce::AudioFormatReader (stream.release(), "WAV file")
        , layout (layoutToRead)
    {
        sampleRate = layout.sampleRate;
        // Declared as float, so callers pass float buffers behind the int pointers.
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = frames;
        numChannels = static_cast<unsigned int> (layout.numChannels);
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Shrinks numSamples to the frames before lengthInSamples and zeroes the rest, so a read
        // wholly past the end returns at once.
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples, lengthInSamples);
        if (numSamples <= 0)
            return true;

        input->setPosition (layout.dataStart + startSampleInFile * layout.frameBytes);
        buffer.resize (static_cast<size_t> (numSamples) * static_cast<size_t> (layout.numChannels));
        const auto wanted = static_cast<int> (buffer.size() * sizeof (double));
        if (input->read (buffer.data(), wanted) != wanted)
            return false;

        for (int channel = 0; channel < numDestChannels; ++channel)
        {
            if (destChannels[channel] == nullptr)
                continue;
            auto* dest = reinterpret_cast<float*> (destChannels[channel]) + startOffsetInDestBuffer;
            // Extra destination channels repeat the file's last channel, so a mono file fills both
            // sides of a stereo request.
            const auto source = std::min (channel, layout.numChannels - 1);
            for (int i = 0; i < numSamples; ++i)
            {
                // Bit-casts each little-endian 8-byte sample to a double, swapping bytes only on
                // big-endian hosts.
                auto bits = juce::ByteOrder::swapIfBigEndian (
                    juce::readUnaligned<juce::uint64> (&buffer[static_cast<size_t> (i * layout.numChannels + source)]));
                double value = 0.0;
                std::memcpy (&value, &bits, sizeof (value));
                dest[i] = static_cast<float> (value);
            }
        }
        return true;
    }

private:
    Layout layout;
    std::vector<double> buffer;
};

// Other WAV tags are shown in hex, so tag 2 at 4 bits reads "encoded (format 2, 4-bit)".
juce::String sampleKind (const Layout& layout)
{
    if (layout.container == Container::aiff)
        return juce::String (layout.bitsPerSample) + "-bit";
    if (layout.formatTag == floatTag)
        return juce::String (layout.bitsPerSample) + "-bit floating-point";
    if (layout.formatTag == 1)
        return juce::String (layout.bitsPerSample) + "-bit integer";
    return "encoded (format " + juce::String::toHexString (layout.formatTag) + ", "
           + juce::String (layout.bitsPerSample) + "-bit)";
}
} // namespace

std::optional<juce::int64> readableFrames (const juce::File& file)
{
    if (isFlac (file))
        return decodableFlacFrames (file);

    const auto layout = readLayout (file);
    if (! layout.has_value())
        return std::nullopt;

    // Counts whole frames after the data start and drops a trailing partial frame. A
    // 1,000,046-byte file with data at byte 44 and 4-byte frames gives 250,000, and a file cut
    // before its data start gives 0.
    return std::max<juce::int64> (0, file.getSize() - layout->dataStart) / layout->frameBytes;
}

std::unique_ptr<juce::AudioFormatReader> openConverted (const juce::File& file)
{
    const auto layout = readLayout (file);
    // Only 64-bit float WAV whose frame size is 8 bytes per channel is converted.
    if (! layout.has_value() || layout->container != Container::wav || layout->formatTag != floatTag
        || layout->bitsPerSample != 64 || layout->frameBytes != 8 * layout->numChannels || layout->numChannels < 1)
        return nullptr;

    auto stream = file.createInputStream();
    if (stream == nullptr)
        return nullptr;

    // The header's own count is checked against the bytes there are like any other file's.
    stream->setPosition (layout->dataStart - 4);
    // The data chunk's size field is the 4 bytes just before the samples; 16,000 claimed bytes of
    // 16-byte stereo frames give a length of 1,000 frames.
    const auto claimedBytes = static_cast<juce::int64> (static_cast<juce::uint32> (stream->readInt()));
    return std::make_unique<Float64WavReader> (std::move (stream), *layout, claimedBytes / layout->frameBytes);
}

std::optional<juce::String> describeUnreadable (const juce::File& file)
{
    const auto layout = readLayout (file);
    if (! layout.has_value())
        return std::nullopt;

    return juce::String (layout->container == Container::wav ? "a WAV" : "an AIFF") + " file of " + sampleKind (*layout)
           + " samples";
}
} // namespace FileIntegrity
