#pragma once

#include "audiofile/Outcome.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

// The audio file formats the renderer reads and writes (WAV, AIFF and FLAC), and the choice of
// format and bit depth for an output.
namespace AudioFiles
{
// A manager that knows exactly the three formats; WAV is the default.
void registerFormats (juce::AudioFormatManager& manager);

struct OpenedFile
{
    std::unique_ptr<juce::AudioFormatReader> reader; // serves float samples at the exact scale
    juce::String note;                               // how an unusual header was read
};

// A reader for a mono or stereo file with at least one sample, holding every sample its header
// promises. WAV, AIFF(-C) and FLAC are recognised by their contents, whatever their suffix. A FLAC
// stream's damage shows only while it is decoded: a read of it fails where the damage lies.
Outcome<OpenedFile> openInput (const juce::File& file);

// Why a read of an input from openInput failed at `position`, completing the line to print.
juce::String readFailure (const juce::File& file, const juce::AudioFormatReader& reader, juce::int64 position);

// Far beyond any real recording: a header with more is damaged, and the meters need a real rate.
inline constexpr double highestSampleRate = 100000000.0;

// The one depth stored as floating point (in WAV).
inline constexpr int floatBits = 32;

// The deepest integers written (in WAV and AIFF).
inline constexpr int widestIntegerBits = 32;

// The deepest integers dither is added to: below that, rounding error lies under any converter's noise.
inline constexpr int deepestDitheredBits = 16;

struct OutputFormat
{
    juce::AudioFormat* format = nullptr;
    int bitsPerSample = 0;
    bool floatingPoint = false; // 32-bit float: only WAV holds it; 32 bits otherwise are integers
    bool dither = false;        // TPDF dither where rounding to the integers changes a sample
};

// How an output's samples are to be stored, as asked.
struct SampleRequest
{
    int inputBits = 0; // the depth an output keeps unless told otherwise; 32 follows as float
    int bits = 0;      // an integer depth asked for (32 too), or 0
    bool floatSamples = false;
    bool dither = true; // applies to depths of 16 bits and fewer
};

// The format named by the target's suffix, at the depth asked for, or else the input's.
Outcome<OutputFormat> chooseOutputFormat (juce::AudioFormatManager& manager, const juce::File& target,
                                          const juce::String& role, const SampleRequest& samples);

// The name of an input's output in a batch's folder: the input's own, or with the suffix .wav
// where no writer holds the input's format (Wave64, Ogg, Opus, MP3 ...).
juce::String outputFileName (const juce::File& input);

bool isWav (const juce::AudioFormat& format) noexcept;
bool isAiff (const juce::AudioFormat& format) noexcept;

// "24-bit WAV", "32-bit float WAV".
juce::String describe (const OutputFormat& output);
} // namespace AudioFiles

// Serves samples held in memory through the reader interface, so a generated signal takes the
// same road through the renderer as a file does.
class BufferReader : public juce::AudioFormatReader
{
public:
    BufferReader (juce::AudioBuffer<float> samplesToServe, double rate);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    const juce::AudioBuffer<float>& getSamples() const noexcept { return samples; }

private:
    juce::AudioBuffer<float> samples;
};
