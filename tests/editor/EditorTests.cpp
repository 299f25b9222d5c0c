/*
 * Checks the editor's layout, painting, power-state dimming, refresh and links. Each test goes
 * through a fixture that builds the editor on demand against a processor it owns. Many tests set
 * parameters first and then either reopen the editor or call updateGuiFromProcessor, so they tell
 * apart what the editor reads at construction from what it picks up on a refresh. Rendering checks
 * paint the whole editor into a software image and compare exact or near colours at chosen pixels.
 */
#include "EditorFixture.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

using namespace EditorTesting;

namespace
{
class EditorTest : public EditorFixture
{
protected:
    // Writes raw 1 or 0 into the four power switches.
    void setPower (bool master, bool transients, bool multiband, bool parallel)
    {
        set (ParameterIds::power, master ? 1.0f : 0.0f);
        set (ParameterIds::transientsPower, transients ? 1.0f : 0.0f);
        set (ParameterIds::multibandPower, multiband ? 1.0f : 0.0f);
        set (ParameterIds::parallelPower, parallel ? 1.0f : 0.0f);
    }

    // Live means enabled and fully opaque.
    static bool isLive (const juce::Component& c) { return c.isEnabled() && c.getAlpha() == 1.0f; }
    // The framework keeps a component's alpha in 8 bits.
    static bool isDimmed (const juce::Component& c)
    {
        // Dimmed means disabled and at the palette's dimmed alpha, within 0.01.
        return ! c.isEnabled() && std::abs (c.getAlpha() - Palette::dimmedAlpha) < 0.01f;
    }
};

struct PowerCase
{
    const char* name;
    bool master, transients, multiband, parallel;
};

// Each section switch off alone, master alone, and master together with parallel, so the master's
// override of the section switches is covered.
const PowerCase powerCases[]{
    { "all on", true, true, true, true },          { "master off", false, true, true, true },
    { "transients off", true, false, true, true }, { "multiband off", true, true, false, true },
    { "parallel off", true, true, true, false },   { "master and parallel off", false, true, true, false }
};
} // namespace

TEST_F (EditorTest, FixedSizeWithEveryChildInItsPlace)
{
    auto& e = editor();
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 625, 395));
    EXPECT_FALSE (e.isResizable());

    const std::pair<juce::Component*, juce::Rectangle<int>> expected[]{
        { &e.getBackground(), { 0, 0, 625, 395 } },
        { &e.getPluginNameButton(), { 10, 0, 167, 37 } },
        { &e.getCompanyLogo(), { 13, 40, 100, 30 } },
        { &e.getBuyLink(), { 420, 40, 100, 30 } },
        { &e.getPresetButton (PresetButton::previous), { 313, 11, 8, 15 } },
        { &e.getPresetButton (PresetButton::next), { 564, 11, 8, 15 } },
        { &e.getPresetButton (PresetButton::load), { 532, 12, 18, 15 } },
        { &e.getPresetButton (PresetButton::save), { 590, 10, 16, 16 } },
        { &e.getPresetLabel(), { 329, 10, 227, 17 } },
        { &e.getTransientsControl(), { 12, 240, 150, 160 } },
        { &e.getMultibandControl(), { 174, 240, 150, 160 } },
        { &e.getParallelControl(), { 335, 240, 150, 160 } },
        { &e.getTransientsPowerButton(), { 19, 218, 20, 20 } },
        { &e.getMultibandPowerButton(), { 177, 218, 20, 20 } },
        { &e.getParallelPowerButton(), { 342, 218, 20, 20 } },
        { &e.getGainControl(), { 501, 279, 115, 115 } },
        { &e.getWaveforms(), { 12, 50, 487, 153 } },
        { &e.getPeakMeter(), { 518, 45, 80, 230 } },
    };

    // Every listed control must sit at its design bounds, be visible, and be a direct child of the
    // editor.
    for (const auto& [component, bounds] : expected)
    {
        EXPECT_EQ (component->getBounds(), bounds) << component->getBounds().toString();
        EXPECT_TRUE (component->isVisible());
        EXPECT_EQ (component->getParentComponent(), &e);
    }

    // The readout rectangles are checked here because the double-click tests aim at their centres.
    EXPECT_EQ (e.getTransientsControl().valueFieldArea, juce::Rectangle<int> (50, 94, 50, 18));
    EXPECT_EQ (e.getGainControl().valueFieldArea, juce::Rectangle<int> (38, 76, 40, 14));

    // Stacking: the links over the waveforms.
    EXPECT_GT (e.getIndexOfChildComponent (&e.getCompanyLogo()), e.getIndexOfChildComponent (&e.getWaveforms()));
    // The background at index 0 is painted under every other child.
    EXPECT_EQ (e.getIndexOfChildComponent (&e.getBackground()), 0);
}

TEST_F (EditorTest, PaintsABlackTopBarOverTheDarkPanel)
{
    const auto image = render (editor());

    // The bar covers rows 0 to 36 and the panel starts at row 37. The samples include corners and
    // both rows next to the seam, matched with zero tolerance.
    for (const auto& point : { juce::Point<int> (250, 5), { 0, 0 }, { 624, 36 }, { 200, 36 } })
        EXPECT_TRUE (coloursNear (image.getPixelAt (point.x, point.y), Palette::topBar, 0)) << point.toString();

    for (const auto& point : { juce::Point<int> (300, 225), { 0, 37 }, { 624, 300 }, { 620, 390 }, { 5, 390 } })
        EXPECT_TRUE (coloursNear (image.getPixelAt (point.x, point.y), Palette::panel, 0)) << point.toString();

    // The product name in blue at the left of the top bar, "Lite" in white beside it, the preset's
    // name in grey in its label and the section titles in their caption colour.
    const auto productName = EditorFonts::createProductNameFont().withHeight (22.0f);
    // The name button's bounds. Both words share this rectangle, one left-justified and one
    // right-justified.
    const juce::Rectangle<int> nameButton{ 10, 0, 167, 37 };
    // The preset label's text sits on grey at alpha 0x3F over the bar, so its background is that
    // blend rather than the bare bar.
    const TextReference texts[]{
        { "DRAVLEN 2", productName, nameButton, juce::Justification::centredLeft, Palette::accent, Palette::topBar },
        { "Lite", productName, nameButton, juce::Justification::centredRight, juce::Colours::white, Palette::topBar },
        { "Default",
          juce::Font (14.0f),
          { 329, 10, 197, 17 },
          juce::Justification::centred,
          juce::Colours::grey,
          Palette::topBar.overlaidWith (juce::Colours::grey.withAlpha ((juce::uint8)0x3F)) },
        { "TRANSIENTS",
          juce::Font (16.0f),
          { 37, 368, 100, 20 },
          juce::Justification::centred,
          Palette::caption,
          Palette::panel },
    };
    for (const auto& text : texts)
        EXPECT_TRUE (showsText (image, text));
}

TEST_F (EditorTest, RefreshDimsTheControlsOfSwitchedOffSectionsFromTheFirstFrame)
{
    // Power is set before the editor is reopened, so what is checked is how construction reads the
    // state, without any refresh.
    for (const auto& c : powerCases)
    {
        SCOPED_TRACE (c.name);
        setPower (c.master, c.transients, c.multiband, c.parallel);
        openEditor();
        auto& e = editor();

        // A section knob is live only when both master and its own switch are on; the gain knob
        // follows the master alone.
        const std::pair<Knob*, bool> knobs[]{ { &e.getTransientsControl(), c.master && c.transients },
                                              { &e.getMultibandControl(), c.master && c.multiband },
                                              { &e.getParallelControl(), c.master && c.parallel },
                                              { &e.getGainControl(), c.master } };

        for (const auto& [knob, on] : knobs)
        {
            EXPECT_TRUE (on ? isLive (*knob) : isDimmed (*knob)) << knob->getParameterId();
            // Only a live knob's readout opens the field for typing.
            const auto readout = knob->valueFieldArea.getCentre().toFloat();
            // A double-click at the readout's centre opens the typing field only on a live knob,
            // so a dimmed knob must end with no field.
            knob->mouseDoubleClick (mouseEvent (*knob, readout, readout, 2));
            EXPECT_EQ (knob->getValueField() != nullptr, on) << knob->getParameterId();
        }

        // The section power buttons follow only the master, so a section switched off still has a
        // usable button.
        const juce::Component* followMaster[]{ &e.getTransientsPowerButton(), &e.getMultibandPowerButton(),
                                               &e.getParallelPowerButton() };

        for (const auto* component : followMaster)
            EXPECT_TRUE (c.master ? isLive (*component) : isDimmed (*component));

        // The waveforms dim their bands themselves, over an undimmed panel.
        EXPECT_EQ (e.getWaveforms().isEnabled(), c.master);

        // The name button toggles the master, so it has to stay live in every case.
        EXPECT_TRUE (isLive (e.getPluginNameButton()));
        // The background receives the same combined on/off states as the knobs and paints the
        // section states itself.
        EXPECT_EQ (e.getBackground().mainPowerOn, c.master);
        EXPECT_EQ (e.getBackground().transientsOn, c.master && c.transients);
        EXPECT_EQ (e.getBackground().multibandOn, c.master && c.multiband);
        EXPECT_EQ (e.getBackground().parallelOn, c.master && c.parallel);
    }
}

TEST_F (EditorTest, DimmedKnobIsDrawnAtHalfOpacity)
{
    // A pixel of the transients knob's body, clear of its arc and dot.
    const juce::Point<int> body{ 12 + 41, 240 + 75 };

    setPower (true, true, true, true);
    openEditor();
    // With every section on, the pixel shows the knob body within the default tolerance.
    EXPECT_TRUE (coloursNear (render (editor()).getPixelAt (body.x, body.y), Palette::knobBody));

    // After the section is switched off and the editor refreshed, the same pixel must show the
    // body at half opacity over the panel.
    set (ParameterIds::transientsPower, 0.0f);
    editor().updateGuiFromProcessor();
    EXPECT_TRUE (
        coloursNear (render (editor()).getPixelAt (body.x, body.y), blend (Palette::panel, Palette::knobBody, 0.5f)));
}

TEST_F (EditorTest, NameButtonSwitchesEverythingOffAndBackOn)
{
    setPower (true, true, true, true);
    auto& e = editor();
    auto& name = e.getPluginNameButton();

    // A click sets the master parameter at once, from 1 to 0, while the controls keep their look
    // until the next refresh.
    name.mouseDown (mouseEvent (name, { 20, 20 }));
    EXPECT_EQ (value (ParameterIds::power), 0.0f);
    EXPECT_TRUE (isLive (e.getTransientsControl())); // the look follows at the next tick

    e.updateGuiFromProcessor();
    EXPECT_TRUE (isDimmed (e.getTransientsControl()));
    EXPECT_EQ (name.currentValue, 0.0f);

    // Disabled power buttons ignore clicks; the name button still works.
    auto& sectionPower = e.getMultibandPowerButton();
    // The multiband button is disabled now, so its parameter stays at 1.
    sectionPower.mouseDown (mouseEvent (sectionPower, { 10, 10 }));
    EXPECT_EQ (value (ParameterIds::multibandPower), 1.0f);

    // A second click switches the master back on, and after a refresh the section controls and
    // buttons are live again.
    name.mouseDown (mouseEvent (name, { 20, 20 }));
    e.updateGuiFromProcessor();
    EXPECT_TRUE (isLive (e.getTransientsControl()));
    EXPECT_TRUE (isLive (sectionPower));
}

TEST_F (EditorTest, SectionPowerButtonStaysUsableWhileItsSectionIsOff)
{
    // The multiband section is off while master is on, so its button stays live and its knob is
    // dimmed.
    setPower (true, true, false, true);
    auto& button = editor().getMultibandPowerButton();
    EXPECT_TRUE (isLive (button));

    // One click switches the section on, and after a refresh its knob is live again.
    button.mouseDown (mouseEvent (button, { 10, 10 }));
    editor().updateGuiFromProcessor();
    EXPECT_EQ (button.currentValue, 1.0f);
    EXPECT_TRUE (isLive (editor().getMultibandControl()));
}

TEST_F (EditorTest, RefreshShowsEveryParameterWithinOneTick)
{
    // The editor exists before the values change, so only the single update call can bring them to
    // the controls.
    auto& e = editor();
    set (ParameterIds::transients, 75.0f);
    set (ParameterIds::multiband, 0.0f);
    set (ParameterIds::parallel, 100.0f);
    set (ParameterIds::gain, -12.5f);
    set (ParameterIds::parallelPower, 0.0f);
    e.updateGuiFromProcessor();

    EXPECT_EQ (e.getTransientsControl().shownValue, 75.0f);
    EXPECT_EQ (e.getMultibandControl().shownValue, 0.0f);
    EXPECT_EQ (e.getParallelControl().shownValue, 100.0f);
    EXPECT_EQ (e.getGainControl().shownValue, -12.5f);
    EXPECT_EQ (e.getParallelPowerButton().currentValue, 0.0f);
    // The master stayed on, so the name button still reads 1.
    EXPECT_EQ (e.getPluginNameButton().currentValue, 1.0f);
}

TEST_F (EditorTest, LinksOpenTheirPagesThroughTheEditorsOpener)
{
    auto& e = editor();
    e.getCompanyLogo().mouseDown (mouseEvent (e.getCompanyLogo(), { 5, 5 }));
    e.getBuyLink().mouseDown (mouseEvent (e.getBuyLink(), { 5, 5 }));
    // The pages are recorded in click order: logo first, then the buy link.
    ASSERT_EQ (openedPages.size(), 2);
    EXPECT_EQ (openedPages[0].toString (false), WebLinks::makerHomePage);
    EXPECT_EQ (openedPages[1].toString (false), WebLinks::fullVersionPage);
}

TEST_F (EditorTest, WaveformsShowThePointsTheProcessorFedSinceTheWindowOpened)
{
    // Eight-sample blocks give four points per block.
    processor.prepareToPlay (75.0, 64); // two samples a point
    juce::AudioBuffer<float> block (2, 8);
    juce::MidiBuffer midi;

    // Full-scale points from before the window opened are old news: the window starts empty.
    const auto playFullScale = [&]
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (channel, i, i % 2 == 0 ? 1.0f : -1.0f);
        processor.processBlock (block, midi);
    };

    // These full-scale samples arrive before the editor exists, so a window that shows them would
    // fail the empty check below.
    playFullScale();
    auto& e = editor();
    e.refresh();
    // A point 20 pixels in from the right edge and 20 down from the top of the waveform area,
    // where only a full-height band reaches.
    const auto nearTheTopRight = e.getWaveforms().getBounds().getTopRight().translated (-20, 20);
    // Exact panel colour, so nothing is drawn there yet.
    EXPECT_TRUE (coloursNear (render (e).getPixelAt (nearTheTopRight.x, nearTheTopRight.y), Palette::panel, 0));

    // From here on the input band fills the whole height.
    for (int round = 0; round < 20; ++round)
        playFullScale();

    e.refresh();
    // After a refresh the input band has to reach that point.
    EXPECT_TRUE (coloursNear (render (e).getPixelAt (nearTheTopRight.x, nearTheTopRight.y), Palette::inputWaveform, 0));
}
