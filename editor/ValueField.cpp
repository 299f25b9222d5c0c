#include "editor/ValueField.h"

ValueField::ValueField() = default;

ValueField::~ValueField() = default;

void ValueField::mouseDown (const juce::MouseEvent& event)
{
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
