#include "audiofile/PendingFile.h"

#include "audiofile/Aiff32Writer.h"
#include "audiofile/NativePaths.h"
#include "audiofile/Wav32Writer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

juce::String systemReason()
{
    return juce::String (std::strerror (errno)).toLowerCase();
}
} // namespace

namespace
{
// Buffers writes into the pending file's descriptor and reports every failure to the file, which
// then refuses to move into place. Seeking is what the audio writers do to finish their headers.
class CheckedStream final : public juce::OutputStream
{
public:
    CheckedStream (int descriptorToUse, std::function<void (const juce::String&)> noteFailureToUse)
        : descriptor (descriptorToUse)
        , noteFailure (std::move (noteFailureToUse))
    {
        buffer.reserve (capacity);
    }

    ~CheckedStream() override { flush(); }

    void flush() override
    {
        if (healthy && ! buffer.empty())
        {
            if (const auto error = FileReplacement::writeAll (descriptor, buffer.data(), buffer.size()))
            {
                errno = *error;
                fail();
            }
            else
                unsynced += buffer.size();
        }

        buffer.clear();

        // Starts the disk on what is written so far, without waiting: the sync that completes the
        // file then has little left to wait for.
        if (unsynced >= writeBackStep)
        {
            sync_file_range (descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
            unsynced = 0;
        }
    }

    bool setPosition (juce::int64 newPosition) override
    {
        flush();
        if (healthy && lseek (descriptor, static_cast<off_t> (newPosition), SEEK_SET) < 0)
            fail();
        position = newPosition;
        return healthy;
    }

    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t numBytes) override
    {
        if (buffer.size() + numBytes > capacity)
            flush();

        const auto* bytes = static_cast<const char*> (data);
        buffer.insert (buffer.end(), bytes, bytes + numBytes);
        position += static_cast<juce::int64> (numBytes);
        return healthy;
    }

private:
    static constexpr size_t capacity = 1 << 16;
    static constexpr size_t writeBackStep = 1 << 20;

    void fail()
    {
        healthy = false;
        noteFailure (systemReason());
    }

    int descriptor;
    std::function<void (const juce::String&)> noteFailure;
    std::vector<char> buffer;
    juce::int64 position = 0;
    size_t unsynced = 0;
    bool healthy = true;
};
} // namespace

Outcome<std::unique_ptr<PendingFile>> PendingFile::create (const juce::File& target, const juce::String& role)
{
    std::unique_ptr<PendingFile> pending (new PendingFile (target, role));
    FileReplacement::Replacement::Failure failure{};
    auto replacement = FileReplacement::Replacement::begin (NativePaths::toBytes (target), failure);

    if (! replacement.has_value())
    {
        errno = failure.error;
        return Outcome<std::unique_ptr<PendingFile>>::failure (pending->failed (systemReason()).getErrorMessage());
    }
    pending->replacement.emplace (std::move (*replacement));
    return Outcome<std::unique_ptr<PendingFile>> (std::move (pending));
}

PendingFile::PendingFile (const juce::File& targetFile, const juce::String& roleName)
    : target (targetFile)
    , role (roleName)
{
}

PendingFile::~PendingFile() = default;

juce::Result PendingFile::failed (const juce::String& reason) const
{
    return juce::Result::fail ("cannot write " + role + " " + quoted (target) + ": " + reason);
}

std::unique_ptr<juce::OutputStream> PendingFile::createStream()
{
    return std::make_unique<CheckedStream> (replacement->descriptor(),
                                            [this] (const juce::String& reason)
                                            {
                                                if (firstFailure.isEmpty())
                                                    firstFailure = reason;
                                            });
}

juce::Result PendingFile::writeStatus() const
{
    return firstFailure.isEmpty() ? juce::Result::ok() : failed (firstFailure);
}

juce::Result PendingFile::complete()
{
    if (const auto status = writeStatus(); status.failed())
        return status;

    if (const auto failure = replacement->complete())
    {
        errno = failure->error;
        return failed (systemReason());
    }
    return juce::Result::ok();
}

juce::Result PendingFile::moveIntoPlace()
{
    if (const auto done = complete(); done.failed())
        return done;

    if (const auto failure = replacement->commit())
    {
        errno = failure->error;
        return failed ("cannot move the finished file into place (" + systemReason() + ")");
    }
    return juce::Result::ok();
}

namespace
{
// FLAC's usual balance of speed and size; the samples are lossless at every level.
constexpr int flacCompressionLevel = 5;
} // namespace

Outcome<std::unique_ptr<PendingAudioFile>> PendingAudioFile::open (std::shared_ptr<PendingFile> file,
                                                                   const AudioFiles::OutputFormat& output,
                                                                   double sampleRate, int numChannels)
{
    using Answer = Outcome<std::unique_ptr<PendingAudioFile>>;
    std::unique_ptr<PendingAudioFile> pending (new PendingAudioFile (file, output));
    auto stream = file->createStream();

    // 32-bit words are written by our own writers: floating point only as WAV (the output's format
    // is chosen so), with the header such samples need, which the framework's WAV writer leaves
    // out; integers as WAV or AIFF, which the framework writes as float or not at all.
    const auto widest = output.bitsPerSample == AudioFiles::widestIntegerBits;
    if (output.floatingPoint)
        pending->writer =
            Wav32Writer::create (std::move (stream), sampleRate, numChannels, Wav32Writer::Word::floatingPoint);
    else if (widest && AudioFiles::isWav (*output.format))
        pending->writer = Wav32Writer::create (std::move (stream), sampleRate, numChannels, Wav32Writer::Word::integer);
    else if (widest && AudioFiles::isAiff (*output.format))
        pending->writer = Aiff32Writer::create (std::move (stream), sampleRate, numChannels);
    else
    {
        pending->writer.reset (output.format->createWriterFor (stream.get(), sampleRate,
                                                               static_cast<unsigned int> (numChannels),
                                                               output.bitsPerSample, {}, flacCompressionLevel));
        if (pending->writer != nullptr)
            stream.release(); // the writer owns it now
    }

    if (pending->writer == nullptr)
        return Answer::failure ("cannot write " + quoted (file->getTarget()) + ": " + AudioFiles::describe (output)
                                + " cannot be written at " + juce::String (sampleRate) + " Hz with "
                                + juce::String (numChannels) + " channels");

    return Answer (std::move (pending));
}

// Integers at the reader's exact scale: value * 2^(bits-1), rounded, limited to the format's
// range, placed in the top bits as the framework's writers take them. With dither, a block whose
// samples all lie on the integers already (silence, an untouched integer input) is written as it
// is; any other gets TPDF dither of one step either way before rounding, so the rounding error is
// noise independent of the signal instead of its distortion.
void PendingAudioFile::toIntegers (const juce::AudioBuffer<float>& block)
{
    const auto bits = format.bitsPerSample;
    const auto scale = std::ldexp (1.0, bits - 1);
    const auto shift = 32 - bits;
    const auto lowest = -scale, highest = scale - 1.0;
    const auto length = static_cast<size_t> (block.getNumSamples());
    integers.resize (static_cast<size_t> (block.getNumChannels()) * length);
    channels.resize (static_cast<size_t> (block.getNumChannels()));

    auto exact = true;
    for (int channel = 0; channel < block.getNumChannels() && exact && format.dither; ++channel)
    {
        const auto* in = block.getReadPointer (channel);
        for (size_t i = 0; i < length && exact; ++i)
            exact = std::nearbyint (static_cast<double> (in[i]) * scale) == static_cast<double> (in[i]) * scale;
    }
    const auto dithering = format.dither && ! exact;

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        const auto* in = block.getReadPointer (channel);
        auto* out = integers.data() + static_cast<size_t> (channel) * length;
        channels[(size_t)channel] = out;
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto scaled = static_cast<double> (in[i]) * scale;
            const auto value = std::nearbyint (dithering ? scaled + dither.next() : scaled);
            const auto limited = std::isnan (value) ? 0.0 : std::clamp (value, lowest, highest);
            out[i] = static_cast<int> (static_cast<juce::uint32> (static_cast<juce::int32> (limited)) << shift);
        }
    }
}

juce::Result PendingAudioFile::write (const juce::AudioBuffer<float>& block)
{
    auto written = false;
    if (format.floatingPoint)
        written = writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
    else
    {
        toIntegers (block);
        written = writer->write (channels.data(), block.getNumSamples());
    }

    if (written)
        return juce::Result::ok();

    if (const auto status = file->writeStatus(); status.failed())
        return status;
    return juce::Result::fail ("cannot write " + quoted (file->getTarget()) + ": the writer refused the samples");
}

juce::Result PendingAudioFile::finish()
{
    writer.reset(); // writes the header and hands everything to the file
    return file->complete();
}
