/*
 * Opens an input by trying the project's own PCM parser first, then libFLAC, then libsndfile. It
 * then refuses readers whose channel count, length or sample rate cannot be rendered, and returns
 * every refusal as one printable line inside an Outcome. chooseOutputFormat maps a target's suffix
 * and the requested depth onto a registered format, refusing combinations that format cannot
 * store. BufferReader puts an in-memory buffer behind the same reader interface, clearing whatever
 * lies outside the buffer.
 */
#include "audiofile/AudioFiles.h"

#include "audiofile/FlacFiles.h"
#include "audiofile/NativePaths.h"
#include "audiofile/PcmFiles.h"
#include "audiofile/SndFiles.h"

namespace AudioFiles
{
namespace
{
juce::String bitDepthName (const OutputFormat& output)
{
    // For example, 24 with floatingPoint false gives "24-bit", and 32 with floatingPoint true
    // gives "32-bit float".
    return juce::String (output.bitsPerSample) + (output.floatingPoint ? "-bit float" : "-bit");
}

// "FLAC" rather than the framework's "FLAC file".
juce::String shortName (const juce::AudioFormat& format)
{
    // Matches " file" without regard to case and drops it. A name without it is returned whole,
    // since juce returns the full string when the substring is absent.
    return format.getFormatName().upToLastOccurrenceOf (" file", false, true);
}

// The integer depths a format's writer takes: the framework's, whose 32-bit WAV is float, less
// 32, which our own writers write as integers in WAV and AIFF.
juce::Array<int> integerDepths (juce::AudioFormat& format)
{
    // The framework's 32 is removed first so it appears once at most. WAV and AIFF then get it
    // back at the end of the list, and other formats lose it.
    auto depths = format.getPossibleBitDepths();
    depths.removeAllInstancesOf (widestIntegerBits);
    if (isWav (format) || isAiff (format))
        depths.add (widestIntegerBits);
    return depths;
}

juce::String depthsList (const juce::Array<int>& depths)
{
    juce::StringArray names;
    for (const auto bits : depths)
        names.add (juce::String (bits));
    // All depths but the last are joined with commas, and the last follows " or ": {16, 24, 32}
    // gives "16, 24 or 32-bit integers".
    return names.joinIntoString (", ", 0, names.size() - 1) + " or " + names[names.size() - 1] + "-bit integers";
}

constexpr auto readableKinds = "WAV, RF64, AIFF, AIFF-C, FLAC, Wave64, RIFX, CAF, Ogg Vorbis, Opus, MP3 and "
                               "the other formats libsndfile reads can be";

juce::String inputName (const juce::File& file)
{
    return "INPUT \"" + file.getFullPathName() + "\"";
}

// Seconds are frames divided by the rate, to two decimals: promised 96000 and readable 48000 at
// 48000 Hz read "2.00 s" and "1.00 s".
juce::String cutShort (const juce::File& file, juce::int64 promised, juce::int64 readable, double rate)
{
    const auto seconds = [&] (juce::int64 frames)
    { return juce::String (static_cast<double> (frames) / rate, 2) + " s"; };
    return inputName (file) + " is cut short or damaged: its header promises " + juce::String (promised) + " samples ("
           + seconds (promised) + "), but only the first " + juce::String (readable) + " (" + seconds (readable)
           + ") can be read";
}

// A reader for a file our own reader does not decode: FLAC by libFLAC, any other by libsndfile.
SndFiles::Opened openDecoded (const juce::File& file, bool mayBeFlac)
{
    // mayBeFlac is true only when PcmFiles::examine recognised nothing. FlacFiles::open returns
    // null without the FLAC marker, so any other file falls through to libsndfile.
    if (mayBeFlac)
        if (auto flac = FlacFiles::open (NativePaths::openForReading (file)))
            return { std::move (flac), {} };
    return SndFiles::open (NativePaths::openForReading (file));
}

juce::String knownSuffixes (juce::AudioFormatManager& manager)
{
    juce::StringArray suffixes;
    // Iterating the manager visits each registered format, so the list names every suffix those
    // formats claim.
    for (auto* format : manager)
        suffixes.addArray (format->getFileExtensions());
    return suffixes.joinIntoString (", ");
}
} // namespace

void registerFormats (juce::AudioFormatManager& manager)
{
    // The true argument makes WAV the manager's default format.
    manager.registerFormat (new juce::WavAudioFormat(), true);
    manager.registerFormat (new juce::AiffAudioFormat(), false);
    manager.registerFormat (new juce::FlacAudioFormat(), false);
}

Outcome<OpenedFile> openInput (const juce::File& file)
{
    using Answer = Outcome<OpenedFile>;
    const auto name = inputName (file);

    OpenedFile opened;
    auto stream = NativePaths::openForReading (file);
    // Dropping everything up to the first space removes the leading "INPUT" word, leaving "cannot
    // read" followed by the quoted path.
    if (stream == nullptr)
        return Answer::failure ("cannot read " + name.fromFirstOccurrenceOf (" ", false, false));

    // Our own reader first, for the layouts its tests prove; libFLAC for FLAC; libsndfile for the
    // other containers and encodings, including those of WAV and AIFF-C files ours leaves alone.
    const auto examined = PcmFiles::examine (*stream);
    // examine has three outcomes. Nothing means the contents are not recognised. A layout means
    // our reader takes the file. No layout means the file is recognised but refused, unless
    // otherEncoding hands it on to a decoder.
    if (examined.has_value() && examined->layout.has_value())
    {
        const auto& layout = *examined->layout;
        // The rate test keeps cutShort from dividing by zero. A file whose readable frames fall
        // short of its header is refused here, before any reader is made.
        if (layout.frames > layout.readableFrames && layout.sampleRate > 0.0)
            return Answer::failure (cutShort (file, layout.frames, layout.readableFrames, layout.sampleRate));
        opened.note = layout.note;
        opened.reader = PcmFiles::createReader (std::move (stream), layout);
    }
    else if (examined.has_value() && ! examined->otherEncoding)
        return Answer::failure (name + " " + examined->problem);
    else if (auto decoded = openDecoded (file, ! examined.has_value()); decoded.reader != nullptr)
        opened.reader = std::move (decoded.reader);
    else if (decoded.problem.isNotEmpty())
        return Answer::failure (name + " " + decoded.problem);
    else if (examined.has_value())
        return Answer::failure (name + " " + examined->problem);
    else
        return Answer::failure (name + " is not an audio file that can be read, or it is damaged; " + readableKinds);

    const auto& reader = *opened.reader;
    // The limits checked below apply equally to readers from all three sources.
    if (reader.numChannels < 1 || reader.numChannels > 2)
        return Answer::failure (name + " has " + juce::String (reader.numChannels)
                                + " channels; only mono and stereo can be rendered");
    if (reader.lengthInSamples <= 0)
        return Answer::failure (name + " holds no audio");
    // Written as negations so that a NaN rate fails too: NaN compares false with everything. A
    // rate of 0.5 Hz passes this check and is refused by the next one.
    if (! (reader.sampleRate > 0.0))
        return Answer::failure (name + " gives no sample rate");
    if (! (reader.sampleRate >= 1.0 && reader.sampleRate <= highestSampleRate))
        return Answer::failure (name + " gives a sample rate of " + juce::String (reader.sampleRate)
                                + " Hz; rates from 1 Hz to " + juce::String (highestSampleRate, 0)
                                + " Hz can be rendered");

    return opened;
}

juce::String readFailure (const juce::File& file, const juce::AudioFormatReader& reader, juce::int64 position)
{
    // Only a DecodingReader can say where its damage began. If wholeFrames is empty the read
    // failed for another reason, and the generic message with the position is used.
    if (const auto* flac = dynamic_cast<const DecodingReader*> (&reader))
        if (const auto whole = flac->wholeFrames())
            return cutShort (file, reader.lengthInSamples, *whole, reader.sampleRate);
    return "cannot read " + inputName (file) + " at sample " + juce::String (position);
}

Outcome<OutputFormat> chooseOutputFormat (juce::AudioFormatManager& manager, const juce::File& target,
                                          const juce::String& role, const SampleRequest& samples)
{
    const auto name = role + " \"" + target.getFullPathName() + "\"";
    auto* format = manager.findFormatForFileExtension (target.getFileExtension());

    if (format == nullptr)
        return Outcome<OutputFormat>::failure ("cannot tell the format of " + name + " from its suffix; use "
                                               + knownSuffixes (manager));

    // --float wins and forces 32. Otherwise an explicit --bits is used, and failing that the
    // input's depth: inputBits 24 with bits 0 gives 24.
    const auto bits = samples.floatSamples ? floatBits : samples.bits > 0 ? samples.bits : samples.inputBits;
    // Inheriting 32 bits from the input (bits 0, inputBits 32) means float. An explicit bits of 32
    // stays integer.
    const auto floatingPoint = samples.floatSamples || (samples.bits == 0 && bits == floatBits);
    // Dither is kept only at depths of 16 or fewer, so a request at 24 bits stores false here
    // whatever was asked.
    const OutputFormat output{ format, bits, floatingPoint, samples.dither && bits <= deepestDitheredBits };

    // Floating point only WAV holds.
    const auto holds = floatingPoint ? isWav (*format) : integerDepths (*format).contains (bits);

    if (! holds)
    {
        // The cause names whichever source set the depth: --float, --bits, or the input itself.
        const auto cause = samples.floatSamples ? juce::String ("--float asks for 32-bit float samples")
                           : samples.bits > 0   ? "--bits asks for " + juce::String (bits) + "-bit integer samples"
                                                : "the input has " + bitDepthName (output) + " samples";
        return Outcome<OutputFormat>::failure (cause + ", which " + shortName (*format) + " cannot hold (it holds "
                                               + depthsList (integerDepths (*format)) + "); write the " + role
                                               + " as .wav instead");
    }

    return output;
}

juce::String outputFileName (const juce::File& input)
{
    // A fresh manager with the same three formats is used, so only suffixes a writer exists for
    // are kept: "take.ogg" becomes "take.wav".
    juce::AudioFormatManager writers;
    registerFormats (writers);
    if (writers.findFormatForFileExtension (input.getFileExtension()) != nullptr)
        return input.getFileName();
    return input.withFileExtension ("wav").getFileName();
}

bool isWav (const juce::AudioFormat& format) noexcept
{
    // A type test on the format object; subclasses of the framework class also count.
    return dynamic_cast<const juce::WavAudioFormat*> (&format) != nullptr;
}

bool isAiff (const juce::AudioFormat& format) noexcept
{
    return dynamic_cast<const juce::AiffAudioFormat*> (&format) != nullptr;
}

juce::String describe (const OutputFormat& output)
{
    return bitDepthName (output) + " " + shortName (*output.format);
}
} // namespace AudioFiles

// No stream is attached: every sample comes from the held buffer.
BufferReader::BufferReader (juce::AudioBuffer<float> samplesToServe, double rate)
    : juce::AudioFormatReader (nullptr, "Generated signal")
    , samples (std::move (samplesToServe))
{
    sampleRate = rate;
    // Declares 32-bit float data, so callers pass float buffers through the int pointers.
    bitsPerSample = 32;
    usesFloatingPointData = true;
    lengthInSamples = samples.getNumSamples();
    numChannels = static_cast<unsigned int> (samples.getNumChannels());
}

// With floating-point data the reader interface passes float channels disguised as int pointers.
bool BufferReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                juce::int64 startSampleInFile, int numSamples)
{
    // Clamps what remains after startSampleInFile to the range 0 to numSamples. With length 100,
    // start 90 and 20 asked, 10 are copied and 10 cleared.
    const auto available = juce::jlimit<juce::int64> (0, numSamples, lengthInSamples - startSampleInFile);
    // A negative start copies nothing, because the clamp alone could then exceed the buffer.
    const auto toCopy = startSampleInFile < 0 ? 0 : static_cast<int> (available);

    for (int channel = 0; channel < numDestChannels; ++channel)
    {
        if (destChannels[channel] == nullptr)
            continue;

        auto* dest = reinterpret_cast<float*> (destChannels[channel]) + startOffsetInDestBuffer;

        // Destination channels beyond the buffer's own receive silence.
        const auto copied = channel < samples.getNumChannels() ? toCopy : 0;

        if (copied > 0)
            juce::FloatVectorOperations::copy (
                dest, samples.getReadPointer (channel, static_cast<int> (startSampleInFile)), copied);

        // Whatever was not copied is zero-filled, so a read past the end still succeeds with
        // silence.
        juce::FloatVectorOperations::clear (dest + copied, numSamples - copied);
    }

    return true;
}
