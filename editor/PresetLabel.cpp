/*
 * Paints the preset name in grey, centred over a faint rounded background, with the strip on the
 * right kept free of text.
 */
#include "editor/PresetLabel.h"

PresetLabel::PresetLabel()
{
    // Clicks go to whatever lies under the label.
    setInterceptsMouseClicks (false, false);
}

PresetLabel::~PresetLabel() = default;

void PresetLabel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::grey.withAlpha ((juce::uint8)0x3F));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);

    g.setColour (juce::Colours::grey);
    g.setFont (14.0f);
    // The text area never goes below zero width. A 20-pixel label gets none.
    g.drawText (text, 0, 0, std::max (0, getWidth() - loadButtonSpace), getHeight(), juce::Justification::centred,
                true);
}

void PresetLabel::resized() {}
