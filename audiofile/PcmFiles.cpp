/*
 * Recognises uncompressed WAV (RIFF, RIFX, RF64 or BW64, and Wave64) and AIFF or AIFF-C by their
 * first bytes. It then walks the chunks to build a Layout, or an Examination whose message
 * explains the refusal and whose flag says whether another decoder might read the samples. examine
 * reads from the start of the stream and leaves it mid-file; createReader wraps the stream and
 * layout in PcmReader, which seeks for itself. PcmReader fetches frames through a read-ahead
 * buffer and turns each sample kind into float at the scale of its container width.
 */
#include "audiofile/PcmFiles.h"

#include "audiofile/FloatReader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace PcmFiles
{
namespace
{
// In a RIFF-family data chunk this size means "to the end of the file", and in RF64 it means "see
// ds64".
constexpr juce::uint32 sizeToEndOfFile = 0xFFFFFFFFu;

bool idIs (const char* id, const char* expected)
{
    return std::memcmp (id, expected, 4) == 0;
}

juce::String idText (const char* id)
{
    // Bytes outside printable ASCII show as '?', so a damaged id still gives a readable message.
    juce::String text;
    for (int i = 0; i < 4; ++i)
        text << (id[i] >= ' ' && id[i] <= '~' ? juce::String::charToString (id[i]) : juce::String ("?"));
    return "\"" + text + "\"";
}

juce::uint32 readUint32 (juce::InputStream& in, bool bigEndian)
{
    // Bytes the stream cannot supply stay zero, so a short read yields a smaller number instead of
    // stale data.
    unsigned char bytes[4] = {};
    in.read (bytes, 4);
    return bigEndian ? juce::ByteOrder::bigEndianInt (bytes) : juce::ByteOrder::littleEndianInt (bytes);
}

juce::uint64 readUint64LittleEndian (juce::InputStream& in)
{
    const auto low = readUint32 (in, false);
    return low | (static_cast<juce::uint64> (readUint32 (in, false)) << 32);
}

int readUint16 (juce::InputStream& in, bool bigEndian)
{
    unsigned char bytes[2] = {};
    in.read (bytes, 2);
    return bigEndian ? juce::ByteOrder::bigEndianShort (bytes) : juce::ByteOrder::littleEndianShort (bytes);
}

// The 80-bit extended float of an AIFF header.
double readExtended (juce::InputStream& in)
{
    unsigned char bytes[10] = {};
    in.read (bytes, 10);
    // The exponent is 15 bits biased by 16383, and the mantissa is 64 bits with an explicit
    // integer bit, so value = mantissa * 2^(exponent - 16383 - 63). For 44100 Hz the exponent is
    // 16398 and the mantissa is 0xAC44 << 48, giving 0xAC44 * 2^48 * 2^-48 = 44100.
    const auto exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    juce::uint64 mantissa = 0;
    for (int i = 2; i < 10; ++i)
        mantissa = (mantissa << 8) | bytes[i];
    if (exponent == 0 && mantissa == 0)
        return 0.0;
    const auto value = std::ldexp (static_cast<double> (mantissa), exponent - 16383 - 63);
    return (bytes[0] & 0x80) != 0 ? -value : value;
}

// A chunk before the audio that claims more bytes than follow hides where the audio is.
juce::String overrunProblem (const char* id, juce::int64 size, juce::int64 remaining)
{
    return "is damaged: its " + idText (id) + " chunk claims " + juce::String (size) + " bytes, but only "
           + juce::String (remaining) + " follow, so where its audio lies cannot be known";
}

void countFrames (Layout& layout, juce::int64 fileSize)
{
    // Whole frames between the audio's start and the end of the file; a partial frame is dropped.
    // A 1000-byte file with audio at 44 and 4-byte frames gives 956 / 4 = 239.
    layout.readableFrames = std::max<juce::int64> (0, fileSize - layout.dataStart) / layout.frameBytes();
}

juce::String wavSampleKind (int tag, int bits)
{
    if (tag == 3)
        return juce::String (bits) + "-bit floating-point";
    if (tag == 1)
        return juce::String (bits) + "-bit integer";
    return "encoded (format " + juce::String::toHexString (tag) + ", " + juce::String (bits) + "-bit)";
}

constexpr auto wavKinds = "; WAV takes 8, 16, 24 or 32-bit integer and 32 or 64-bit floating-point samples";

struct WavFormat
{
    int tag = 0, numChannels = 0, blockAlign = 0, bits = 0;
    double sampleRate = 0.0;
};

// The format chunk's kind of samples as a layout, or the reason it cannot be read.
Examination damaged (const juce::String& problem)
{
    // Failures carry no layout; the last field says whether another decoder could read the
    // samples.
    return { std::nullopt, problem, false };
}

Examination otherEncoding (const juce::String& problem)
{
    return { std::nullopt, problem, true };
}

// Samples in an encoding another decoder reads are still not taken from a file cut short.
Examination otherEncodingWithin (const Examination& refused, const char* id, juce::int64 size, juce::int64 remaining)
{
    // Damaged refusals, chunks that fit and chunks sized "to the end" pass unchanged. Only a
    // foreign encoding whose chunk claims more bytes than remain is reported as cut short.
    if (! refused.otherEncoding || size <= remaining || size == sizeToEndOfFile)
        return refused;
    return damaged ("is cut short or damaged: its " + idText (id) + " chunk promises " + juce::String (size)
                    + " bytes of audio, but only " + juce::String (remaining) + " follow");
}

std::optional<Examination> applyWavFormat (const WavFormat& format, Layout& layout)
{
    const auto unreadable = otherEncoding ("is a WAV file of " + wavSampleKind (format.tag, format.bits)
                                           + " samples, which cannot be read" + wavKinds);
    const auto readable = (format.tag == 1 && format.bits >= 1 && format.bits <= 32)
                          || (format.tag == 3 && (format.bits == 32 || format.bits == 64));
    if (! readable)
        return unreadable;
    // blockAlign must split evenly among the channels: 6 bytes for 2 channels gives 3 bytes per
    // sample.
    if (format.numChannels < 1 || format.blockAlign <= 0 || format.blockAlign % format.numChannels != 0)
        return damaged ("is damaged: its format chunk describes no sample frames");

    layout.numChannels = format.numChannels;
    layout.sampleRate = format.sampleRate;
    layout.bytesPerSample = format.blockAlign / format.numChannels;
    const auto bytes = layout.bytesPerSample;

    // Valid bits may be fewer than the container holds (20 bits in 3 bytes); samples are still
    // decoded at the container's width. 8-bit integer WAV samples are unsigned.
    if (format.tag == 1 && bytes >= 1 && bytes <= 4 && format.bits <= bytes * 8)
        layout.kind = bytes == 1 ? Layout::Kind::unsignedInteger : Layout::Kind::signedInteger;
    else if (format.tag == 3 && ((format.bits == 32 && bytes == 4) || (format.bits == 64 && bytes == 8)))
        layout.kind = Layout::Kind::floatingPoint;
    else
        return unreadable;
    return std::nullopt;
}

enum class WavForm
{
    riff,
    rifx, // RIFF with every number big-endian, samples too
    rf64,
    wave64
};

struct ChunkHeader
{
    char id[4] = {};
    juce::uint64 size = 0; // of the contents
    juce::int64 next = 0;  // where the next chunk starts, when this one is whole
};

// RIFF counts a chunk's contents in 32 bits and pads it to an even length. Wave64 names each chunk
// by a GUID whose first four bytes spell the RIFF chunk's name, counts the 24-byte header in its
// 64-bit size and aligns chunks to 8 bytes.
std::optional<ChunkHeader> nextChunk (juce::InputStream& in, WavForm form)
{
    // RIFF forms: the next chunk follows the contents padded to an even length, so size 17 puts
    // next 18 bytes on. Wave64 skips the remaining 12 GUID bytes, and next is the chunk's start
    // plus the total rounded up to 8 (30 becomes 32). Totals under 24 or beyond int64 max / 2 end
    // the walk, which keeps the sums in range.
    ChunkHeader chunk;
    if (in.read (chunk.id, 4) != 4)
        return std::nullopt;
    if (form != WavForm::wave64)
    {
        chunk.size = readUint32 (in, form == WavForm::rifx);
        chunk.next = in.getPosition() + static_cast<juce::int64> (chunk.size + (chunk.size & 1));
        return chunk;
    }
    in.skipNextBytes (12);
    const auto total = readUint64LittleEndian (in);
    if (total < 24 || total > static_cast<juce::uint64> (std::numeric_limits<juce::int64>::max() / 2))
        return std::nullopt;
    chunk.size = total - 24;
    chunk.next = in.getPosition() - 24 + static_cast<juce::int64> ((total + 7) / 8 * 8);
    return chunk;
}

Examination examineWav (juce::InputStream& in, WavForm form)
{
    const auto fileSize = in.getTotalLength();
    const auto bigEndian = form == WavForm::rifx;
    Layout layout;
    layout.bigEndian = bigEndian;
    std::optional<WavFormat> format;
    std::optional<juce::uint64> ds64DataSize;

    // The walk ends when a header cannot be read or the next chunk cannot be reached.
    while (const auto chunk = nextChunk (in, form))
    {
        const auto* id = chunk->id;
        const auto size = chunk->size;
        const auto start = in.getPosition();
        const auto remaining = fileSize - start;

        // The data chunk is taken before the overrun check, because its size may be a placeholder
        // or may exceed a file that was cut short.
        if (idIs (id, "data"))
        {
            if (! format.has_value())
                return { std::nullopt, "is damaged: its audio comes before the format chunk that describes it" };
            if (const auto refused = applyWavFormat (*format, layout))
                return otherEncodingWithin (*refused, id, static_cast<juce::int64> (size), remaining);

            layout.dataStart = start;
            countFrames (layout, fileSize);
            const auto frameBytes = static_cast<juce::uint64> (layout.frameBytes());
            // The frame count is the ds64 data size for RF64, the readable frames when the size is
            // a placeholder, and otherwise the declared size divided by the frame size: 4000 bytes
            // of 16-bit stereo (4-byte frames) give 1000. The count may exceed readableFrames.
            if (form == WavForm::rf64 && size == sizeToEndOfFile && ds64DataSize.has_value())
                layout.frames = static_cast<juce::int64> (*ds64DataSize / frameBytes);
            else if (form != WavForm::wave64 && (size == 0 || size == sizeToEndOfFile))
            {
                // Recorders and pipes that cannot seek back leave these sizes for "to the end".
                layout.frames = layout.readableFrames;
                layout.note = "the header gives no length (" + juce::String (size == 0 ? "0" : "0xFFFFFFFF")
                              + "), as programs writing to a pipe leave it; read to the end of the file";
            }
            else
                layout.frames = static_cast<juce::int64> (size / frameBytes);
            return { layout, {} };
        }

        // Chunks before the audio must fit in the file, or the chunk after them cannot be found.
        if (size > static_cast<juce::uint64> (std::max<juce::int64> (remaining, 0)))
            return { std::nullopt, overrunProblem (id, static_cast<juce::int64> (size), remaining) };

        if (idIs (id, "fmt ") && size >= 16)
        {
            WavFormat read;
            read.tag = readUint16 (in, bigEndian);
            read.numChannels = readUint16 (in, bigEndian);
            read.sampleRate = readUint32 (in, bigEndian);
            // Skips the byte rate. For an extensible format (0xFFFE), skipping 8 more bytes
            // (extension size, valid bits, channel mask) reaches the sub-format GUID, whose first
            // two bytes give the actual tag.
            in.skipNextBytes (4);
            read.blockAlign = readUint16 (in, bigEndian);
            read.bits = readUint16 (in, bigEndian);
            if (read.tag == 0xFFFE && size >= 40)
            {
                in.skipNextBytes (8);
                read.tag = readUint16 (in, bigEndian);
            }
            format = read;
        }
        else if (idIs (id, "ds64") && size >= 16)
        {
            // From ds64, the RIFF size is skipped and only the data size is kept.
            readUint64LittleEndian (in);
            ds64DataSize = readUint64LittleEndian (in);
        }

        if (! in.setPosition (chunk->next))
            break;
    }

    return { std::nullopt, "is damaged: it holds no audio chunk" };
}

struct AiffFormat
{
    int numChannels = 0, bits = 0;
    juce::uint32 frames = 0;
    double sampleRate = 0.0;
    // Plain AIFF names no compression, so its samples count as NONE.
    char compression[4] = { 'N', 'O', 'N', 'E' };
};

constexpr auto aifcKinds = "; AIFF-C takes NONE, twos, sowt, in24, in32, fl32 or fl64";

std::optional<Examination> applyAiffFormat (const AiffFormat& format, Layout& layout)
{
    layout.numChannels = format.numChannels;
    layout.sampleRate = format.sampleRate;
    const auto& type = format.compression;

    // Bits round up to whole bytes (12 bits take 2). sowt is little-endian, and 8-bit raw samples
    // are unsigned.
    if (idIs (type, "NONE") || idIs (type, "twos") || idIs (type, "sowt") || idIs (type, "raw "))
    {
        if (format.bits < 1 || format.bits > 32)
            return otherEncoding ("is an AIFF file of " + juce::String (format.bits)
                                  + "-bit samples, which cannot be read");
        layout.bytesPerSample = (format.bits + 7) / 8;
        layout.bigEndian = ! idIs (type, "sowt");
        layout.kind = idIs (type, "raw ") && layout.bytesPerSample == 1 ? Layout::Kind::unsignedInteger
                                                                        : Layout::Kind::signedInteger;
    }
    else if (idIs (type, "in24") || idIs (type, "in32"))
    {
        layout.bytesPerSample = idIs (type, "in24") ? 3 : 4;
        layout.bigEndian = true;
    }
    else if (idIs (type, "fl32") || idIs (type, "FL32") || idIs (type, "fl64") || idIs (type, "FL64"))
    {
        layout.kind = Layout::Kind::floatingPoint;
        // The third character tells fl32 from fl64 in either case.
        layout.bytesPerSample = type[2] == '3' ? 4 : 8;
        layout.bigEndian = true;
    }
    else
        return otherEncoding ("is an AIFF-C file of " + idText (type) + " compressed samples, which cannot be read"
                              + aifcKinds);

    // The encoding is checked first, so an unknown compression is reported even when the channel
    // count is bad.
    if (format.numChannels < 1)
        return damaged ("is damaged: its format chunk describes no channels");
    return std::nullopt;
}

Examination examineAiff (juce::InputStream& in, bool isAifc)
{
    const auto fileSize = in.getTotalLength();
    std::optional<AiffFormat> format;
    std::optional<juce::int64> soundStart;
    juce::int64 soundSize = 0, soundRemaining = 0;
    char id[4] = {};

    // The sound chunk may come before the format chunk, so both are looked for before deciding.
    while (! (format.has_value() && soundStart.has_value()) && in.read (id, 4) == 4)
    {
        const auto size = static_cast<juce::int64> (readUint32 (in, true));
        const auto start = in.getPosition();
        const auto remaining = fileSize - start;

        if (idIs (id, "SSND"))
        {
            // SSND contents open with an offset and a block size (8 bytes); samples start that
            // offset past them. SSND is exempt from the overrun check, because cut-short audio is
            // still read.
            soundStart = start + 8 + static_cast<juce::int64> (readUint32 (in, true));
            soundSize = size;
            soundRemaining = remaining;
        }
        else if (size > remaining)
            return { std::nullopt, overrunProblem (id, size, remaining) };

        if (idIs (id, "COMM") && size >= 18)
        {
            AiffFormat read;
            read.numChannels = readUint16 (in, true);
            read.frames = readUint32 (in, true);
            read.bits = readUint16 (in, true);
            read.sampleRate = readExtended (in);
            if (isAifc && size >= 22)
                in.read (read.compression, 4);
            format = read;
        }

        if (format.has_value() && soundStart.has_value())
            break;
        // AIFF chunks are padded to even length: size 7 resumes at start + 8.
        if (size > remaining || ! in.setPosition (start + size + (size & 1)))
            break; // a sound chunk that runs past the end: only the format can still be missing
    }

    if (! format.has_value() || ! soundStart.has_value())
        return { std::nullopt,
                 juce::String ("is damaged: it holds no ") + (format.has_value() ? "sound" : "format") + " chunk" };

    Layout layout;
    if (const auto refused = applyAiffFormat (*format, layout))
        return otherEncodingWithin (*refused, "SSND", soundSize, soundRemaining);
    layout.dataStart = *soundStart;
    // The declared frames come from COMM; countFrames separately records how many the file
    // actually holds.
    layout.frames = format->frames;
    countFrames (layout, fileSize);
    return { layout, {} };
}

template <typename Decode>
void decodeChannels (const char* bytes, const Layout& layout, float* const* dest, int numDest, int count, Decode decode)
{
    const auto stride = layout.frameBytes();
    for (int channel = 0; channel < numDest; ++channel)
    {
        if (dest[channel] == nullptr)
            continue;
        // A destination channel beyond the file's channels repeats the file's last one, so mono
        // read into two channels fills both.
        const auto* source = bytes + std::min (channel, layout.numChannels - 1) * layout.bytesPerSample;
        auto* out = dest[channel];
        for (int i = 0; i < count; ++i, source += stride)
            out[i] = decode (reinterpret_cast<const unsigned char*> (source));
    }
}

// Sign-extended into the top of 32 bits, then scaled by 2^-31: exactly value / 2^(bits-1).
template <int bytes, bool bigEndian> float integerSample (const unsigned char* p) noexcept
{
    juce::uint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<juce::uint32> (p[bigEndian ? i : bytes - 1 - i]) << (24 - 8 * i);
    return static_cast<float> (static_cast<juce::int32> (value)) * (1.0f / 2147483648.0f);
}

template <int bytes, bool bigEndian> float floatSample (const unsigned char* p) noexcept
{
    using Bits = std::conditional_t<bytes == 4, juce::uint32, juce::uint64>;
    using Value = std::conditional_t<bytes == 4, float, double>;
    Bits bits = 0;
    for (int i = 0; i < bytes; ++i)
        bits = (bits << 8) | p[bigEndian ? i : bytes - 1 - i];
    Value value;
    std::memcpy (&value, &bits, sizeof (value));
    return static_cast<float> (value);
}

template <bool bigEndian>
void decode (const char* bytes, const Layout& layout, float* const* dest, int numDest, int count)
{
    using Kind = Layout::Kind;
    const auto run = [&] (auto decoder) { decodeChannels (bytes, layout, dest, numDest, count, decoder); };

    if (layout.kind == Kind::unsignedInteger)
        run ([] (const unsigned char* p) { return static_cast<float> (p[0] - 128) * (1.0f / 128.0f); });
    else if (layout.kind == Kind::floatingPoint)
        layout.bytesPerSample == 4 ? run (floatSample<4, bigEndian>) : run (floatSample<8, bigEndian>);
    else if (layout.bytesPerSample == 1)
        run (integerSample<1, bigEndian>);
    else if (layout.bytesPerSample == 2)
        run (integerSample<2, bigEndian>);
    else if (layout.bytesPerSample == 3)
        run (integerSample<3, bigEndian>);
    else
        run (integerSample<4, bigEndian>);
}

class PcmReader final : public FloatReader
{
public:
    PcmReader (std::unique_ptr<juce::InputStream> stream, const Layout& layoutToRead)
        : FloatReader (stream.release(), "PCM file")
        , layout (layoutToRead)
    {
        sampleRate = layout.sampleRate;
        bitsPerSample = static_cast<unsigned int> (layout.outputBits());
        // The declared length may exceed what the file holds, so a read reaching past the readable
        // frames fails.
        lengthInSamples = layout.frames;
        numChannels = static_cast<unsigned int> (layout.numChannels);
    }

    bool readFloats (float* const* destChannels, int numDestChannels, juce::int64 startSampleInFile,
                     int numSamples) override
    {
        const auto* frames = framesFrom (startSampleInFile, numSamples);
        if (frames == nullptr)
            return false;

        if (layout.bigEndian)
            decode<true> (frames, layout, destChannels, numDestChannels, numSamples);
        else
            decode<false> (frames, layout, destChannels, numDestChannels, numSamples);
        return true;
    }

private:
    static constexpr juce::int64 readAheadBytes = 1 << 18;

    // The bytes of the frames, from a read-ahead of a quarter MiB: blocks arrive in order, and one
    // large read costs less than many small ones.
    const char* framesFrom (juce::int64 first, int count)
    {
        const auto frameBytes = static_cast<juce::int64> (layout.frameBytes());
        const auto last = first + count;
        // A refill happens only when the requested frames are not all buffered. With 4-byte
        // frames, a refill covers 262144 / 4 = 65536 frames.
        if (first < bufferedFirst || last > bufferedFirst + static_cast<juce::int64> (bytes.size()) / frameBytes)
        {
            const auto toRead = std::max<juce::int64> (count, readAheadBytes / frameBytes);
            // The read is capped at the frames the declared length leaves, but never below the
            // count requested.
            const auto available = std::min (toRead, std::max<juce::int64> (count, lengthInSamples - first));
            bytes.resize (static_cast<size_t> (available * frameBytes));
            if (! input->setPosition (layout.dataStart + first * frameBytes))
                return nullptr;
            const auto got = input->read (bytes.data(), static_cast<int> (bytes.size()));
            // The buffer shrinks to what arrived; fewer bytes than the request needs fail the
            // read.
            bytes.resize (static_cast<size_t> (std::max (0, got)));
            bufferedFirst = first;
            if (static_cast<juce::int64> (bytes.size()) < count * frameBytes)
                return nullptr;
        }
        return bytes.data() + (first - bufferedFirst) * frameBytes;
    }

    Layout layout;
    std::vector<char> bytes;
    juce::int64 bufferedFirst = 0;
};
} // namespace

// Reads the form id, skips its size and reads the form type; anything unrecognised yields nothing.
// BW64 is read as RF64.
std::optional<Examination> examine (juce::InputStream& in)
{
    char id[4] = {}, form[4] = {};
    if (in.read (id, 4) != 4)
        return std::nullopt;
    in.skipNextBytes (4);
    if (in.read (form, 4) != 4)
        return std::nullopt;

    if ((idIs (id, "RIFF") || idIs (id, "RF64") || idIs (id, "BW64")) && idIs (form, "WAVE"))
        return examineWav (in, idIs (id, "RIFF") ? WavForm::riff : WavForm::rf64);
    if (idIs (id, "RIFX") && idIs (form, "WAVE"))
        return examineWav (in, WavForm::rifx);
    // A Wave64 file's GUID begins with "riff", and the form GUID at offset 24 begins with "wave";
    // after skipping the rest of that GUID, the stream stands at offset 40, the first chunk.
    if (idIs (id, "riff") && in.setPosition (24) && in.read (form, 4) == 4 && idIs (form, "wave"))
    {
        in.skipNextBytes (12); // the rest of the form's GUID
        return examineWav (in, WavForm::wave64);
    }
    if (idIs (id, "FORM") && (idIs (form, "AIFF") || idIs (form, "AIFC")))
        return examineAiff (in, idIs (form, "AIFC"));
    return std::nullopt;
}

std::unique_ptr<juce::AudioFormatReader> createReader (std::unique_ptr<juce::InputStream> in, const Layout& layout)
{
    return std::make_unique<PcmReader> (std::move (in), layout);
}
} // namespace PcmFiles
