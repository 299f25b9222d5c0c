#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// WAV of 32-bit sample words, floating point or integer, with the header each needs as the format's
// rules have it. Float: an 18-byte format chunk (its extension size, 0, included) and a fact chunk
// with the frame count. Integer: WAVE_FORMAT_EXTENSIBLE (all 32 bits valid, the channels' speakers,
// PCM), which PCM deeper than 16 bits calls for and which ffmpeg and sox write themselves.
// A file too large for RIFF's 32-bit sizes becomes RF64, its sizes and frame count in the ds64
// chunk (the fact chunk then says 0xFFFFFFFF); the header has the same length either way, so the
// choice is made when the file is finished.
//
// Created, written and destroyed by the one thread that renders the file; the header is written as
// it is destroyed.
namespace Wav32Writer
{
enum class Word
{
    floatingPoint, // write() takes float channels disguised as int pointers, as the framework passes them
    integer        // write() takes full-scale 32-bit integers
};

// The largest RIFF chunk size a plain WAV file holds.
inline constexpr juce::uint64 largestRiffSize = 0xFFFFFFFFu;

// Takes the stream. `riffLimit` is the RIFF size beyond which the file is written as RF64.
std::unique_ptr<juce::AudioFormatWriter> create (std::unique_ptr<juce::OutputStream> out, double sampleRate,
                                                 int numChannels, Word word, juce::uint64 riffLimit = largestRiffSize);
} // namespace Wav32Writer
