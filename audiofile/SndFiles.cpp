/*
 * Opens an input through libsndfile's virtual I/O over a JUCE stream and serves its frames as
 * floats through a DecodingReader. open builds a SndFileReader whose start lets libsndfile
 * recognise the stream, checks its log for a header promising more audio than is present, and
 * picks float or integer decoding and the output depth from the encoding. readFloats keeps its own
 * frame position so it seeks only when asked for a frame other than the next one, and records
 * where a short read stopped, which wholeFrames reports. The static callbacks turn libsndfile's
 * user pointer back into the stream handed to the base reader.
 */
#include "audiofile/SndFiles.h"

#include <sndfile.h>

#include <cstring>
#include <vector>

namespace SndFiles
{
namespace
{
// Decoders that produce floating point; reading those as integers would round them.
bool decodesToFloat (int encoding) noexcept
{
    switch (encoding)
    {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return true;
    default:
        return false;
    }
}

// The depth an output keeps: the encoding's own, 32 for floating point (written as float) and 24
// for lossy codecs, whose decoded detail lies below 16 bits.
int outputBits (int encoding) noexcept
{
    switch (encoding)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_DPCM_8:
        return 8;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return 32;
    default:
        // Every other encoding falls here: PCM_16, for one, gives 16, and Vorbis, a float decoder,
        // gives 24.
        return decodesToFloat (encoding) ? 24 : 16;
    }
}

// libsndfile reads a file cut short up to its end without a word, but notes in its log where the
// audio's size is more than the file holds ("data : 176400 (should be 99956)", "Data Size :
// 192000 (should be 99968)"). That is how a cut-short file is told from a whole one.
juce::String cutShortProblem (SNDFILE* file)
{
    // Zeroed, so the text ends with a terminator even when libsndfile writes less than the buffer
    // holds.
    char log[16384] = {};
    sf_command (file, SFC_GET_LOG_INFO, log, sizeof (log));
    for (const auto& line : juce::StringArray::fromLines (log))
    {
        if (! line.trimStart().startsWithIgnoreCase ("data") || ! line.contains ("(should be "))
            continue;
        // For "data : 176400 (should be 99956)", promised parses the digits after the first colon,
        // 176400, and present parses those after "(should be ", 99956; 99956 < 176400, so the file
        // is refused.
        const auto promised = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        const auto present = line.fromFirstOccurrenceOf ("(should be ", false, false).getLargeIntValue();
        // A line whose present count is not smaller is skipped, so only a shortfall becomes a
        // problem.
        if (present < promised)
            return "is cut short or damaged: its header promises " + juce::String (promised)
                   + " bytes of audio, but only " + juce::String (present) + " are there";
    }
    return {};
}

class SndFileReader final : public DecodingReader
{
public:
    explicit SndFileReader (std::unique_ptr<juce::InputStream> stream)
        : DecodingReader (stream.release(), "libsndfile")
    {
    }

    ~SndFileReader() override
    {
        if (file != nullptr)
            sf_close (file);
    }

    // False when libsndfile does not recognise the file; `problem` says why one it does is refused.
    bool start (juce::String& problem)
    {
        SF_INFO info{};
        file = sf_open_virtual (&inputIo, SFM_READ, &info, input);
        // An unrecognised stream, no channels or a negative length all return false with `problem`
        // left empty, so open yields neither a reader nor a reason.
        if (file == nullptr || info.channels < 1 || info.frames < 0)
            return false;
        // A cut-short file still returns true; open then discards the reader because `problem` is
        // not empty.
        problem = cutShortProblem (file);

        // The submask keeps only the sample encoding, dropping the container bits, so the switches
        // above see values such as SF_FORMAT_PCM_24.
        const auto encoding = info.format & SF_FORMAT_SUBMASK;
        asFloat = decodesToFloat (encoding);
        sampleRate = info.samplerate;
        numChannels = static_cast<unsigned int> (info.channels);
        bitsPerSample = static_cast<unsigned int> (outputBits (encoding));
        lengthInSamples = info.frames;
        return true;
    }

    bool readFloats (float* const* destChannels, int numDestChannels, juce::int64 startSampleInFile,
                     int numSamples) override
    {
        // `position` is the frame libsndfile will deliver next, so consecutive blocks read on
        // without a seek.
        if (startSampleInFile != position)
        {
            if (sf_seek (file, startSampleInFile, SEEK_SET) != startSampleInFile)
                return false;
            position = startSampleInFile;
        }

        const auto channels = static_cast<size_t> (numChannels);
        const auto wanted = static_cast<size_t> (numSamples);
        sf_count_t got = 0;
        if (asFloat)
        {
            floats.resize (wanted * channels);
            got = sf_readf_float (file, floats.data(), numSamples);
        }
        else
        {
            integers.resize (wanted * channels);
            got = sf_readf_int (file, integers.data(), numSamples);
        }
        // A negative count from an error adds nothing to the position.
        position += std::max<sf_count_t> (got, 0);
        if (got != numSamples)
        {
            // The total frames actually delivered becomes what wholeFrames reports, so the caller
            // learns how much of the file was readable.
            stoppedAt = position;
            return false;
        }

        for (int channel = 0; channel < numDestChannels; ++channel)
        {
            if (destChannels[channel] == nullptr)
                continue;
            // Destination channels beyond the file's count repeat its last channel: a mono file
            // read into two channels fills both from channel 0.
            const auto source = static_cast<size_t> (std::min (channel, static_cast<int> (numChannels) - 1));
            auto* dest = destChannels[channel];
            // libsndfile's integers fill all 32 bits: times 2^-31 is exactly value / 2^(bits-1).
            for (size_t i = 0; i < wanted; ++i)
                dest[i] = asFloat ? floats[i * channels + source]
                                  : static_cast<float> (integers[i * channels + source]) * (1.0f / 2147483648.0f);
        }
        return true;
    }

    std::optional<juce::int64> wholeFrames() const noexcept override { return stoppedAt; }

private:
    static juce::InputStream& of (void* data) noexcept { return *static_cast<juce::InputStream*> (data); }

    static sf_count_t length (void* data) { return of (data).getTotalLength(); }

    static sf_count_t seek (sf_count_t offset, int whence, void* data)
    {
        auto& in = of (data);
        // SEEK_SET uses base 0; the stream's resulting position is returned, so a seek the stream
        // could not honour shows up as a different offset.
        const auto base = whence == SEEK_CUR ? in.getPosition() : whence == SEEK_END ? in.getTotalLength() : 0;
        in.setPosition (base + offset);
        return in.getPosition();
    }

    static sf_count_t read (void* destination, sf_count_t count, void* data)
    {
        auto& in = of (data);
        sf_count_t total = 0;
        while (total < count)
        {
            // InputStream::read takes an int, so each request is capped at 2^30 bytes.
            const auto chunk = static_cast<int> (std::min<sf_count_t> (count - total, 1 << 30));
            const auto got = in.read (static_cast<char*> (destination) + total, chunk);
            // End of stream or an error ends the loop, and libsndfile gets fewer bytes than it
            // asked for.
            if (got <= 0)
                break;
            total += got;
        }
        return total;
    }

    static sf_count_t tell (void* data) { return of (data).getPosition(); }

    // One table shared by every reader; no write callback, as files are opened only for reading.
    static inline SF_VIRTUAL_IO inputIo{ length, seek, read, nullptr, tell };

    SNDFILE* file = nullptr;
    bool asFloat = false;
    juce::int64 position = 0;
    std::optional<juce::int64> stoppedAt;
    std::vector<float> floats;
    std::vector<int> integers;
};
} // namespace

Opened open (std::unique_ptr<juce::InputStream> in)
{
    if (in == nullptr)
        return {};
    auto reader = std::make_unique<SndFileReader> (std::move (in));
    Opened opened;
    // The reader is kept only when libsndfile recognised the file and found nothing to refuse;
    // otherwise it is destroyed here, closing the libsndfile handle.
    if (reader->start (opened.problem) && opened.problem.isEmpty())
        opened.reader = std::move (reader);
    return opened;
}
} // namespace SndFiles
