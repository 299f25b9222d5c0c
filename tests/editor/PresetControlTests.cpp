/*
 * Tests for the preset buttons and the preset name label. They check that each button kind draws
 * its own grey symbol, that hovering turns the symbol to the button's colour, and that a press
 * runs onClick. They also check that the label draws a translucent field across its width, with
 * the name kept out of the right-hand strip. makeButton builds each button at the origin, and
 * inked and clear sort rendered pixels by their alpha alone.
 */
#include "EditorTestSupport.h"

#include "editor/Palette.h"
#include "editor/PresetButton.h"
#include "editor/PresetLabel.h"

using namespace EditorTesting;

namespace
{
// The colour is set to the accent so that the hover test can tell it apart from the grey the
// symbol has at rest.
std::unique_ptr<PresetButton> makeButton (int kind, int width, int height)
{
    auto button = std::make_unique<PresetButton>();
    button->kind = kind;
    button->colour = Palette::accent;
    button->setBounds (0, 0, width, height);
    return button;
}

bool inked (const juce::Image& image, int x, int y)
{
    // A cut-off of 200 means faint anti-aliased edge pixels do not count as part of a stroke.
    return image.getPixelAt (x, y).getAlpha() > 200;
}
bool clear (const juce::Image& image, int x, int y)
{
    // Only a fully transparent pixel counts as clear, so even a faint edge at one of these points
    // fails the check.
    return image.getPixelAt (x, y).getAlpha() == 0;
}
} // namespace

TEST (PresetButton, DrawsTheSymbolOfItsKind)
{
    // At the editor's sizes: arrows 8 x 15, dots 18 x 15, save 16 x 16.
    const struct
    {
        // The inked points must be solid grey strokes, and the clear points must be gaps in or
        // around the symbol, such as the spaces between the three load dots at x 5 and 12.
        int kind, width, height;
        std::vector<juce::Point<int>> inkedPixels, clearPixels;
    } cases[]{
        { PresetButton::previous, 8, 15, { { 1, 7 }, { 7, 1 }, { 7, 13 } }, { { 0, 1 }, { 0, 13 } } },
        { PresetButton::next, 8, 15, { { 6, 7 }, { 0, 1 }, { 0, 13 } }, { { 7, 1 }, { 7, 13 } } },
        { PresetButton::load, 18, 15, { { 2, 7 }, { 9, 7 }, { 15, 7 } }, { { 5, 7 }, { 12, 7 }, { 9, 3 }, { 9, 11 } } },
        { PresetButton::save,
          16,
          16,
          { { 8, 3 }, { 8, 9 }, { 0, 12 }, { 8, 14 }, { 15, 12 } },
          { { 4, 3 }, { 0, 8 }, { 8, 12 }, { 3, 12 } } },
    };

    for (const auto& c : cases)
    {
        // Failures report the kind number, so each case can be told apart.
        SCOPED_TRACE (c.kind);
        const auto image = render (*makeButton (c.kind, c.width, c.height));

        for (const auto& p : c.inkedPixels)
        {
            EXPECT_TRUE (inked (image, p.x, p.y)) << p.toString();
            // Alpha is forced to opaque first, so only the hue is compared, and the symbol must be
            // grey while the mouse is away.
            EXPECT_TRUE (coloursNear (image.getPixelAt (p.x, p.y).withAlpha (1.0f), juce::Colours::grey))
                << p.toString();
        }

        for (const auto& p : c.clearPixels)
            EXPECT_TRUE (clear (image, p.x, p.y)) << p.toString();
    }
}

// Kind 4 is handled as a kind with no symbol.
TEST (PresetButton, UnknownKindDrawsNothing)
{
    const auto image = render (*makeButton (4, 16, 16));
    // No grey pixel anywhere in the 16 x 16 image means nothing was drawn.
    EXPECT_EQ (countInked (image, image.getBounds(), juce::Colours::grey, 1), 0);
}

TEST (PresetButton, HoverTurnsTheSymbolFromGreyToItsColour)
{
    auto button = makeButton (PresetButton::next, 8, 15);
    button->mouseEnter (mouseEvent (*button, { 2, 7 }));
    EXPECT_TRUE (coloursNear (render (*button).getPixelAt (2, 7), Palette::accent));

    // (20, 7) lies outside the 8-pixel-wide button, as a real exit would.
    button->mouseExit (mouseEvent (*button, { 20, 7 }));
    EXPECT_TRUE (coloursNear (render (*button).getPixelAt (2, 7), juce::Colours::grey));
}

TEST (PresetButton, ActsOnThePress)
{
    auto button = makeButton (PresetButton::load, 18, 15);
    // A press with onClick unset must not fail.
    button->mouseDown (mouseEvent (*button, { 2, 7 })); // no action set: nothing happens

    int presses = 0;
    // No mouseUp is sent, so the count of 1 shows that the action runs on the press itself.
    button->onClick = [&presses] { ++presses; };
    button->mouseDown (mouseEvent (*button, { 2, 7 }));
    EXPECT_EQ (presses, 1);
}

TEST (PresetLabel, DrawsAFieldAndTheNameClearOfTheLoadButton)
{
    PresetLabel label;
    label.setBounds (0, 0, 227, 17);
    label.text = "Default";
    auto image = render (label);

    // The same translucent grey at x 5 and x 220 of 227 shows the field runs almost the whole
    // width.
    EXPECT_TRUE (coloursNear (image.getPixelAt (5, 8), juce::Colour (0x3F808080)));
    EXPECT_TRUE (coloursNear (image.getPixelAt (220, 8), juce::Colour (0x3F808080)));
    EXPECT_GT (countInked (image, { 60, 0, 80, 17 }, juce::Colours::grey), 0);

    // 170 characters, far wider than the label.
    label.text = juce::String::repeatedString ("Long preset name ", 10);
    image = render (label);
    EXPECT_GT (countInked (image, { 0, 0, 197, 17 }, juce::Colours::grey), 0);
    // The last 30 columns, x 197 to 226, hold no grey above alpha 0x60, so a long name is cut off
    // before that strip.
    EXPECT_EQ (countInked (image, { 197, 0, 30, 17 }, juce::Colours::grey, 0x60), 0);
}
