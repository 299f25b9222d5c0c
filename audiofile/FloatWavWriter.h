#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// 32-bit floating-point WAV as the format's rules have it for samples that are not integers: an
// 18-byte format chunk (its extension size, 0, included) and a fact chunk with the frame count.
// A file too large for RIFF's 32-bit sizes becomes RF64, its sizes and frame count in the ds64
// chunk (the fact chunk then says 0xFFFFFFFF); the header has the same length either way, so the
// choice is made when the file is finished.
//
// Created, written and destroyed by the one thread that renders the file; the header is written as
// it is destroyed.
namespace FloatWavWriter
{
// The largest RIFF chunk size a plain WAV file holds.
inline constexpr juce::uint64 largestRiffSize = 0xFFFFFFFFu;

// Takes the stream. `riffLimit` is the RIFF size beyond which the file is written as RF64.
std::unique_ptr<juce::AudioFormatWriter> create (std::unique_ptr<juce::OutputStream> out, double sampleRate,
                                                 int numChannels, juce::uint64 riffLimit = largestRiffSize);
} // namespace FloatWavWriter
