/*
 * Pixel and repaint tests for the two-channel peak meter. FakeSource answers the meter's level,
 * clip and peak queries from plain arrays, which each test sets before rendering or refreshing.
 * The 80 x 230 meter is probed at fixed pixels: the wells span x 10-24 and 55-69 and y 30-214,
 * with a clip box above each well, the peak texts in the top 15 rows and the captions in the
 * bottom 15. refresh() reads the source, reports whether any reading changed and repaints only
 * that part. A later paint draws what the refresh read.
 */
#include "EditorTestSupport.h"

#include "RepaintRecorder.h"
#include "editor/Palette.h"
#include "editor/PeakMeter.h"

#include <array>
#include <limits>

using namespace EditorTesting;

namespace
{
// Indexes its arrays by channel cast to size_t, so only channels 0 and 1 are valid.
class FakeSource : public PeakMeter::DataSource
{
public:
    float getNormalizedMeterValue (int channel) const noexcept override { return levels[(size_t)channel]; }
    bool getChannelIsClipped (int channel) const noexcept override { return clipped[(size_t)channel]; }
    float getMaxValue (int channel) const noexcept override { return peaks[(size_t)channel]; }

    // The defaults are silence: empty bars, no clip, and a -96 peak that reads "-inf".
    std::array<float, 2> levels{ 0.0f, 0.0f };
    std::array<bool, 2> clipped{ false, false };
    std::array<float, 2> peaks{ -96.0f, -96.0f };
};

class PeakMeterTest : public ::testing::Test
{
protected:
    // Sizes the meter and gives it the palette colours that the pixel checks compare against.
    PeakMeterTest()
    {
        meter.setBounds (0, 0, 80, 230);
        meter.textColour = Palette::grey;
        meter.captionColour = Palette::caption;
        meter.clipColour = Palette::clip;
    }

    // The bar is the grey at half alpha over the black well.
    const juce::Colour bar = blend (juce::Colours::black, Palette::grey, 0.5f);
    // Declared before the meter, so the source the meter points to is built first and destroyed
    // last.
    FakeSource source;
    PeakMeter meter{ &source };
};
} // namespace

TEST_F (PeakMeterTest, SilenceShowsEmptyWellsDarkClipBoxesAndMinusInf)
{
    const auto image = render (meter);

    // The x centres of the left and right wells.
    for (const auto x : { 17, 62 })
    {
        EXPECT_TRUE (coloursNear (image.getPixelAt (x, 20), juce::Colours::black));
        // y 20 is inside the clip box, 31 is the top row of the well and 214 its bottom row.
        EXPECT_TRUE (coloursNear (image.getPixelAt (x, 31), juce::Colours::black));
        EXPECT_TRUE (coloursNear (image.getPixelAt (x, 214), juce::Colours::black));
    }

    // The clip box ends at y 26 (15 + 12 - 1) and the well starts at y 30, so y 28 is the gap
    // between them. (30, 100) lies between the two channels.
    EXPECT_EQ (image.getPixelAt (17, 28).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (30, 100).getAlpha(), 0);
    EXPECT_EQ (PeakMeter::peakText (-96.0f), "-inf");
}

TEST_F (PeakMeterTest, BarsGrowUpwardWithTheLevel)
{
    source.levels = { 0.5f, 1.0f };
    const auto image = render (meter);

    // Level 0.5: (10, 122.5, 15, 92.5). Level 1 fills the well (55, 30, 15, 185).
    EXPECT_TRUE (coloursNear (image.getPixelAt (17, 121), juce::Colours::black));
    EXPECT_TRUE (coloursNear (image.getPixelAt (17, 123), bar));
    EXPECT_TRUE (coloursNear (image.getPixelAt (17, 214), bar));
    EXPECT_TRUE (coloursNear (image.getPixelAt (10, 150), bar));
    EXPECT_TRUE (coloursNear (image.getPixelAt (24, 150), bar));
    // x 25 is just past the well's 15 px width from x 10.
    EXPECT_EQ (image.getPixelAt (25, 150).getAlpha(), 0);
    EXPECT_FALSE (coloursNear (image.getPixelAt (17, 215), bar));

    EXPECT_TRUE (coloursNear (image.getPixelAt (62, 30), bar));
    EXPECT_TRUE (coloursNear (image.getPixelAt (62, 214), bar));
}

// The clip box is (55, 15, 15, 12), and its corners (55, 15) and (69, 26) are probed. Clearing the
// source's flag darkens the box again on the next render.
TEST_F (PeakMeterTest, ClipLightsOnlyItsChannelsBox)
{
    source.clipped = { false, true };
    auto image = render (meter);
    EXPECT_TRUE (coloursNear (image.getPixelAt (17, 20), juce::Colours::black));
    EXPECT_TRUE (coloursNear (image.getPixelAt (62, 20), Palette::clip));
    EXPECT_TRUE (coloursNear (image.getPixelAt (55, 15), Palette::clip));
    EXPECT_TRUE (coloursNear (image.getPixelAt (69, 26), Palette::clip));

    source.clipped = { false, false };
    image = render (meter);
    EXPECT_TRUE (coloursNear (image.getPixelAt (62, 20), juce::Colours::black));
}

// One decimal, rounded (3.46 reads "3.5"), with a floor at -48: -48.0 still shows a number, while
// -48.1, -96 and NaN read "-inf".
TEST (PeakMeter, PeakTextHasOneDecimalAndMinusInfBelowTheFloor)
{
    const struct
    {
        float peak;
        const char* text;
    } cases[]{ { -6.02f, "-6.0" },
               { -48.0f, "-48.0" },
               { -48.1f, "-inf" },
               { 0.0f, "0.0" },
               { 3.46f, "3.5" },
               { -96.0f, "-inf" },
               { std::numeric_limits<float>::quiet_NaN(), "-inf" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        EXPECT_EQ (PeakMeter::peakText (c.peak), c.text);
    }
}

TEST_F (PeakMeterTest, PeakTextsSitOverTheirBarsAndCaptionsUnder)
{
    source.peaks = { -6.0f, -96.0f };
    const auto image = render (meter);

    // Peak texts sit in the 35 x 15 area above each bar; the "-inf" of the silent right channel
    // counts as ink too.
    for (const auto& area : { juce::Rectangle<int> (0, 0, 35, 15), { 45, 0, 35, 15 } })
        EXPECT_GT (countInked (image, area, Palette::grey), 0);

    for (const auto& area : { juce::Rectangle<int> (0, 215, 35, 15), { 45, 215, 35, 15 } })
        EXPECT_GT (countInked (image, area, Palette::caption), 0);

    // The middle column from x 30 to 49 has no grey at all, so neither peak text spills toward the
    // other channel.
    EXPECT_EQ (countInked (image, { 30, 0, 20, 230 }, Palette::grey, 1), 0);
}

// A NaN level draws an empty well. A level of 7 fills the well to its top and no higher, since y
// 28 stays transparent.
TEST_F (PeakMeterTest, ReadingsOutsideTheRangeStayInTheWell)
{
    source.levels = { std::numeric_limits<float>::quiet_NaN(), 7.0f };
    const auto image = render (meter);
    EXPECT_TRUE (coloursNear (image.getPixelAt (17, 214), juce::Colours::black));
    EXPECT_TRUE (coloursNear (image.getPixelAt (62, 30), bar));
    EXPECT_EQ (image.getPixelAt (62, 28).getAlpha(), 0);
}

// The full bars are read first. After the parent is disabled, a render with silent levels still
// shows the full bar.
TEST_F (PeakMeterTest, DisabledMeterKeepsItsLastReadings)
{
    juce::Component parent;
    parent.setBounds (0, 0, 100, 300);
    parent.addAndMakeVisible (meter);
    source.levels = { 1.0f, 1.0f };
    render (meter);

    parent.setEnabled (false);
    source.levels = { 0.0f, 0.0f };
    const auto image = render (meter);
    EXPECT_TRUE (coloursNear (image.getPixelAt (17, 40), bar));
}

// Each case changes one reading. refresh() must then report a change, and the repainted region
// must be exactly that part: the whole 185 px well for a level, the clip box for a clip, the text
// area for a peak.
TEST_F (PeakMeterTest, RefreshRepaintsOnlyThePartsWhoseReadingChanged)
{
    meter.setVisible (true);
    auto& recorder = RepaintRecorder::attachTo (meter);
    // The first take discards the full repaint from attaching, so later takes hold only refresh's
    // repaints.
    recorder.take();                // attaching repaints the whole meter
    EXPECT_FALSE (meter.refresh()); // silence, as before
    EXPECT_TRUE (recorder.take().isEmpty());

    const struct
    {
        const char* name;
        std::function<void()> change;
        juce::Rectangle<int> area;
    } cases[]{
        { "left level", [this] { source.levels[0] = 0.5f; }, { 10, 30, 15, 185 } },
        { "right clip", [this] { source.clipped[1] = true; }, { 55, 15, 15, 12 } },
        { "left peak", [this] { source.peaks[0] = -6.0f; }, { 0, 0, 35, 15 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.change();
        EXPECT_TRUE (meter.refresh());
        EXPECT_EQ (recorder.take().getBounds(), c.area);
    }
}

// Paint uses the readings stored by the last refresh, not the source's values at paint time.
TEST_F (PeakMeterTest, APaintAfterARefreshDrawsWhatTheRefreshRead)
{
    source.levels = { 1.0f, 0.0f };
    meter.refresh();
    source.levels = { 0.0f, 0.0f }; // the engine moved on; the refresh has not looked yet

    const auto image = render (meter);
    EXPECT_TRUE (coloursNear (image.getPixelAt (17, 100), bar));
}
