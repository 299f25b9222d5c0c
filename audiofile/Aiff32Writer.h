#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// AIFF of 32-bit integer samples (big-endian, as AIFF stores every number), which the framework's
// AIFF format does not offer. The sample rate is stored exactly, fractions too. AIFF's sizes are
// 32 bits: a write that would take the file past them fails, and the file is not used.
//
// Created, written and destroyed by the one thread that renders the file; the header is written as
// it is destroyed.
namespace Aiff32Writer
{
// The largest FORM chunk size an AIFF file holds.
inline constexpr juce::uint64 largestFormSize = 0xFFFFFFFFu;

// Takes the stream. write() takes full-scale 32-bit integers. `formLimit` is the FORM size beyond
// which writes fail.
std::unique_ptr<juce::AudioFormatWriter> create (std::unique_ptr<juce::OutputStream> out, double sampleRate,
                                                 int numChannels, juce::uint64 formLimit = largestFormSize);
} // namespace Aiff32Writer
