/*
 * Draws the product name at the left and "Lite" at the right of the button's bounds, at full
 * opacity in any non-zero state and at Palette::dimmedAlphaByte otherwise; a click steps the bound
 * parameter through the discrete base class.
 */
#include "editor/PluginNameButton.h"

#include "editor/Palette.h"

PluginNameButton::PluginNameButton (ParameterManager& parameterManager, juce::String id, juce::Font nameFont)
    : ParameterComponentDiscrete (parameterManager, std::move (id))
    , font (std::move (nameFont))
{
}

PluginNameButton::~PluginNameButton() = default;

void PluginNameButton::drawComponent (juce::Graphics& g, int state)
{
    const auto on = state != 0;
    const auto area = getLocalBounds();

    g.setFont (font.withHeight (22.0f));
    g.setColour (on ? textColour : textColour.withAlpha (Palette::dimmedAlphaByte));
    g.drawText (text, area, juce::Justification::centredLeft, true);

    g.setColour (on ? juce::Colours::white : juce::Colours::white.withAlpha (Palette::dimmedAlphaByte));
    g.drawText ("Lite", area, juce::Justification::centredRight, true);
}
