#pragma once

#include "audiofile/DecodingReader.h"

#include <memory>

// FLAC files, decoded by libFLAC once, block by block as they are read. The length is the one the
// stream's header (STREAMINFO) declares, so nothing is decoded ahead to count it; only a stream
// that leaves it unknown (as programs writing to a pipe do) is counted first. Damage shows while
// decoding: the read that meets it fails, and the reader then knows how many frames came out whole.
// Integers come out at the exact scale 2^-(bits-1), as every other input's do.
//
// Created, read and destroyed by the one thread that renders the file.
namespace FlacFiles
{
// A reader for a stream that starts as a FLAC stream does, with a usable header; otherwise nothing.
std::unique_ptr<DecodingReader> open (std::unique_ptr<juce::InputStream> in);
} // namespace FlacFiles
