#pragma once

#include "audiofile/DecodingReader.h"

#include <memory>

// Every other file libsndfile reads: Sony Wave64, RIFX, A-law and µ-law WAV and AIFF-C, Ogg
// Vorbis, Opus, MP3 and the rest of its list. It reads from our own stream (its virtual I/O), so
// a file is opened by its name's bytes as every input is. Integer encodings come out at the exact
// scale 2^-(bits-1); floating-point and lossy ones as the decoder gives them.
//
// Created, read and destroyed by the one thread that renders the file.
namespace SndFiles
{
struct Opened
{
    std::unique_ptr<DecodingReader> reader;
    juce::String problem; // why a file libsndfile recognises is refused; completes "INPUT "path" ..."
};

// A reader for a file libsndfile recognises by its contents, or why it is refused, or neither when
// it is no file libsndfile reads.
Opened open (std::unique_ptr<juce::InputStream> in);
} // namespace SndFiles
