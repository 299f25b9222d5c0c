#pragma once

#include "editor/ParameterComponentContinuous.h"
#include "editor/ValueField.h"

#include <array>

// The editor's knob: a 270-degree track, a value arc, a pointer dot, five scale labels, a caption
// and a readout. Double-clicking the readout opens a field for typing a value; double-clicking
// anywhere else resets the parameter. The owner sets the look, the layout and valueFieldArea.
//
// The field exists only while the user types: every framework text editor listens to the mouse on
// the whole desktop, which has the framework poll the pointer ten times a second, fifty while it
// moves, for as long as the editor lives.
class Knob : public ParameterComponentContinuous, private juce::TextEditor::Listener
{
public:
    Knob (ParameterManager* manager, juce::String parameterId, ParameterManager::ParamData paramData);
    ~Knob() override;

    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void drawComponent (juce::Graphics& g, float normalisedValue) override;

    bool isEditingValue() const noexcept { return valueField != nullptr; }

    ParameterManager::ParamData paramData;
    juce::Colour accentColour{ juce::Colours::grey };
    juce::Colour trackColour{ juce::Colours::lightgrey };
    juce::Colour bodyColour{ juce::Colours::lightgrey };
    juce::Colour captionColour{ juce::Colours::lightgrey };
    juce::Colour valueTextColour{ juce::Colours::lightgrey };
    juce::Colour scaleColour{ juce::Colours::lightgrey };
    juce::String caption{ "VOLUME" };
    std::array<juce::String, 5> scaleLabels{ "0", "25", "50", "75", "100" };
    int style = 1;                       // 1: large layout, 0: compact layout
    int bottomInset = 0;                 // pixels taken off the drawing height
    int bipolar = 0;                     // non-zero: the value arc grows from 12 o'clock
    juce::Rectangle<int> valueFieldArea; // the readout, where a double-click opens the field

    // The field while the user types a value, else null.
    ValueField* getValueField() noexcept { return valueField.get(); }

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    void openValueField();
    void commitValueField();
    juce::String readoutText (float value) const;

    std::unique_ptr<ValueField> valueField;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
