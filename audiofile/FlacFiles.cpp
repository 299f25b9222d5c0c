/*
 * Decodes FLAC through libFLAC's stream decoder, which pulls bytes from a juce InputStream through
 * static callbacks that receive the reader as client data. start() reads the metadata, taking
 * rate, channels, length and scale from STREAMINFO. readFloats then serves samples from one
 * decoded frame at a time, decoding forward or seeking when the request jumps. The error callback
 * sets a flag that makes the next frame abort, and the point where decoding stopped becomes
 * wholeFrames.
 */
#include "audiofile/FlacFiles.h"

#include <FLAC/stream_decoder.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace FlacFiles
{
namespace
{
// Lets unique_ptr free the decoder with libFLAC's own delete call.
struct DecoderDeleter
{
    void operator() (FLAC__StreamDecoder* decoder) const noexcept { FLAC__stream_decoder_delete (decoder); }
};

class LibFlacReader final : public DecodingReader
{
public:
    explicit LibFlacReader (std::unique_ptr<juce::InputStream> stream)
        : DecodingReader (stream.release(), "FLAC file")
    {
    }

    // Reads the header; false when there is no usable one.
    bool start()
    {
        decoder.reset (FLAC__stream_decoder_new());
        if (decoder == nullptr)
            return false;
        // MD5 checking is off; damage is detected only through the error callback.
        FLAC__stream_decoder_set_md5_checking (decoder.get(), false);
        // Init fails, or the reader is refused, when there is no STREAMINFO block or damage is
        // reported while the metadata is read.
        if (FLAC__stream_decoder_init_stream (decoder.get(), readInput, seekInput, tellInput, inputLength, inputEnded,
                                              takeFrame, takeStreamInfo, noteDamage, this)
                != FLAC__STREAM_DECODER_INIT_STATUS_OK
            || ! FLAC__stream_decoder_process_until_end_of_metadata (decoder.get()) || ! hasStreamInfo || damaged)
            return false;

        // A STREAMINFO total of zero means the length is unknown, so the frames are counted by
        // decoding.
        if (lengthInSamples == 0)
            return countFrames();
        return true;
    }

    bool readFloats (float* const* destChannels, int numDestChannels, juce::int64 startSampleInFile,
                     int numSamples) override
    {
        // Blocks arrive in order: within the decoded frame or just after it, decoding goes on.
        const auto decodedEnd = decodedFirst + static_cast<juce::int64> (decodedFrames());
        // A request inside the buffered frame, or exactly at its end, decodes on from there; any
        // other start seeks. With 4096..8191 buffered, a request at 8192 decodes onward and one at
        // 100 seeks.
        if ((startSampleInFile < decodedFirst || startSampleInFile > decodedEnd) && ! seekTo (startSampleInFile))
            return false;

        for (int done = 0; done < numSamples;)
        {
            const auto offset = startSampleInFile + done - decodedFirst;
            const auto available = static_cast<juce::int64> (decodedFrames()) - offset;
            // A negative offset, or nothing left in the buffer, means the next frame must be
            // decoded before copying.
            if (offset < 0 || available <= 0)
            {
                if (! decodeNextFrame())
                    return false;
                continue;
            }

            const auto count = static_cast<int> (std::min<juce::int64> (available, numSamples - done));
            for (int channel = 0; channel < numDestChannels; ++channel)
            {
                if (destChannels[channel] == nullptr)
                    continue;
                // The source channel is clamped to the last decoded one, so a mono file fills
                // every destination channel with the same samples.
                const auto& source = decoded[(size_t)std::min (channel, static_cast<int> (numChannels) - 1)];
                std::memcpy (destChannels[channel] + done, source.data() + offset,
                             sizeof (float) * static_cast<size_t> (count));
            }
            done += count;
        }
        return true;
    }

    std::optional<juce::int64> wholeFrames() const noexcept override { return stoppedAt; }

private:
    static LibFlacReader& of (void* data) noexcept { return *static_cast<LibFlacReader*> (data); }

    size_t decodedFrames() const noexcept { return decoded.empty() ? 0 : decoded.front().size(); }

    // Decodes one more frame into the buffer, replacing what it held.
    bool decodeNextFrame()
    {
        // decodedFirst moves past the frame being discarded, so successive frames keep consecutive
        // sample numbers.
        decodedFirst += static_cast<juce::int64> (decodedFrames());
        for (auto& channel : decoded)
            channel.clear();
        // A successful step need not yield audio, for example at the end, so the buffer is checked
        // as well.
        const auto decodedOne = FLAC__stream_decoder_process_single (decoder.get()) && ! damaged;
        if (decodedFrames() > 0 && decodedOne)
            return true;
        // stoppedAt is set only for damage or the stream's end; any other failure leaves
        // wholeFrames empty.
        if (damaged || FLAC__stream_decoder_get_state (decoder.get()) == FLAC__STREAM_DECODER_END_OF_STREAM)
            stoppedAt = decodedFirst;
        return false;
    }

    bool seekTo (juce::int64 sample)
    {
        for (auto& channel : decoded)
            channel.clear();
        // Set before seeking, so a frame handed to takeFrame during the seek is numbered from the
        // target sample.
        decodedFirst = sample;
        if (damaged || ! FLAC__stream_decoder_seek_absolute (decoder.get(), static_cast<FLAC__uint64> (sample)))
        {
            // A failed seek leaves the decoder in an error state; the flush lets it seek again
            // later.
            FLAC__stream_decoder_flush (decoder.get());
            return false;
        }
        return ! damaged;
    }

    // A stream that does not declare its length is decoded once to count it, up to the first
    // damaged frame, then started again.
    bool countFrames()
    {
        // While counting, takeFrame only adds block sizes and keeps no samples.
        counting = true;
        FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
        counting = false;
        // Rewinds the stream and resets the decoder so it can start again from the beginning.
        if (! input->setPosition (0) || ! FLAC__stream_decoder_reset (decoder.get()))
            return false;
        // Damage met while counting is forgotten, so only damage in the restarted decode counts.
        damaged = false;
        const auto started = FLAC__stream_decoder_process_until_end_of_metadata (decoder.get()) && ! damaged;
        // The assignment must follow the restart, because takeStreamInfo sets the length to zero
        // again.
        lengthInSamples = counted; // after the header, read again, has said "unknown" once more
        return started;
    }

    static FLAC__StreamDecoderReadStatus readInput (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                    void* data)
    {
        // Reads are capped at 1 MiB so the count fits the int the stream takes; a read of nothing
        // or less reports the end.
        const auto got = of (data).input->read (buffer, static_cast<int> (std::min<size_t> (*bytes, 1 << 20)));
        *bytes = got > 0 ? static_cast<size_t> (got) : 0;
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__StreamDecoderSeekStatus seekInput (const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data)
    {
        return of (data).input->setPosition (static_cast<juce::int64> (offset))
                   ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                   : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }

    static FLAC__StreamDecoderTellStatus tellInput (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data)
    {
        *offset = static_cast<FLAC__uint64> (of (data).input->getPosition());
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus inputLength (const FLAC__StreamDecoder*, FLAC__uint64* length, void* data)
    {
        const auto total = of (data).input->getTotalLength();
        // A negative total means the stream does not know its length, which libFLAC is told is
        // unsupported.
        if (total < 0)
            return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
        *length = static_cast<FLAC__uint64> (total);
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool inputEnded (const FLAC__StreamDecoder*, void* data) { return of (data).input->isExhausted(); }

    static void takeStreamInfo (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data)
    {
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        auto& reader = of (data);
        const auto& info = metadata->data.stream_info;
        reader.sampleRate = info.sample_rate;
        reader.numChannels = info.channels;
        reader.bitsPerSample = info.bits_per_sample;
        reader.lengthInSamples = static_cast<juce::int64> (info.total_samples);
        // The scale is 2^(1 − bits), mapping full-scale integers to ±1: at 16 bits, -32768 becomes
        // -1.0 and 32767 becomes about 0.99997.
        reader.scale = static_cast<float> (std::ldexp (1.0, 1 - static_cast<int> (info.bits_per_sample)));
        reader.decoded.resize (info.channels);
        reader.hasStreamInfo = true;
    }

    // libFLAC hands on a damaged frame as silence after reporting it: it is refused, not rendered.
    static FLAC__StreamDecoderWriteStatus takeFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                     const FLAC__int32* const samples[], void* data)
    {
        auto& reader = of (data);
        // A frame after reported damage aborts decoding instead of being served.
        if (reader.damaged)
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        const auto count = frame->header.blocksize;
        if (reader.counting)
        {
            // Counting stops at the first damaged frame, so counted holds only whole frames.
            reader.counted += count;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }

        for (size_t channel = 0; channel < reader.decoded.size(); ++channel)
        {
            auto& out = reader.decoded[channel];
            // Each channel vector is resized to the frame's block size, and decodedFrames reads it
            // from the first channel.
            out.resize (count);
            for (unsigned i = 0; i < count; ++i)
                out[i] = static_cast<float> (samples[channel][i]) * reader.scale;
        }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void noteDamage (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
    {
        of (data).damaged = true;
    }

    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder;
    std::vector<std::vector<float>> decoded; // the last decoded frame, one vector per channel
    juce::int64 decodedFirst = 0;            // the first sample in `decoded`
    juce::int64 counted = 0;                 // frames before the first damaged one, when counting
    std::optional<juce::int64> stoppedAt;    // where decoding met damage or the end of the file
    float scale = 0.0f;
    bool hasStreamInfo = false, counting = false, damaged = false;
};
} // namespace

std::unique_ptr<DecodingReader> open (std::unique_ptr<juce::InputStream> in)
{
    // A FLAC stream starts with its marker, or with an ID3 tag that some taggers put before it.
    char marker[4] = {};
    // Reads four bytes and accepts "fLaC" or an "ID3" prefix, then rewinds so libFLAC sees the
    // whole stream. A null stream, a short read or a failed rewind returns null.
    if (in == nullptr || in->read (marker, 4) != 4
        || (std::memcmp (marker, "fLaC", 4) != 0 && std::memcmp (marker, "ID3", 3) != 0) || ! in->setPosition (0))
        return nullptr;

    auto reader = std::make_unique<LibFlacReader> (std::move (in));
    // Returns null when start() fails, just as when the marker is missing.
    if (! reader->start())
        return nullptr;
    return reader;
}
} // namespace FlacFiles
