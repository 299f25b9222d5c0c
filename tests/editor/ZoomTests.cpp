/*
 * Checks the editor's zoom. `setZoom` scales the editor through its transform while its 625 × 395
 * layout stays unchanged. At 200 %, rendering through a parent window must give the 100 % colours
 * and hit areas at doubled coordinates with crisp edges. A right-click on the panel shows the zoom
 * steps; a choice is saved to the settings file, and a newly opened editor reads it back. The
 * host's scale multiplies the zoom, and an unreadable or out-of-range setting opens at 100 % or at
 * a nearby step.
 */
#include "EditorFixture.h"

#include "editor/Palette.h"

using namespace EditorTesting;

namespace
{
class ZoomTest : public EditorFixture
{
protected:
    // The editor painted by a parent, through the editor's transform, as a host's window paints it.
    juce::Image renderInWindow()
    {
        // The bounds in the parent include the transform, so at 200 % the window becomes 1250 ×
        // 790.
        auto& e = editor();
        juce::Component window;
        const auto area = e.getBoundsInParent();
        window.setSize (area.getRight(), area.getBottom());
        window.addAndMakeVisible (e);
        auto image = render (window);
        // The editor is detached again, so it is left without a parent once the local window goes
        // away.
        window.removeChildComponent (&e);
        return image;
    }

    void rightClickPanel()
    {
        auto& panel = editor().getBackground();
        // A single right-button press at (300, 225) in the panel's own coordinates.
        panel.mouseDown (mouseEvent (panel, { 300, 225 }, { 300, 225 }, 1, juce::ModifierKeys::rightButtonModifier));
    }

    // Skips section headers and keeps each item's text and tick, for comparison with an expected
    // list.
    static std::vector<std::pair<juce::String, bool>> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<std::pair<juce::String, bool>> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSectionHeader)
                items.emplace_back (it.getItem().text, it.getItem().isTicked);

        return items;
    }

    // Maps a 100 % coordinate to its 200 % position.
    static juce::Point<int> doubled (juce::Point<int> point) { return point * 2; }
};
} // namespace

TEST_F (ZoomTest, At200PercentEveryPixelCheckHoldsAtDoubledCoordinates)
{
    editor().setZoom (2.0f);
    const auto image = renderInWindow();
    ASSERT_EQ (image.getWidth(), 1250);
    ASSERT_EQ (image.getHeight(), 790);

    // For each point, the doubled pixel and the one diagonally after it are checked, two of the
    // four pixels it becomes.
    for (const auto& point : { juce::Point<int> (250, 5), { 0, 0 }, { 200, 36 } })
        for (const auto& offset : { juce::Point<int> (0, 0), { 1, 1 } })
            EXPECT_TRUE (coloursNear (image.getPixelAt (doubled (point).x + offset.x, doubled (point).y + offset.y),
                                      Palette::topBar, 0))
                << point.toString();

    for (const auto& point : { juce::Point<int> (300, 225), { 0, 37 }, { 624, 300 }, { 620, 390 }, { 5, 390 } })
        for (const auto& offset : { juce::Point<int> (0, 0), { 1, 1 } })
            EXPECT_TRUE (coloursNear (image.getPixelAt (doubled (point).x + offset.x, doubled (point).y + offset.y),
                                      Palette::panel, 0))
                << point.toString();

    // The rectangles are in 200 % pixels; each must contain some ink of its colour.
    EXPECT_GT (countInked (image, { 20, 0, 220, 74 }, Palette::accent), 0);
    EXPECT_GT (countInked (image, { 274, 0, 80, 74 }, juce::Colours::white), 0);
    EXPECT_GT (countInked (image, { 658, 20, 394, 34 }, juce::Colours::grey), 0);
    EXPECT_GT (countInked (image, { 74, 736, 200, 40 }, Palette::caption), 0);
}

TEST_F (ZoomTest, At200PercentEdgesStayCrisp)
{
    editor().setZoom (2.0f);
    const auto image = renderInWindow();

    // The top bar ends between two rows, doubled from between rows 36 and 37.
    EXPECT_TRUE (coloursNear (image.getPixelAt (400, 73), Palette::topBar, 0));
    EXPECT_TRUE (coloursNear (image.getPixelAt (400, 74), Palette::panel, 0));

    // The left meter well starts at x = 528; doubled, one column is panel and the next black.
    EXPECT_TRUE (coloursNear (image.getPixelAt (1055, 300), Palette::panel, 0));
    EXPECT_TRUE (coloursNear (image.getPixelAt (1056, 300), juce::Colours::black, 0));

    // A guide line one pixel wide at 100 % (y = 97, half on each of two rows there) is two full rows
    // at 200 %, with nothing bleeding into the rows beside them.
    const auto line = blend (Palette::panel, juce::Colours::white, 0x33 / 255.0f);

    for (const auto x : { 100, 400, 900 })
    {
        SCOPED_TRACE (x);
        EXPECT_TRUE (coloursNear (image.getPixelAt (x, 192), Palette::panel, 0));
        // The blended rows allow a tolerance of 1 for rounding.
        EXPECT_TRUE (coloursNear (image.getPixelAt (x, 193), line, 1));
        EXPECT_TRUE (coloursNear (image.getPixelAt (x, 194), line, 1));
        EXPECT_TRUE (coloursNear (image.getPixelAt (x, 195), Palette::panel, 0));
    }
}

TEST_F (ZoomTest, HitAreasScaleWithTheZoom)
{
    auto& e = editor();
    e.setZoom (2.0f);
    juce::Component window;
    window.setSize (1250, 790);
    // Hit testing goes through the window, so it is made visible before the editor is added.
    window.setVisible (true);
    window.addAndMakeVisible (e);

    EXPECT_EQ (window.getComponentAt (doubled ({ 87, 300 })), &e.getTransientsControl());
    EXPECT_EQ (window.getComponentAt (doubled ({ 560, 330 })), &e.getGainControl());
    EXPECT_EQ (window.getComponentAt (doubled ({ 29, 228 })), &e.getTransientsPowerButton());
    // The knob's place at 100 % now lies over the waveform displays.
    EXPECT_NE (window.getComponentAt (juce::Point<int> (87, 300)), &e.getTransientsControl());

    window.removeChildComponent (&e);
}

TEST_F (ZoomTest, TheContextMenuOffersTheStepsAndRemembersTheChoice)
{
    rightClickPanel();
    // Exactly one menu is shown, with 100 % ticked while nothing is saved.
    ASSERT_EQ (shownMenus.size(), 1u);
    const std::vector<std::pair<juce::String, bool>> expected{
        { "100 %", true }, { "125 %", false }, { "150 %", false }, { "175 %", false }, { "200 %", false }
    };
    EXPECT_EQ (itemsOf (shownMenus.front()), expected);

    // As the tests use it, 4 picks the fourth item (175 %) and 0 dismisses the menu.
    pendingMenuChoice (4);
    EXPECT_EQ (editor().getZoom(), 1.75f);
    EXPECT_EQ (editor().getTransform(), juce::AffineTransform::scale (1.75f));
    // Only the transform changes; the bounds stay 625 × 395.
    EXPECT_EQ (editor().getBounds(), juce::Rectangle<int> (0, 0, 625, 395)); // the layout itself is unchanged
    EXPECT_TRUE (settingsFile().existsAsFile());

    // A new window, for this plug-in or another instance, opens at the user's zoom.
    editorInstance.reset();
    openEditor();
    EXPECT_EQ (editor().getZoom(), 1.75f);
    EXPECT_EQ (editor().getTransform(), juce::AffineTransform::scale (1.75f));

    rightClickPanel();
    // Index 3 is the 175 % item, ticked in the new editor's menu.
    EXPECT_TRUE (itemsOf (shownMenus.back())[3].second);
}

TEST_F (ZoomTest, ADismissedMenuOrALeftClickChangesNothing)
{
    rightClickPanel();
    pendingMenuChoice (0);
    EXPECT_EQ (editor().getZoom(), 1.0f);
    // A dismissed menu writes no settings file.
    EXPECT_FALSE (settingsFile().existsAsFile());

    auto& panel = editor().getBackground();
    // A default mouse event is a left click, so no second menu appears.
    panel.mouseDown (mouseEvent (panel, { 300, 225 }));
    EXPECT_EQ (shownMenus.size(), 1u);
}

TEST_F (ZoomTest, TheHostsScaleMultipliesTheZoom)
{
    auto& e = editor();
    e.setZoom (1.5f);
    // Zoom 1.5 times host scale 2 gives a transform of 3.
    e.setScaleFactor (2.0f);
    EXPECT_EQ (e.getTransform(), juce::AffineTransform::scale (3.0f));

    e.setZoom (1.0f);
    // The host scale is kept when the zoom changes, giving 1 × 2; `getZoom` reports the zoom
    // alone.
    EXPECT_EQ (e.getTransform(), juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (e.getZoom(), 1.0f);
}

TEST_F (ZoomTest, AnOddOrDamagedSettingsFileOpensAt100Percent)
{
    const struct
    {
        const char* name;
        juce::String contents;
        float expected;
    } cases[]{
        { "garbage", "not a settings file \x01\x02", 1.0f },
        { "too large", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"zoom\" val=\"7\"/></PROPERTIES>", 1.0f },
        { "not a number", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"zoom\" val=\"big\"/></PROPERTIES>", 1.0f },
        { "between steps", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"zoom\" val=\"1.3\"/></PROPERTIES>",
          1.25f },
        { "a step", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"zoom\" val=\"1.5\"/></PROPERTIES>", 1.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case overwrites the file before the editor opens and reads it.
        settingsFile().replaceWithText (c.contents);
        openEditor();
        EXPECT_EQ (editor().getZoom(), c.expected);
        EXPECT_EQ (editor().getTransform(), juce::AffineTransform::scale (c.expected));
    }
}
