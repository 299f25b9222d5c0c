#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

// WAV (little- or big-endian: RIFX), RF64, Wave64 and AIFF(-C) files of plain samples, read by the renderer itself. One
// reading of the header decides both where the audio is and how much of it the file really holds, so the check and the
// reader can never disagree about a file's layout. Integers come out at the exact scale 2^-(bits-1), the one the writer
// uses, so that full scale and every other step survive a round trip unchanged.
namespace PcmFiles
{
struct Layout
{
    enum class Kind
    {
        signedInteger,
        unsignedInteger, // 8-bit WAV
        floatingPoint
    };

    Kind kind = Kind::signedInteger;
    bool bigEndian = false;
    int bytesPerSample = 0;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 dataStart = 0;
    juce::int64 frames = 0;         // as the header says, or to the end of the file
    juce::int64 readableFrames = 0; // what the bytes after dataStart hold
    juce::String note;              // how an unusual header was read, for the user; empty if plain

    int frameBytes() const noexcept { return bytesPerSample * numChannels; }

    // The depth an output keeps: 32 for floating point (64-bit samples are narrowed to float).
    int outputBits() const noexcept { return kind == Kind::floatingPoint ? 32 : bytesPerSample * 8; }
};

// What a header says: a layout, or why there is no usable one ("is damaged: ..."), or nothing
// when the file is not a WAV or AIFF file at all.
struct Examination
{
    std::optional<Layout> layout;
    juce::String problem;       // completes "INPUT "path" ..."
    bool otherEncoding = false; // no layout, as the samples are encoded in a way another decoder may read
};

std::optional<Examination> examine (juce::InputStream& in);

// Serves the layout's frames as float; takes the stream.
std::unique_ptr<juce::AudioFormatReader> createReader (std::unique_ptr<juce::InputStream> in, const Layout& layout);
} // namespace PcmFiles
