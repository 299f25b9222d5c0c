/*
 * Keeps a feed's latest points in a fixed ring and paints them as one filled band. takeFrom writes
 * drained points over the oldest. paint rebuilds the outline from the ring and maps it onto the
 * bounds.
 */
#include "editor/WaveformDisplay.h"

WaveformDisplay::WaveformDisplay (juce::Colour waveformColour)
    : colour (waveformColour)
{
    setOpaque (false);
    // Path storage is reserved up front, sized from numPoints, for the outline that every paint
    // rebuilds.
    outline.preallocateSpace (4 * static_cast<int> (numPoints) + 8);
}

WaveformDisplay::~WaveformDisplay() = default;

int WaveformDisplay::takeFrom (WaveformFeed& feed)
{
    const auto taken = feed.drain (
        [this] (WaveformFeed::Point point)
        {
            points[oldest] = point;
            // With 4 points and oldest at 3, the write goes to slot 3 and oldest wraps to 0, which
            // is now the oldest slot.
            oldest = (oldest + 1) % numPoints;
        });

    // An empty feed causes no repaint.
    if (taken > 0)
        repaint();

    return taken;
}

// Along the tops from oldest to newest, back along the bottoms: one closed band, point i at x = i
// in a width of numPoints.
void WaveformDisplay::paint (juce::Graphics& g)
{
    const auto at = [this] (size_t i) -> const WaveformFeed::Point& { return points[(oldest + i) % numPoints]; };

    outline.clear();
    // Values are negated so higher values go up. Taking max here and min below gives a band even
    // if low exceeds high.
    outline.startNewSubPath (0.0f, -std::max (at (0).low, at (0).high));

    for (size_t i = 1; i < numPoints; ++i)
        outline.lineTo (static_cast<float> (i), -std::max (at (i).low, at (i).high));

    for (auto i = numPoints; i-- > 0;)
        outline.lineTo (static_cast<float> (i), -std::min (at (i).low, at (i).high));

    outline.closeSubPath();

    const auto area = getLocalBounds().toFloat();
    g.setColour (colour);
    // Point (0,-1) maps to the top-left, (0,1) to the bottom-left and (numPoints,-1) to the
    // top-right, so a value of 1 lands at the top.
    g.fillPath (outline, juce::AffineTransform::fromTargetPoints (
                             0.0f, -1.0f, area.getX(), area.getY(), 0.0f, 1.0f, area.getX(), area.getBottom(),
                             static_cast<float> (numPoints), -1.0f, area.getRight(), area.getY()));
}
