/*
 * Tests for the knob's inline value field. A double-click inside valueFieldArea creates a
 * ValueField child that shows the bare value; elsewhere on the knob a double-click resets to the
 * default. Typing is filtered to numeric characters, up to six. Return or focus loss commits the
 * value, clamped to the range, and removes the field; Escape leaves it as it is. The fixture puts
 * the gain knob in a 200 x 200 parent so disabling the parent disables the knob, and its helpers
 * send key and mouse events straight to the field.
 */
#include "EditorTestSupport.h"

#include "editor/Knob.h"
#include "editor/Palette.h"
#include "editor/RotaryLayout.h"

using namespace EditorTesting;

namespace
{
// The gain knob as the editor lays it out, inside a parent that can be disabled.
class ValueFieldTest : public ProcessorFixture
{
protected:
    ValueFieldTest()
    {
        // Disabling this parent is how the tests disable the knob.
        parent.setBounds (0, 0, 200, 200);
        parent.addAndMakeVisible (knob);
        knob.setBounds (0, 0, 115, 115);
        knob.style = 0;
        knob.bipolar = 1;
        knob.valueTextColour = Palette::caption;
        knob.valueFieldArea = { 38, 76, 40, 14 };
    }

    // A click count of 2 makes this a double-click.
    void doubleClick (juce::Point<float> position) { knob.mouseDoubleClick (mouseEvent (knob, position, position, 2)); }

    void openField()
    {
        doubleClick ({ 50, 80 });
        // Gaining the focus selects the text, as the framework does when the field grabs it.
        static_cast<juce::Component&> (field()).focusGained (juce::Component::focusChangedByMouseClick);
    }

    void type (const juce::String& text)
    {
        // Each character is sent as a key press carrying its text character, as typing would.
        for (const auto character : text)
            field().keyPressed (juce::KeyPress (character, 0, character));
    }

    void pressReturn()
    {
        field().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Flushes posted messages, so the commit and close that follow Return have taken place
        // before the checks.
        deliverPostedMessages();
    }

    bool fieldIsOpen() { return knob.getValueField() != nullptr; }

    ValueField& field()
    {
        // Only valid while the field exists; callers check fieldIsOpen first where it may be
        // closed.
        jassert (fieldIsOpen());
        return *knob.getValueField();
    }

    juce::Component parent;
    Knob knob{ &manager(), ParameterIds::gain, {} };
};
} // namespace

TEST_F (ValueFieldTest, DoubleClickInsideTheReadoutOpensTheFieldWithTheBareValue)
{
    set (ParameterIds::gain, -12.5f);
    openField();

    ASSERT_TRUE (fieldIsOpen());
    EXPECT_TRUE (field().isVisible());
    EXPECT_EQ (field().getBounds(), juce::Rectangle<int> (38, 76, 40, 14));
    EXPECT_TRUE (knob.isEditingValue());
    // The text is the bare number, with no unit, and opening the field leaves the value unchanged.
    EXPECT_EQ (field().getText(), "-12.5");
    EXPECT_EQ (value (ParameterIds::gain), -12.5f);
}

// A framework text editor has the framework poll the mouse for as long as it lives.
TEST_F (ValueFieldTest, NoTextEditorLivesWhileNobodyTypes)
{
    EXPECT_FALSE (fieldIsOpen());
    EXPECT_EQ (knob.getNumChildComponents(), 0);

    openField();
    type ("6");
    pressReturn();
    EXPECT_FALSE (fieldIsOpen());
    // After a commit the field is removed again, leaving the knob with no children.
    EXPECT_EQ (knob.getNumChildComponents(), 0);
}

TEST_F (ValueFieldTest, OnlyTheFieldsRectangleOpensIt)
{
    // Left and top edges belong to the rectangle, right and bottom edges don't.
    const struct
    {
        juce::Point<float> position;
        bool opens;
    } cases[]{ { { 38, 76 }, true },  { { 77, 89 }, true },  { { 78, 80 }, false },
               { { 50, 90 }, false }, { { 37, 80 }, false }, { { 50, 20 }, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position.toString());
        set (ParameterIds::gain, -12.5f);
        doubleClick (c.position);
        EXPECT_EQ (fieldIsOpen(), c.opens);
        // Elsewhere the double-click resets to the default.
        EXPECT_EQ (value (ParameterIds::gain), c.opens ? -12.5f : 0.0f);

        // Closing the field means each case starts with none open.
        if (fieldIsOpen())
            pressReturn();
    }
}

TEST_F (ValueFieldTest, TypedValuesCommitOnReturnClampedToTheRange)
{
    const struct
    {
        const char* typed;
        float expected;
    } cases[]{
        { "60", 48.0f }, { "-", 0.0f }, { "-12.5", -12.5f }, { "", -30.0f }, { "-100", -48.0f }, { ".5", 0.5f }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        set (ParameterIds::gain, -30.0f);
        openField();
        type (c.typed);
        pressReturn();
        EXPECT_FALSE (fieldIsOpen());
        EXPECT_FALSE (knob.isEditingValue());
        EXPECT_NEAR (value (ParameterIds::gain), c.expected, 1.0e-4f);
    }
}

TEST_F (ValueFieldTest, FocusLossCommits)
{
    set (ParameterIds::gain, -30.0f);
    openField();
    type ("6");
    // Losing focus commits the typed 6, just as Return does.
    field().focusLost (juce::Component::focusChangedByMouseClick);
    deliverPostedMessages();
    EXPECT_FALSE (fieldIsOpen());
    EXPECT_EQ (value (ParameterIds::gain), 6.0f);
}

TEST_F (ValueFieldTest, EscapeLeavesTheFieldOpen)
{
    openField();
    type ("6");
    field().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    deliverPostedMessages();
    ASSERT_TRUE (fieldIsOpen());
    // Escape neither closes the field nor puts back the old text.
    EXPECT_EQ (field().getText(), "6");
}

TEST_F (ValueFieldTest, LettersAndASeventhCharacterCannotBeTyped)
{
    openField();
    type ("a1b2.c3x-45678");
    // Letters are dropped while digits, "." and "-" stay, and input stops at six characters: 1, 2,
    // ., 3, -, 4.
    EXPECT_EQ (field().getText(), "12.3-4");
}

TEST_F (ValueFieldTest, ReadoutHiddenWhileEditing)
{
    set (ParameterIds::gain, -12.5f);
    // The readout rectangle is built with the same size and field area as the knob.
    const auto readout = RotaryLayout::create (0, 115, 115, 0, { 38, 76, 40, 14 }).readout;
    EXPECT_GT (countInked (render (knob), readout, Palette::caption), 0);

    doubleClick ({ 50, 80 });
    // Making the field's text transparent means any caption-coloured ink left would come from the
    // knob's own readout.
    field().setColour (juce::TextEditor::textColourId, juce::Colours::transparentBlack);
    EXPECT_EQ (countInked (render (knob), readout, Palette::caption, 1), 0);
}

TEST_F (ValueFieldTest, DisabledKnobIgnoresDoubleClicksAndItsFieldTheMouse)
{
    set (ParameterIds::gain, -12.5f);
    parent.setEnabled (false);
    doubleClick ({ 50, 80 });
    // A double-click at (5, 5), outside the field, would reset to the default if the knob accepted
    // it; the value staying at -12.5 shows it did not.
    doubleClick ({ 5, 5 });
    EXPECT_FALSE (fieldIsOpen());
    EXPECT_EQ (value (ParameterIds::gain), -12.5f);

    // A field opened before its parent was disabled keeps its caret and selection.
    parent.setEnabled (true);
    openField();
    field().mouseUp (mouseEvent (field(), { 35, 7 })); // from now on a press places the caret
    field().setCaretPosition (0);
    parent.setEnabled (false);
    field().mouseDown (mouseEvent (field(), { 35, 7 }));
    field().mouseDoubleClick (mouseEvent (field(), { 35, 7 }, { 35, 7 }, 2));
    field().mouseDrag (mouseEvent (field(), { 39, 7 }, { 1, 7 }));
    // While the parent is disabled, the press, double-click and drag leave the caret at 0 and
    // select nothing.
    EXPECT_EQ (field().getCaretPosition(), 0);
    EXPECT_TRUE (field().getHighlightedRegion().isEmpty());

    parent.setEnabled (true);
    field().mouseDown (mouseEvent (field(), { 39, 7 }));
    // Once the parent is enabled again, a press at x 39 moves the caret past 0.
    EXPECT_GT (field().getCaretPosition(), 0);
}
