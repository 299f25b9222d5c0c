#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

// FLAC files, decoded by libFLAC once, block by block as they are read. The length is the one the
// stream's header (STREAMINFO) declares, so nothing is decoded ahead to count it; only a stream
// that leaves it unknown (as programs writing to a pipe do) is counted first. Damage shows while
// decoding: the read that meets it fails, and the reader then knows how many frames came out whole.
// Integers come out at the exact scale 2^-(bits-1), as every other input's do.
//
// Created, read and destroyed by the one thread that renders the file.
namespace FlacFiles
{
class Reader : public juce::AudioFormatReader
{
public:
    using juce::AudioFormatReader::AudioFormatReader;

    // After a read failed: the frames before the first damaged one, or nothing when the read
    // failed for another reason (the file could not be read or sought).
    virtual std::optional<juce::int64> wholeFrames() const noexcept = 0;
};

// A reader for a stream that starts as a FLAC stream does, with a usable header; otherwise nothing.
std::unique_ptr<Reader> open (std::unique_ptr<juce::InputStream> in);
} // namespace FlacFiles
