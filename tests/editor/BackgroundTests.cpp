/*
 * Renders the Background component into an image and checks pixels at fixed coordinates: the top
 * bar, brackets, guide and centre lines, section titles and optional dividers. The fixture sets
 * the colours and the 625 × 395 size, and setPower ties the section flags to the master power the
 * way the checks expect. Titles are judged by comparing the rendered text against lit and dimmed
 * references. Dimmed colours are computed by blending over the panel.
 */
#include "EditorTestSupport.h"

#include "editor/Background.h"
#include "editor/Palette.h"

using namespace EditorTesting;

namespace
{
class BackgroundTest : public ::testing::Test
{
protected:
    BackgroundTest()
    {
        background.bracketColour = Palette::caption;
        background.titleColour = Palette::caption;
        background.centreLineColour = Palette::grey;
        background.setBounds (0, 0, 625, 395);
        setPower (true, true, true, true);
    }

    // A section counts as on only while the master is on, so the title checks can expect master &&
    // section.
    void setPower (bool master, bool transients, bool multiband, bool parallel)
    {
        background.mainPowerOn = master;
        background.transientsOn = master && transients;
        background.multibandOn = master && multiband;
        background.parallelOn = master && parallel;
    }

    // Whether a title is drawn at full strength, or else dimmed; never anything else.
    static bool titleIsLit (const juce::Image& image, const char* title, juce::Rectangle<int> area)
    {
        // Both references share font, area and justification. Only the ink differs: caption at
        // full strength, or blended toward the panel by the dimmed alpha.
        const TextReference lit{
            title, juce::Font (16.0f), area, juce::Justification::centred, Palette::caption, Palette::panel
        };
        auto dimmed = lit;
        dimmed.ink = blend (Palette::panel, Palette::caption, Palette::dimmedAlphaByte / 255.0f);

        const auto isLit = showsText (image, lit);
        // Fails when the title matches neither reference, so a title drawn in any third colour is
        // caught; the return value only tells lit from dimmed.
        EXPECT_TRUE (isLit || showsText (image, dimmed)) << isLit.message();
        return isLit;
    }

    const juce::Rectangle<int> transientsTitle{ 37, 368, 100, 20 }, multibandTitle{ 199, 368, 100, 20 },
        parallelTitle{ 355, 368, 111, 20 };
    // The centre line blends at 0x7F of 255 over the panel when the master is off.
    const juce::Colour dimmedCentreLine = blend (Palette::panel, Palette::grey, 0x7F / 255.0f);
    // A 1-pixel line on a whole coordinate covers half of each pixel row beside it.
    const juce::Colour guideLine = blend (Palette::panel, juce::Colours::white, 0.5f * 0x33 / 255.0f);
    Background background;
};
} // namespace

TEST_F (BackgroundTest, PanelWithABlackTopBar37PixelsHigh)
{
    const auto image = render (background);
    // With tolerance 0, rows 0 to 36 must be exactly the top bar colour and row 37 exactly the
    // panel.
    EXPECT_TRUE (coloursNear (image.getPixelAt (300, 0), Palette::topBar, 0));
    EXPECT_TRUE (coloursNear (image.getPixelAt (5, 36), Palette::topBar, 0));
    EXPECT_TRUE (coloursNear (image.getPixelAt (5, 37), Palette::panel, 0));
    EXPECT_TRUE (coloursNear (image.getPixelAt (620, 390), Palette::panel, 0));
}

TEST_F (BackgroundTest, BracketsUnderTheDisplaysAndOverTheGain)
{
    const auto image = render (background);
    // Brackets are the caption colour at 0x7F alpha over the panel. The two points after the loop
    // sit just off a bracket.
    const auto bracket = blend (Palette::panel, Palette::caption, 0x7F / 255.0f);

    for (const auto& point :
         { juce::Point<int> (11, 215), { 250, 209 }, { 494, 215 }, { 511, 287 }, { 560, 281 }, { 604, 287 } })
        EXPECT_TRUE (coloursNear (image.getPixelAt (point.x, point.y), bracket)) << point.toString();

    EXPECT_TRUE (coloursNear (image.getPixelAt (11, 222), Palette::panel, 0));
    EXPECT_TRUE (coloursNear (image.getPixelAt (250, 213), Palette::panel, 0));
}

TEST_F (BackgroundTest, GuideLinesAndCentreLineDimmedByTheMasterPower)
{
    for (const auto master : { true, false })
    {
        SCOPED_TRACE (master ? "master on" : "master off");
        setPower (master, true, true, true);
        const auto image = render (background);

        EXPECT_TRUE (coloursNear (image.getPixelAt (250, 126), master ? Palette::grey : dimmedCentreLine));
        EXPECT_TRUE (coloursNear (image.getPixelAt (12, 127), master ? Palette::grey : dimmedCentreLine));

        for (const auto y : { 97, 67, 157, 187 })
        {
            // Both rows around each guide line carry the half-coverage colour. It is the same with
            // the master on or off, unlike the centre line.
            EXPECT_TRUE (coloursNear (image.getPixelAt (250, y - 1), guideLine)) << y;
            EXPECT_TRUE (coloursNear (image.getPixelAt (250, y), guideLine)) << y;
        }

        // Between guide lines, and at (496, 127) on the centre line's row, only the panel shows.
        EXPECT_TRUE (coloursNear (image.getPixelAt (250, 100), Palette::panel, 0));
        EXPECT_TRUE (coloursNear (image.getPixelAt (496, 127), Palette::panel, 0));
    }
}

TEST_F (BackgroundTest, TitlesDimmedBySectionAndMasterPower)
{
    const struct
    {
        const char* name;
        bool master, transients, multiband, parallel;
    } cases[]{ { "all on", true, true, true, true },
               { "multiband off", true, true, false, true },
               { "master off", false, true, true, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setPower (c.master, c.transients, c.multiband, c.parallel);
        const auto image = render (background);
        EXPECT_EQ (titleIsLit (image, "TRANSIENTS", transientsTitle), c.master && c.transients);
        EXPECT_EQ (titleIsLit (image, "MULTIBAND", multibandTitle), c.master && c.multiband);
        EXPECT_EQ (titleIsLit (image, "PARALLEL", parallelTitle), c.master && c.parallel);
        // The centre line follows the master alone, whatever the section flags.
        EXPECT_TRUE (coloursNear (image.getPixelAt (250, 126), c.master ? Palette::grey : dimmedCentreLine));
    }
}

TEST_F (BackgroundTest, DividersOnlyWhenAskedFor)
{
    auto image = render (background);
    EXPECT_TRUE (coloursNear (image.getPixelAt (167, 300), Palette::panel, 0));

    background.showDividers = true;
    image = render (background);
    // Dividers show at x 166 and 330 on row 300 but not at row 240.
    EXPECT_FALSE (coloursNear (image.getPixelAt (166, 300), Palette::panel, 0));
    EXPECT_FALSE (coloursNear (image.getPixelAt (330, 300), Palette::panel, 0));
    EXPECT_TRUE (coloursNear (image.getPixelAt (167, 240), Palette::panel, 0));
}

TEST_F (BackgroundTest, ResizeRendersThePanelAgainKeepingAbsolutePositions)
{
    // A larger size keeps the top bar at 37 rows and the bracket at (250, 209): positions are
    // absolute, not scaled.
    background.setBounds (0, 0, 700, 450);
    const auto image = render (background);
    EXPECT_TRUE (coloursNear (image.getPixelAt (690, 36), Palette::topBar, 0));
    EXPECT_TRUE (coloursNear (image.getPixelAt (690, 37), Palette::panel, 0));
    EXPECT_TRUE (coloursNear (image.getPixelAt (690, 440), Palette::panel, 0));
    EXPECT_TRUE (coloursNear (image.getPixelAt (250, 209), blend (Palette::panel, Palette::caption, 0x7F / 255.0f)));
}
