/*
 * Helpers that let editor tests run without a message loop or a window. They deliver queued
 * messages, paint components into software images and build synthetic mouse events. They also
 * compare colours and count pixels, and check whether rendered text matches the framework's own
 * drawing of the same text. They share no state; tests call them on the images and components they
 * hold.
 */
#include "EditorTestSupport.h"

namespace juce
{
// The message loop's own step, which the test main never runs.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace EditorTesting
{
// With true passed, the dispatch step returns false as soon as the queue is empty, which ends the
// loop early.
void deliverPostedMessages()
{
    // Bounded: a message that posts another must not keep a test here.
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Both sides are kept at 1 or more, so a component not yet given a size still gets an image to
// paint into.
juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    // Passing false keeps the component's own alpha, so a dimmed component is painted translucent,
    // as it would appear on screen.
    component.paintEntireComponent (g, false);
    return image;
}

// The event and its originator are both the component, so positions are in its local coordinates.
// Down time and event time are the same instant. The event counts as a drag whenever position
// differs from downPosition.
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                             int numberOfClicks, juce::ModifierKeys modifiers)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now,
                             numberOfClicks, position != downPosition);
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position)
{
    // Down where it is, one click and no modifiers, so the event is never a drag.
    return mouseEvent (component, position, position);
}

::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    // All four channels, alpha included, must be within tolerance. For example, with tolerance 3,
    // (255, 10, 20, 30) against (255, 12, 20, 34) fails on blue, which is 4 away.
    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not near "
                                         << expected.toDisplayString (true);
}

// The expected colour's own alpha is scaled first. An opaque colour at alpha 0.5 over an opaque
// background comes out halfway between the two.
juce::Colour blend (juce::Colour background, juce::Colour expected, float alpha)
{
    return background.overlaidWith (expected.withMultipliedAlpha (alpha));
}

int coverageAround (const juce::Image& image, juce::Point<float> point)
{
    // The pixels examined are round(x)-1 and round(x) in each direction. For example, a point at
    // (10.0, 5.0) checks x 9–10 and y 4–5, the pixels on both sides of the edges a line there
    // would straddle.
    const auto x0 = juce::roundToInt (point.x) - 1;
    const auto y0 = juce::roundToInt (point.y) - 1;
    int strongest = 0;

    for (int y = y0; y <= y0 + 1; ++y)
        for (int x = x0; x <= x0 + 1; ++x)
            strongest = std::max (strongest, static_cast<int> (image.getPixelAt (x, y).getAlpha()));

    return strongest;
}

juce::Colour pixelAt (const juce::Image& image, juce::Point<float> point)
{
    // Floor rather than truncation, so a negative fraction moves down a pixel: (3.9, -0.2) reads
    // pixel (3, -1).
    return image.getPixelAt (static_cast<int> (std::floor (point.x)), static_cast<int> (std::floor (point.y)));
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;

    // The area is half-open, so its right column and bottom row are not counted.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

int countInked (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int minAlpha)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // The pixel takes the reference colour's alpha before the comparison, so after the
            // alpha threshold only RGB is compared, at a fixed tolerance of 4.
            if (pixel.getAlpha() >= minAlpha && coloursNear (pixel.withAlpha (colour.getAlpha()), colour, 4))
                ++count;
        }

    return count;
}

namespace
{
// How much of a pixel the ink covers: how far its colour has gone from the background towards the
// ink, or on a clear image how much of the ink's alpha it has.
float inkCoverage (juce::Colour pixel, juce::Colour ink, juce::Colour background)
{
    // On a clear image, coverage is the ratio of the alphas. A pixel at alpha 0.5 under fully
    // opaque ink gives 0.5.
    if (background.isTransparent())
        return pixel.getFloatAlpha() / ink.getFloatAlpha();

    // Coverage is the projection of the pixel's move away from the background onto the
    // background-to-ink direction. With ink white over black and a pixel at 0.6 grey, along = 1.8
    // and length = 3, which gives 0.6.
    const float towards[]{ ink.getFloatRed() - background.getFloatRed(),
                           ink.getFloatGreen() - background.getFloatGreen(),
                           ink.getFloatBlue() - background.getFloatBlue() };
    const float moved[]{ pixel.getFloatRed() - background.getFloatRed(),
                         pixel.getFloatGreen() - background.getFloatGreen(),
                         pixel.getFloatBlue() - background.getFloatBlue() };
    float along = 0.0f, length = 0.0f;
    for (int channel = 0; channel < 3; ++channel)
    {
        along += towards[channel] * moved[channel];
        length += towards[channel] * towards[channel];
    }
    // A pixel of another colour (a neighbouring text) is no ink at all.
    const auto coverage = along / length;
    // Anything off that line by more than 0.1 in a channel is rejected. A pixel (0.6, 0, 0) in the
    // white-over-black case projects to 0.2, but red stays 0.4 away, so it scores 0.
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs (moved[channel] - coverage * towards[channel]) > 0.1f)
            return 0.0f;
    return coverage;
}
} // namespace

::testing::AssertionResult showsText (const juce::Image& image, const TextReference& expected)
{
    // The reference is white text on a clear image of the same size, so each of its pixels' alpha
    // is simply the text's coverage there.
    juce::Image reference (juce::Image::ARGB, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (reference);
        g.setColour (juce::Colours::white);
        g.setFont (expected.font);
        g.drawText (expected.text, expected.area, expected.justification, true);
    }

    // Glyph edges rasterise a little differently over a painted panel than over a clear image, and the
    // framework blends in 8 bits, so single edge pixels may differ: compare where the strokes lie and
    // how much of them there is. Dimmed text (half the ink) stays below the threshold.
    constexpr float mostlyInk = 0.6f;
    juce::Rectangle<int> referenceInk, imageInk;
    int referenceCount = 0, imageCount = 0;
    const auto include = [] (juce::Rectangle<int>& bounds, int& count, int x, int y)
    {
        const juce::Rectangle<int> pixel (x, y, 1, 1);
        // Each qualifying pixel grows the bounding box; the first one starts it.
        bounds = bounds.isEmpty() ? pixel : bounds.getUnion (pixel);
        ++count;
    };

    // Only the reference's own area is scanned, so ink outside it does not count.
    for (int y = expected.area.getY(); y < expected.area.getBottom(); ++y)
        for (int x = expected.area.getX(); x < expected.area.getRight(); ++x)
        {
            if (reference.getPixelAt (x, y).getFloatAlpha() >= mostlyInk)
                include (referenceInk, referenceCount, x, y);
            if (inkCoverage (image.getPixelAt (x, y), expected.ink, expected.background) >= mostlyInk)
                include (imageInk, imageCount, x, y);
        }

    const auto near = [] (int a, int b) { return std::abs (a - b) <= 1; };
    const auto sameBounds = near (referenceInk.getX(), imageInk.getX()) && near (referenceInk.getY(), imageInk.getY())
                            && near (referenceInk.getRight(), imageInk.getRight())
                            && near (referenceInk.getBottom(), imageInk.getBottom());
    // The image's count must be between two thirds and three halves of the reference's. For
    // example, a reference of 90 pixels accepts 60 to 135.
    const auto sameAmount = imageCount * 3 >= referenceCount * 2 && imageCount * 2 <= referenceCount * 3;

    // A reference with no ink never passes, so text that draws nothing cannot match an empty
    // image.
    if (referenceCount > 0 && sameBounds && sameAmount)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "\"" << expected.text << "\" should cover " << referenceCount
                                         << " pixels in " << referenceInk.toString() << ", covers " << imageCount
                                         << " in " << imageInk.toString();
}
} // namespace EditorTesting
