/*
 * Pixel tests for the rotary knob and the RotaryLayout geometry behind it, run over the two knob
 * configurations the editor uses. RotaryLayout::create is checked directly against fixed numbers.
 * The fixture then builds a Knob bound to a processor parameter, copies one KnobSetup's geometry
 * and palette colours onto it, renders it and probes pixels at polar positions around the setup's
 * centre. The tests treat angle 0 as 12 o'clock, and pi as 6 o'clock, where the track is open.
 * Values are set on the parameter before a render, and a knob rendered again after a new value
 * shows that value without being rebuilt.
 */
#include "EditorTestSupport.h"

#include "editor/Knob.h"
#include "editor/Palette.h"
#include "editor/RotaryLayout.h"

#include <cmath>

using namespace EditorTesting;

namespace
{
// A float pi, so the probe angles below stay in the float type that polar and RotaryAngles take.
constexpr float pi = juce::MathConstants<float>::pi;

// The two layouts as the editor sets them up.
struct KnobSetup
{
    // Used only in SCOPED_TRACE messages, to tell the two setups apart in a failure.
    const char* name;
    // The processor parameter the knob is bound to; setNormalised and set write it before a
    // render.
    const char* parameterId;
    // Copied onto the knob in makeKnob and passed in the same order to RotaryLayout::create. Style
    // 0 also gets the "GAIN" caption, and bipolar 1 makes the value arc grow from 12 o'clock.
    int style, width, height, bottomInset, bipolar;
    // The knob's value-field area, from which the layout derives the readout rectangle.
    juce::Rectangle<int> valueField;
    // In both setups this is half the width across and half of height minus bottomInset down: 150
    // / 2 = 75 and (160 - 10) / 2 = 75 for the large knob.
    juce::Point<float> centre;
    // Expected geometry, equal to what RotaryLayout::create returns for the same arguments.
    // valueRadius is the layout's valueArcRadius, where both the dot and the value arc are probed.
    // dotDiameter only sets how far out the dot's edge is probed.
    float trackRadius, bodyRadius, discRadius, valueRadius, dotDiameter;
    // The same brightness factors that the gradient and arc tests write out as literals: 0.3 for
    // the track's dark end, and 0.7 or 0.65 for the value arc.
    float trackStartBrightness, valueBrightness;
};

// Style 1 with a 10 px bottom inset, unipolar, and with no caption because makeKnob captions style
// 0 only.
const KnobSetup large{ "large",
                       ParameterIds::transients,
                       1,
                       150,
                       160,
                       10,
                       0,
                       { 50, 94, 50, 18 },
                       { 75.0f, 75.0f },
                       50.0f,
                       36.0f,
                       24.0f,
                       30.0f,
                       10.0f,
                       0.3f,
                       0.7f };
// Style 0, square with no inset, and bipolar, so its arc is probed on both sides of 12 o'clock.
const KnobSetup compact{ "compact",
                         ParameterIds::gain,
                         0,
                         115,
                         115,
                         0,
                         1,
                         { 38, 76, 40, 14 },
                         { 57.5f, 57.5f },
                         33.5f,
                         24.5f,
                         16.5f,
                         20.5f,
                         7.0f,
                         0.5f,
                         0.65f };

// Probe points come from RotaryAngles::pointOnCircle, so they follow the same angle convention as
// RotaryAngles::forValue, which gives the dot's angle.
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return RotaryAngles::pointOnCircle (centre, radius, angle);
}

// Knob tests on a processor fixture, whose parameter manager supplies the value the knob shows.
class RotaryControlTest : public ProcessorFixture
{
protected:
    // Builds a knob bound to the setup's parameter with default ParamData and sizes it to the
    // setup. It then applies the setup's geometry and the palette colours that the pixel checks
    // compare against. The caller owns the returned knob.
    std::unique_ptr<Knob> makeKnob (const KnobSetup& setup, bool withTexts = false)
    {
        auto knob = std::make_unique<Knob> (&manager(), setup.parameterId, ParameterManager::ParamData{});
        knob->setBounds (0, 0, setup.width, setup.height);
        knob->style = setup.style;
        knob->bottomInset = setup.bottomInset;
        knob->bipolar = setup.bipolar;
        knob->valueFieldArea = setup.valueField;
        knob->accentColour = Palette::accent;
        knob->trackColour = Palette::grey;
        knob->bodyColour = Palette::knobBody;
        // Caption, value text and scale share one colour, so a single countInked colour finds any
        // of them.
        knob->captionColour = knob->valueTextColour = knob->scaleColour = Palette::caption;
        // Only the compact (style 0) knob carries a caption. An empty caption lets
        // TextsStayInTheirRectangles skip the caption check for the large knob.
        knob->caption = setup.style == 0 ? "GAIN" : "";
        // Geometry checks leave the texts out, so no glyph lands on a probed pixel: the compact
        // knob's "50" ends a pixel from the track probe at 12 o'clock, and its edge there depends
        // on the machine's default sans-serif face. A transparent colour would not hide the scale,
        // whose alpha the knob replaces.
        if (! withTexts)
        {
            knob->captionColour = knob->valueTextColour = juce::Colours::transparentBlack;
            knob->scaleLabels = {};
        }
        return knob;
    }

    // Maps a 0..1 position through the parameter's own range before storing it. Tests can
    // therefore place the dot at the track's start, middle and end without knowing the parameter's
    // units or skew.
    void setNormalised (const char* id, float normalised)
    {
        const auto range = manager().parameters.getParameterRange (id);
        set (id, range.convertFrom0to1 (normalised));
    }
};
} // namespace

TEST (RotaryLayout, MatchesTheDrawingsOfBothLayouts)
{
    // Arguments are style, width, height, bottomInset and value field, the same as the large
    // KnobSetup.
    const auto l = RotaryLayout::create (1, 150, 160, 10, { 50, 94, 50, 18 });
    EXPECT_EQ (l.track.centre, juce::Point<float> (75.0f, 75.0f));
    EXPECT_EQ (l.track.radius, 50.0f);
    EXPECT_EQ (l.body.radius, 36.0f);
    EXPECT_EQ (l.disc.radius, 24.0f);
    // The disc's vertical gradient spans exactly its diameter: 75 - 24 = 51 to 75 + 24 = 99.
    EXPECT_EQ (l.discGradientTop, 51.0f);
    EXPECT_EQ (l.discGradientBottom, 99.0f);
    EXPECT_EQ (l.valueArcRadius, 30.0f);
    EXPECT_EQ (l.caption, juce::Rectangle<int> (10, 133, 130, 10));
    EXPECT_EQ (l.readout, juce::Rectangle<int> (50, 96, 50, 16));

    // The compact setup's arguments: no inset, so the centre sits at 115 / 2 = 57.5 on both axes.
    const auto c = RotaryLayout::create (0, 115, 115, 0, { 38, 76, 40, 14 });
    EXPECT_EQ (c.track.centre, juce::Point<float> (57.5f, 57.5f));
    EXPECT_EQ (c.track.radius, 33.5f);
    EXPECT_EQ (c.body.radius, 24.5f);
    EXPECT_EQ (c.disc.radius, 16.5f);
    // Again the disc's diameter: 57.5 - 16.5 = 41 and 57.5 + 16.5 = 74.
    EXPECT_EQ (c.discGradientTop, 41.0f);
    EXPECT_EQ (c.discGradientBottom, 74.0f);
    EXPECT_EQ (c.valueArcRadius, 20.5f);
    EXPECT_EQ (c.caption, juce::Rectangle<int> (23, 95, 70, 10));
    EXPECT_EQ (c.readout, juce::Rectangle<int> (35, 77, 44, 13));
}

// A 20 x 20 knob with a 10 px inset leaves no room. The track, body and disc radii stop at zero,
// while the value-arc radius is not clamped and comes out negative; a change to either behaviour
// fails here.
TEST (RotaryLayout, SizesBelowTheInsetsClampAtZero)
{
    const auto l = RotaryLayout::create (1, 20, 20, 10, {});
    EXPECT_EQ (l.track.radius, 0.0f);
    EXPECT_EQ (l.body.radius, 0.0f);
    EXPECT_EQ (l.disc.radius, 0.0f);
    EXPECT_LT (l.valueArcRadius, 0.0f);
}

TEST_F (RotaryControlTest, TrackIsARingOfTheLayoutsRadius)
{
    // Both setups run in one test, and SCOPED_TRACE names the one that failed.
    for (const auto* setup : { &large, &compact })
    {
        SCOPED_TRACE (setup->name);
        auto knob = makeKnob (*setup);
        const auto image = render (*knob);

        // The top, both sides and two angles near the ends of the open track.
        for (const auto angle : { -pi / 2.0f, 0.0f, pi / 2.0f, -2.3f, 2.3f })
        {
            SCOPED_TRACE (angle);
            EXPECT_GT (coverageAround (image, polar (setup->centre, setup->trackRadius, angle)), 100);
            // Clear of the stroke's anti-aliased edge: it ends half a stroke (at most 1 px) outside
            // the radius, and the probed pixels reach 1.5 px towards it.
            EXPECT_EQ (coverageAround (image, polar (setup->centre, setup->trackRadius + 4.0f, angle)), 0);
            // The gap between body and track must be empty. For the large knob, 39 px from the
            // centre lies past the body's 36 and well inside the track's 50.
            EXPECT_EQ (coverageAround (image, polar (setup->centre, setup->bodyRadius + 3.0f, angle)), 0);
        }

        // The track is open at the bottom.
        EXPECT_EQ (coverageAround (image, polar (setup->centre, setup->trackRadius, pi)), 0);
    }
}

// The probes lie on the horizontal through the centre at 75 ± 50, at the track's right (124) and
// left (25) edges. The left pixel is partly transparent there, so its alpha is forced to 1 before
// its colour is compared with grey at brightness 0.3, within 6.
TEST_F (RotaryControlTest, TrackGradientRunsFromDarkOnTheLeftToTheTrackColourOnTheRight)
{
    auto knob = makeKnob (large);
    const auto image = render (*knob);
    EXPECT_TRUE (coloursNear (image.getPixelAt (124, 75), Palette::grey));
    EXPECT_TRUE (coloursNear (image.getPixelAt (25, 75).withAlpha (1.0f), Palette::grey.withBrightness (0.3f), 6));
}

// The value is set to 1 before the knob is built, so the dot and value arc sit at the end of the
// track.
TEST_F (RotaryControlTest, BodyAndDiscAreWedgesOpenAtTheBottom)
{
    for (const auto* setup : { &large, &compact })
    {
        SCOPED_TRACE (setup->name);
        setNormalised (setup->parameterId, 1.0f);
        auto knob = makeKnob (*setup);
        const auto image = render (*knob);

        EXPECT_TRUE (
            coloursNear (pixelAt (image, polar (setup->centre, setup->bodyRadius - 1.5f, 0.0f)), Palette::knobBody));
        // Just past the body at 12 o'clock is transparent, which is inside the gap before the
        // track.
        EXPECT_EQ (pixelAt (image, polar (setup->centre, setup->bodyRadius + 1.5f, 0.0f)).getAlpha(), 0);
        // Just inside the body radius, straight below the centre, nothing is drawn, because the
        // body is a wedge open at the bottom.
        EXPECT_EQ (pixelAt (image, polar (setup->centre, setup->bodyRadius - 1.5f, pi)).getAlpha(), 0);

        // The disc's vertical gradient: darker at its top edge, the accent colour at its bottom.
        const auto top = pixelAt (image, polar (setup->centre, setup->discRadius - 1.5f, 0.0f));
        const auto middle = pixelAt (image, setup->centre);
        // The top edge must be the accent darkened to brightness 0.6, within 12. The centre must
        // be brighter with the accent's hue, so the gradient changes brightness only.
        EXPECT_TRUE (coloursNear (top, Palette::accent.withBrightness (0.6f), 12));
        EXPECT_GT (middle.getBrightness(), top.getBrightness());
        EXPECT_NEAR (middle.getHue(), Palette::accent.getHue(), 0.01f);
    }
}

// For each of the values 0, 0.5 and 1, a fresh knob must show white exactly at forValue's angle on
// valueRadius, nowhere wider than the dot, and not at the positions of the other two values.
TEST_F (RotaryControlTest, DotFollowsTheValueAroundTheTrack)
{
    const auto white = juce::Colours::white;

    for (const auto* setup : { &large, &compact })
    {
        for (const auto v : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (juce::String (setup->name) + " at " + juce::String (v));
            setNormalised (setup->parameterId, v);
            auto knob = makeKnob (*setup);
            const auto image = render (*knob);
            const auto angle = RotaryAngles::forValue (v);
            const auto dot = polar (setup->centre, setup->valueRadius, angle);

            EXPECT_TRUE (coloursNear (pixelAt (image, dot), white));
            // Its edge: a dot of the layout's size, not larger.
            const auto justOutside = setup->dotDiameter / 2.0f + 1.5f;
            // The tolerance of 40 makes this negative check strict: only a pixel more than 40 away
            // from white passes, so a bright fringe of an oversized dot still fails.
            EXPECT_FALSE (coloursNear (pixelAt (image, dot.translated (justOutside, 0.0f)), white, 40));
            EXPECT_FALSE (coloursNear (pixelAt (image, dot.translated (-justOutside, 0.0f)), white, 40));

            for (const auto other : { 0.0f, 0.5f, 1.0f })
            {
                if (other != v)
                {
                    const auto elsewhere = polar (setup->centre, setup->valueRadius, RotaryAngles::forValue (other));
                    // The other two values' positions must not be white, so only one dot is drawn
                    // and it moves.
                    EXPECT_FALSE (coloursNear (pixelAt (image, elsewhere), white, 40));
                }
            }
        }
    }
}

// One knob is rendered at values 0, 1 and 0.5 in turn. At 0 nothing is lit. At 1 the arc covers
// the probes from -2 to pi/2. At 0.5 the arc is lit at -pi/2 but not at pi/2, so it grows from the
// track's start and not from 12 o'clock.
TEST_F (RotaryControlTest, ValueArcRunsFromTheStartOfTheTrack)
{
    const auto arcColour = Palette::accent.withBrightness (0.7f);
    const auto at = [] (float angle) { return polar (large.centre, large.valueRadius, angle); };

    setNormalised (large.parameterId, 0.0f);
    auto knob = makeKnob (large);
    auto image = render (*knob);
    // At value 0 these probes show the body colour, not the arc.
    EXPECT_TRUE (coloursNear (pixelAt (image, at (-pi / 2.0f)), Palette::knobBody));
    EXPECT_TRUE (coloursNear (pixelAt (image, at (0.0f)), Palette::knobBody));

    setNormalised (large.parameterId, 1.0f);
    image = render (*knob);

    for (const auto angle : { -2.0f, -pi / 2.0f, 0.0f, pi / 2.0f })
        EXPECT_TRUE (coloursNear (pixelAt (image, at (angle)), arcColour, 8)) << angle;

    setNormalised (large.parameterId, 0.5f);
    image = render (*knob);
    EXPECT_TRUE (coloursNear (pixelAt (image, at (-pi / 2.0f)), arcColour, 8));
    EXPECT_TRUE (coloursNear (pixelAt (image, at (pi / 2.0f)), Palette::knobBody));
}

// The bipolar compact knob lights nothing at 0.5, only the left probe at 0.25, and only the right
// one at 0.75. The probes at ±2 stay unlit in every case, so the arc stops at the value's angle.
TEST_F (RotaryControlTest, BipolarArcGrowsFromTwelveOClock)
{
    const auto arcColour = Palette::accent.withBrightness (0.65f);
    const auto at = [] (float angle) { return polar (compact.centre, compact.valueRadius, angle); };
    // ±3pi/16 is 33.75 degrees either side of 12 o'clock, inside the arc of both 0.25 and 0.75.
    const auto left = at (-3.0f * pi / 16.0f);
    const auto right = at (3.0f * pi / 16.0f);

    const struct
    {
        float v;
        bool leftLit, rightLit;
    } cases[]{ { 0.5f, false, false }, { 0.25f, true, false }, { 0.75f, false, true } };

    // One knob serves all cases; each render reads the value just set.
    auto knob = makeKnob (compact);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.v);
        setNormalised (compact.parameterId, c.v);
        const auto image = render (*knob);
        EXPECT_TRUE (coloursNear (pixelAt (image, left), c.leftLit ? arcColour : Palette::knobBody, 8));
        EXPECT_TRUE (coloursNear (pixelAt (image, right), c.rightLit ? arcColour : Palette::knobBody, 8));
        // Nothing beyond the value's angle.
        EXPECT_TRUE (coloursNear (pixelAt (image, at (-2.0f)), Palette::knobBody));
        EXPECT_TRUE (coloursNear (pixelAt (image, at (2.0f)), Palette::knobBody));
    }
}

// Each text in its own rectangle, in the font and colour of the design: the readout and the
// caption in full, the scale labels translucent, and nothing where a label is empty.
TEST_F (RotaryControlTest, TextsStayInTheirRectangles)
{
    struct TextCase
    {
        const KnobSetup* setup;
        float value;
        const char* readout;
        const char* caption;
    };

    // Values are in the parameter's own units through set, not setNormalised. 50 on the large knob
    // reads "50%", and -6 on the compact one reads "-6.0dB"; the readout string appears only in
    // the failure message.
    for (const auto& c : { TextCase{ &large, 50.0f, "50%", "" }, TextCase{ &compact, -6.0f, "-6.0dB", "GAIN" } })
    {
        SCOPED_TRACE (c.setup->name);
        set (c.setup->parameterId, c.value);
        auto knob = makeKnob (*c.setup, true);
        // The layout is computed again from the same arguments, so the text checks use exactly the
        // rectangles the knob was given.
        const auto layout = RotaryLayout::create (c.setup->style, c.setup->width, c.setup->height, c.setup->bottomInset,
                                                  c.setup->valueField);
        const auto image = render (*knob);
        // The expected scale ink has alpha 0xA6 whatever alpha Palette::caption has, since the
        // knob replaces the scale colour's alpha.
        const auto scaleInk = Palette::caption.withAlpha ((juce::uint8)0xA6);

        // The first scale label is right-justified, the middle one centred and the last
        // left-justified, each in a 10-point font within its own layout rectangle.
        EXPECT_TRUE (showsText (
            image, { "0", juce::Font (10.0f), layout.scaleLabels[0], juce::Justification::centredRight, scaleInk }));
        EXPECT_TRUE (showsText (
            image, { "50", juce::Font (10.0f), layout.scaleLabels[2], juce::Justification::centred, scaleInk }));
        EXPECT_TRUE (showsText (
            image, { "100", juce::Font (10.0f), layout.scaleLabels[4], juce::Justification::centredLeft, scaleInk }));
        // The large knob's caption is empty, so its caption check is skipped.
        if (*c.caption != 0)
        {
            EXPECT_TRUE (showsText (image, { c.caption, juce::Font (layout.captionHeight), layout.caption,
                                             juce::Justification::centred, Palette::caption }));
        }
        // The readout sits on the disc's gradient, which no single background colour describes.
        EXPECT_GT (countInked (image, layout.readout, Palette::caption), 0) << c.readout;

        // All five scale labels are blanked and the caption cleared on the same knob, to check
        // that an empty label draws nothing.
        knob->scaleLabels = { "", "", "", "", "" };
        knob->caption = {};
        const auto withoutLabels = render (*knob);
        // A threshold of 1 counts even the faintest caption-coloured pixel.
        EXPECT_EQ (countInked (withoutLabels, layout.scaleLabels[2], Palette::caption, 1), 0);
    }
}
