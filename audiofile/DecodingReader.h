#pragma once

#include "audiofile/FloatReader.h"

#include <optional>

// A reader of an encoded stream, whose damage shows only while it is decoded: the read that meets
// it fails, and the reader then knows how many frames came out whole.
class DecodingReader : public FloatReader
{
public:
    using FloatReader::FloatReader;

    // After a read failed: the frames before the damage or the early end, or nothing when the read
    // failed for another reason (the file could not be read or sought).
    virtual std::optional<juce::int64> wholeFrames() const noexcept = 0;
};
