#include "editor/WaveformView.h"

#include "editor/Palette.h"
#include "editor/RgbFill.h"

#include <cmath>
#include <cstring>

WaveformView::WaveformView (juce::Colour inputBandColour, juce::Colour outputBandColour)
    : inputColour (inputBandColour)
    , outputColour (outputBandColour)
{
    // Every pixel comes from the composed frame, so nothing beneath needs painting first.
    setOpaque (true);
    band.preallocateSpace (4 * WaveformTrace::pointsShown + 8);
}

WaveformView::~WaveformView() = default;

void WaveformView::takeFrom (WaveformFeed& inputFeed, WaveformFeed& outputFeed)
{
    const auto inputPoints = input.takeFrom (inputFeed);
    const auto outputPoints = output.takeFrom (outputFeed);

    // The two feeds are filled from the same blocks, so they stay in step; should they ever not,
    // the whole picture is drawn again.
    if (inputPoints != outputPoints)
        frameStale = true;

    // More than a screenful waiting (a window left hidden) means drawing everything anew.
    pointsToScrollIn = std::min (pointsToScrollIn + std::max (inputPoints, outputPoints), WaveformTrace::pointsShown);

    if (inputPoints + outputPoints > 0)
        repaint();
}

void WaveformView::backdropChanged()
{
    backdropStale = true;
    repaint();
}

void WaveformView::enablementChanged()
{
    frameStale = true;
    repaint();
}

void WaveformView::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (backdropStale || scale != frameScale)
        renderBackdrop (scale);

    if (frameStale || pointsToScrollIn * pixelStep >= newestX)
        composeAll();
    else if (pointsToScrollIn > 0)
        scrollIn (pointsToScrollIn);

    pointsToScrollIn = 0;

    // Undoes the scale the frame was composed at, so the plain copy applies; where a zoom puts the
    // view between two physical pixels, the copy goes to the nearest one rather than blurring.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (frame, juce::AffineTransform::scale (1.0f / scale));
}

void WaveformView::renderBackdrop (float scale)
{
    const auto width = std::max (1, static_cast<int> (std::ceil (static_cast<float> (getWidth()) * scale)));
    const auto height = std::max (1, static_cast<int> (std::ceil (static_cast<float> (getHeight()) * scale)));

    if (backdrop.getWidth() != width || backdrop.getHeight() != height)
    {
        backdrop = juce::Image (juce::Image::RGB, width, height, true);
        frame = juce::Image (juce::Image::RGB, width, height, true);
    }
    else
        backdrop.clear (backdrop.getBounds());

    if (paintBackdrop != nullptr)
    {
        juce::Graphics g (backdrop);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (-getPosition());
        paintBackdrop (g);
    }

    frameScale = scale;
    // Rounded up, so that at any scale the oldest point lies beyond the left edge, as at 100 %.
    pixelStep = std::max (1, static_cast<int> (std::ceil (static_cast<float> (pointSpacing) * scale)));
    newestX = static_cast<int> (std::floor (static_cast<float> (getWidth() - pointSpacing) * scale));
    backdropStale = false;
    frameStale = true;
}

void WaveformView::composeAll()
{
    const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (frame, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < frame.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), static_cast<size_t> (to.width * to.pixelStride));

    fillBands (frame.getBounds());
    frameStale = false;
}

// Moves everything left of the newest point left by the new points' width, then draws the strip
// that opens up: backdrop first, then the bands clipped to it.
void WaveformView::scrollIn (int newPoints)
{
    const auto shift = newPoints * pixelStep;
    const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (frame, juce::Image::BitmapData::readWrite);
    const auto bytesPerPixel = static_cast<size_t> (to.pixelStride);
    const auto stripX = static_cast<size_t> (newestX - shift);

    for (int y = 0; y < frame.getHeight(); ++y)
    {
        auto* line = to.getLinePointer (y);
        std::memmove (line, line + static_cast<size_t> (shift) * bytesPerPixel, stripX * bytesPerPixel);
        std::memcpy (line + stripX * bytesPerPixel, from.getLinePointer (y) + stripX * bytesPerPixel,
                     static_cast<size_t> (shift) * bytesPerPixel);
    }

    // To the right edge: an edge table clipped right at the band's closing edge would round the
    // coverage of the column before it differently from the whole picture's.
    fillBands ({ newestX - shift, 0, frame.getWidth() - (newestX - shift), frame.getHeight() });
}

// Each band filled as Graphics::fillPath would fill it, within area. Point i lies at
// x = newestX - (pointsShown - 1 - i) * pixelStep; values span the full height, upwards.
void WaveformView::fillBands (juce::Rectangle<int> area)
{
    const auto halfHeight = static_cast<float> (getHeight()) * frameScale * 0.5f;
    const auto step = static_cast<float> (pixelStep);
    const auto pointsToFrame =
        juce::AffineTransform::scale (step, halfHeight)
            .translated (static_cast<float> (newestX) - step * (WaveformTrace::pointsShown - 1), halfHeight);
    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readWrite);
    const auto opacity = isEnabled() ? 1.0f : Palette::dimmedAlpha;

    for (const auto& [trace, colour] : { std::pair (&input, inputColour), std::pair (&output, outputColour) })
    {
        trace->outline (band);
        fillRgb (pixels, juce::EdgeTable (area, band, pointsToFrame), colour.withMultipliedAlpha (opacity));
    }
}
