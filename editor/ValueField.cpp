/*
 * Sets up a framework text editor as a small centred numeric entry field. Presses, drags and
 * double-clicks reach the text editor only while the field is enabled.
 */
#include "editor/ValueField.h"

ValueField::ValueField()
{
    setColour (backgroundColourId, juce::Colours::transparentWhite);
    setColour (textColourId, juce::Colours::white);
    setColour (highlightColourId, juce::Colours::lightgrey.withAlpha ((juce::uint8)0x7F));
    setColour (highlightedTextColourId, juce::Colours::white);
    setColour (outlineColourId, juce::Colours::transparentWhite);
    setColour (focusedOutlineColourId, juce::Colours::transparentWhite);
    setFont (juce::Font (12.0f));
    setJustification (juce::Justification::centred);
    // The field limits length and characters only. -0.125 fits the six characters, but -12.345 has
    // seven and can't be typed.
    setInputRestrictions (6, "-.0987654321");
    setMultiLine (false);
    setWantsKeyboardFocus (true);
    // Typing right after the focus arrives replaces the old value instead of adding to it.
    setSelectAllWhenFocused (true);
}

ValueField::~ValueField() = default;

void ValueField::mouseDown (const juce::MouseEvent& event)
{
    // Dropping the event while disabled leaves the caret and selection as they were.
    if (isEnabled())
        juce::TextEditor::mouseDown (event);
}

void ValueField::mouseDrag (const juce::MouseEvent& event)
{
    if (isEnabled())
        juce::TextEditor::mouseDrag (event);
}

void ValueField::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (isEnabled())
        juce::TextEditor::mouseDoubleClick (event);
}
