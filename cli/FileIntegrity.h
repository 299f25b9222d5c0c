#pragma once

#include "cli/Outcome.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// What an audio file really holds, apart from what its header claims. The framework's readers
// serve silence past the end of a cut-short file and in place of damaged FLAC frames, so the
// renderer measures the audio there is before it renders any.
namespace FileIntegrity
{
// How many sample frames of the file can really be read: for WAV and AIFF, the frames the bytes
// after the header hold; for FLAC, the frames that decode without error, stopping at the first
// damaged one. Nothing for other files.
std::optional<juce::int64> readableFrames (const juce::File& file);

// A reader for WAV files the framework refuses but the renderer converts as it reads (64-bit
// float samples, served as 32-bit float), or nothing.
std::unique_ptr<juce::AudioFormatReader> openConverted (const juce::File& file);

// "a WAV file of 16-bit integer samples": what the header says, for a file no reader takes; or
// nothing when the file is no WAV or AIFF at all.
std::optional<juce::String> describeUnreadable (const juce::File& file);
} // namespace FileIntegrity
