/*
 * Checks two ways of painting against the framework's own drawing calls. First, `fillRgb`, given
 * an `EdgeTable` built from a path and transform and writing straight into `BitmapData`, must give
 * the same pixels as `Graphics::fillPath` over a noisy background. Second, `WaveformView` must
 * compose the same picture as painting its backdrop and two trace bands directly. The fixture
 * pushes identical blocks into two pairs of `WaveformFeed`s: one pair feeds the view through
 * `takeFrom`, the other feeds `WaveformTrace`s whose outlines are filled by hand. Feeds are
 * prepared in the constructor before any push, and each test plays points before rendering.
 */
#include "editor/Palette.h"
#include "editor/RgbFill.h"
#include "editor/WaveformView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace
{
// Pixels with something to blend over: every channel varies, so a wrong byte order shows.
juce::Image noisyImage (int width, int height)
{
    // No clearing is asked for, since the loops below set every pixel.
    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    // A fixed seed gives the same background every run, so a failure can be reproduced.
    juce::Random random (7);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint32> (random.nextInt()) | 0xFF000000));

    return image;
}

// Alpha is ignored; a tolerance of 0 demands exact equality of red, green and blue.
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// The first pixel where two images differ by more than tolerance in a channel, or an empty string.
std::string firstDifference (const juce::Image& actual, const juce::Image& expected, int tolerance = 0)
{
    // The loops run over the expected image's size, and the first mismatch stops them with its
    // coordinates and both colours shown without alpha.
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            if (! near (actual.getPixelAt (x, y), expected.getPixelAt (x, y), tolerance))
                return "at " + std::to_string (x) + ", " + std::to_string (y) + ": "
                       + actual.getPixelAt (x, y).toDisplayString (false).toStdString() + " instead of "
                       + expected.getPixelAt (x, y).toDisplayString (false).toStdString();
    return {};
}

// Builds a closed band 124 units wide. The top edge runs from x = 0 to 124 at heights in (-1, 0],
// and the bottom edge runs back at heights in [0, 1), so it looks like a waveform around y = 0.
juce::Path jaggedBand (int seed)
{
    juce::Random random (seed);
    juce::Path band;
    band.startNewSubPath (0.0f, random.nextFloat());

    for (int i = 1; i < 125; ++i)
        band.lineTo (static_cast<float> (i), -random.nextFloat());
    // The post-decrement test runs i from 124 down to 0 inclusive.
    for (int i = 125; i-- > 0;)
        band.lineTo (static_cast<float> (i), random.nextFloat());

    band.closeSubPath();
    return band;
}
} // namespace

// Every shape is crossed with every colour; each pair must match the framework's fill exactly,
// with tolerance 0.
TEST (RgbFill, GivesThePixelsOfTheFrameworksOwnFill)
{
    juce::Path circle, sliver;
    // Fractional positions put the ellipse's edges inside pixels, so coverage is partial along the
    // whole rim.
    circle.addEllipse (10.3f, 5.7f, 90.0f, 61.5f);
    // The triangle is 0.4 px tall at x = 2 and narrows to a point at x = 300, so no pixel it
    // touches is fully covered.
    sliver.addTriangle (2.0f, 70.0f, 300.0f, 71.3f, 2.0f, 70.4f);

    const struct
    {
        const char* name;
        juce::Path path;
        juce::AffineTransform transform;
    } shapes[]{
        { "waveform band", jaggedBand (1), juce::AffineTransform::scale (2.6f, 40.0f).translated (3.0f, 40.0f) },
        { "circle", circle, {} },
        { "sliver thinner than a pixel", sliver, {} },
        { "band past the edges", jaggedBand (2),
          juce::AffineTransform::scale (3.5f, 90.0f).translated (-20.0f, 40.0f) },
    };

    // Includes the dimmed trace colour, a white with alpha near zero and a partly transparent dark
    // colour, so blending with every alpha is covered.
    const juce::Colour colours[]{ Palette::inputWaveform,
                                  Palette::outputWaveform,
                                  Palette::outputWaveform.withMultipliedAlpha (Palette::dimmedAlpha),
                                  juce::Colour (0x01FFFFFF),
                                  juce::Colours::white,
                                  juce::Colour (0xC0102030) };

    for (const auto& shape : shapes)
        for (const auto& colour : colours)
        {
            SCOPED_TRACE (std::string (shape.name) + " in " + colour.toDisplayString (true).toStdString());
            // Each pair starts from fresh noise, and the copy gives both fills identical starting
            // pixels.
            auto expected = noisyImage (333, 97);
            auto actual = expected.createCopy();

            {
                // The `Graphics` lives in its own scope, so it is finished before the comparison
                // reads the image.
                juce::Graphics g (expected);
                g.setColour (colour);
                g.fillPath (shape.path, shape.transform);
            }

            const juce::Image::BitmapData pixels (actual, juce::Image::BitmapData::readWrite);
            // The edge table is clipped to the image bounds and uses the same path and transform
            // as the `fillPath` call.
            fillRgb (pixels, juce::EdgeTable (actual.getBounds(), shape.path, shape.transform), colour);

            EXPECT_EQ (firstDifference (actual, expected), "");
        }
}

namespace
{
// Feeds the same points to the view and to separate traces, so a render of the view can be
// compared with a hand-painted reference.
class WaveformViewTest : public ::testing::Test
{
protected:
    WaveformViewTest()
    {
        // The backdrop draws in parent coordinates; `paintDirectly` reproduces this by moving the
        // origin by minus the view's position.
        view.paintBackdrop = [] (juce::Graphics& g)
        {
            g.fillAll (Palette::panel);
            g.setColour (Palette::grey);
            g.drawLine (12.0f, 127.0f, 495.0f, 127.0f, 2.0f);
        };
        // A non-zero position makes the backdrop's coordinate shift matter.
        view.setBounds (12, 50, 487, 153);
        // Every feed must be prepared with the sample rate before `play` pushes into it.
        for (auto* feed : { &inputFeed, &outputFeed, &inputCopy, &outputCopy })
            feed->prepare (sampleRate);
    }

    // Points of a tone whose level keeps changing, the output louder than the input.
    void play (int numPoints)
    {
        // At 75 Hz a point takes 2 samples, so each block is exactly one point.
        juce::AudioBuffer<float> block (1, WaveformFeed::samplesPerPoint (sampleRate));
        ASSERT_EQ (block.getNumSamples(), 2);

        // `played` keeps counting across calls, so the level continues smoothly from one run to
        // the next.
        for (int point = 0; point < numPoints; ++point, ++played)
        {
            // The level swings between 0 and 1.
            const auto level = 0.5f + 0.5f * std::sin (0.3f * static_cast<float> (played));

            for (const auto& [feed, copy, gain] :
                 { std::tuple (&inputFeed, &inputCopy, 0.5f), std::tuple (&outputFeed, &outputCopy, 1.0f) })
            {
                // Input is pushed at half the output's gain, with a positive then a smaller
                // negative sample.
                block.setSample (0, 0, gain * level);
                block.setSample (0, 1, -gain * level * 0.7f);
                feed->push (block);
                copy->push (block);
            }
        }

        // The view takes from the first pair of feeds and the traces from the copies, and both
        // pairs received identical blocks.
        view.takeFrom (inputFeed, outputFeed);
        input.takeFrom (inputCopy);
        output.takeFrom (outputCopy);
    }

    juce::Image renderView (float scale)
    {
        juce::Image image (juce::Image::RGB, juce::roundToInt (view.getWidth() * scale),
                           juce::roundToInt (view.getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        view.paintEntireComponent (g, false);
        return image;
    }

    // The same picture painted layer by layer with the framework's own calls, as the two separate
    // translucent displays were painted.
    juce::Image paintDirectly (float scale, float opacity)
    {
        juce::Image image (juce::Image::RGB, juce::roundToInt (view.getWidth() * scale),
                           juce::roundToInt (view.getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        {
            const juce::Graphics::ScopedSaveState state (g);
            // Shifting the origin hands the backdrop parent coordinates, as the view gives it.
            g.setOrigin (-view.getPosition());
            view.paintBackdrop (g);
        }

        // Points a spacing apart, the newest one spacing from the right edge; values upwards over the
        // full height.
        const auto spacing = static_cast<float> (WaveformView::pointSpacing);
        const auto halfHeight = static_cast<float> (view.getHeight()) / 2.0f;
        // With spacing s, outline x = 124 maps to width − 125s + 124s = width − s, so the newest
        // point sits one spacing from the right edge.
        const auto toArea = juce::AffineTransform::scale (spacing, halfHeight)
                                .translated (static_cast<float> (view.getWidth()) - spacing * 125.0f, halfHeight);
        juce::Path band;

        for (const auto& [trace, colour] :
             { std::pair (&input, Palette::inputWaveform), std::pair (&output, Palette::outputWaveform) })
        {
            trace->outline (band);
            // When disabled the opacity is `dimmedAlpha`, matching the view's dimmed traces.
            g.setColour (colour.withMultipliedAlpha (opacity));
            g.fillPath (band, toArea);
        }

        return image;
    }

    static constexpr double sampleRate = 75.0; // two samples a point
    WaveformView view{ Palette::inputWaveform, Palette::outputWaveform };
    WaveformFeed inputFeed, outputFeed;
    // The same points, for painting directly.
    WaveformFeed inputCopy, outputCopy;
    WaveformTrace input, output;
    int played = 0;
};
} // namespace

// Points accumulate over the loop (40, 80, 120, then 160), so later comparisons also cover a
// scrolled picture.
TEST_F (WaveformViewTest, ComposesThePicturePaintingEachLayerGives)
{
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto enabled : { true, false })
        {
            SCOPED_TRACE (juce::String (scale) + (enabled ? " enabled" : " disabled"));
            view.setEnabled (enabled);
            play (40);
            EXPECT_EQ (
                firstDifference (renderView (scale), paintDirectly (scale, enabled ? 1.0f : Palette::dimmedAlpha)), "");
        }
}

// The picture is scrolled and only the uncovered strip drawn: after any run of new points it must
// still be exactly the picture drawn from scratch. At a scale that puts the backdrop's left edge
// between two physical pixels (a host's 133 %), that edge column may round one step apart.
TEST_F (WaveformViewTest, ScrollingInNewPointsGivesThePictureDrawnAfresh)
{
    for (const auto& [scale, tolerance] :
         { std::pair (1.0f, 0), { 1.25f, 0 }, { 1.75f, 0 }, { 2.0f, 0 }, { 1.33f, 1 } })
    {
        SCOPED_TRACE (scale);
        // This first render gives the view a picture that later renders can scroll.
        renderView (scale);

        for (const auto newPoints : { 1, 2, 1, 7, 1, 30, 1, 3 })
        {
            play (newPoints);
            const auto scrolled = renderView (scale);
            view.backdropChanged(); // nothing changed, but it draws everything again
            // The second render is drawn afresh and is the reference; only the 1.33 scale is
            // allowed a tolerance of 1.
            EXPECT_EQ (firstDifference (scrolled, renderView (scale), tolerance), "") << newPoints << " new points";
        }
    }
}

TEST_F (WaveformViewTest, NewPointsEnterAtTheRightAndOldOnesLeaveAtTheLeft)
{
    // 125 points fill the width, matching the 125 used in `paintDirectly`.
    play (125);
    const auto before = renderView (1.0f);
    play (1);
    const auto after = renderView (1.0f);
    EXPECT_EQ (firstDifference (after, paintDirectly (1.0f, 1.0f)), "");

    // Everything moved one spacing left; the right edge beyond the newest point stays backdrop.
    const auto spacing = WaveformView::pointSpacing;
    const auto newest = view.getWidth() - spacing;

    for (int y = 0; y < view.getHeight(); ++y)
    {
        // Columns near the newest point are left out, because the band's shape changes there; the
        // rest must equal the earlier picture moved one spacing left.
        for (int x = 0; x + spacing < newest - spacing; ++x)
            ASSERT_EQ (after.getPixelAt (x, y), before.getPixelAt (x + spacing, y)) << x << ", " << y;

        // Right of the newest point only the backdrop shows, before and after.
        for (int x = newest; x < view.getWidth(); ++x)
            ASSERT_EQ (after.getPixelAt (x, y), before.getPixelAt (x, y)) << x << ", " << y;
    }
}

TEST_F (WaveformViewTest, ABackdropChangeIsComposedOnTheNextPaint)
{
    play (10);
    renderView (1.0f);
    // Replacing the callback alone is not enough; `backdropChanged` makes the next paint compose
    // the new backdrop.
    view.paintBackdrop = [] (juce::Graphics& g) { g.fillAll (juce::Colours::darkred); };
    view.backdropChanged();

    EXPECT_EQ (renderView (1.0f).getPixelAt (2, 2), juce::Colours::darkred);
    EXPECT_TRUE (view.isOpaque());
}
