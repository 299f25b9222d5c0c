#pragma once

#include "core/WaveformFeed.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// The last pointsShown points of one waveform feed, and the band they outline: along the highs
// from oldest to newest, back along the lows, point i at x = i, values upwards (-1 at y = 1).
class WaveformTrace
{
public:
    static constexpr int pointsShown = WaveformFeed::pointsShown;

    // Message thread: moves every waiting point of feed into the trace; answers how many.
    int takeFrom (WaveformFeed& feed);

    // Replaces band with the outline of the points.
    void outline (juce::Path& band) const;

private:
    static constexpr size_t numPoints = static_cast<size_t> (pointsShown);

    std::array<WaveformFeed::Point, numPoints> points{}; // a ring; oldest at `oldest`
    size_t oldest = 0;
};
