/*
 * Holds the same ring and band outline as the display, but draws nothing: takeFrom fills the ring,
 * and outline rebuilds the caller's path from it.
 */
#include "editor/WaveformTrace.h"

int WaveformTrace::takeFrom (WaveformFeed& feed)
{
    return feed.drain (
        [this] (WaveformFeed::Point point)
        {
            points[oldest] = point;
            oldest = (oldest + 1) % numPoints;
        });
}

void WaveformTrace::outline (juce::Path& band) const
{
    const auto at = [this] (size_t i) -> const WaveformFeed::Point& { return points[(oldest + i) % numPoints]; };

    band.clear();
    // max gives the top edge and min the bottom, so a point whose low exceeds its high still gives
    // a band.
    band.startNewSubPath (0.0f, -std::max (at (0).low, at (0).high));

    for (size_t i = 1; i < numPoints; ++i)
        band.lineTo (static_cast<float> (i), -std::max (at (i).low, at (i).high));

    for (auto i = numPoints; i-- > 0;)
        band.lineTo (static_cast<float> (i), -std::min (at (i).low, at (i).high));

    band.closeSubPath();
}
