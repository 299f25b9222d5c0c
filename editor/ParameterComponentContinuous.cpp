/*
 * Binds a component to one continuous parameter through the manager: the constructor caches the
 * decimal count from the range's interval, a press records the live value, each drag move sets the
 * parameter from that start plus the whole vertical distance, and a double-click resets it to the
 * default. Drag and reset changes go through gesture, and paint always draws the live value rather
 * than shownValue.
 */
#include "editor/ParameterComponentContinuous.h"

namespace
{
// Pixels of vertical travel for the whole normalised range.
constexpr double dragPixelsPerRange = 250.0;

// Past this, 10 to the power n no longer fits the 32-bit integer the count is formed in.
constexpr int maximumDecimals = 6;
} // namespace

ParameterComponentContinuous::ParameterComponentContinuous (ParameterManager& parameterManager, juce::String id)
    : gesture (parameterManager, id)
    , manager (&parameterManager)
    , parameterId (std::move (id))
{
    dragStartValue = manager->getRawDefaultValue (parameterId);
    numDecimals = decimalsForInterval (getRange().interval);
    shownValue = getLiveValue();
}

ParameterComponentContinuous::~ParameterComponentContinuous() = default;

int ParameterComponentContinuous::decimalsForInterval (float interval) noexcept
{
    // No step (or a nonsensical one): a value text with whole numbers.
    if (! (interval > 0.0f) || interval >= 1.0f)
        return 0;

    // The count grows until interval times 10 to the power decimals reaches 1: for 0.05, 10 × 0.05
    // = 0.5 stays below 1, so it moves to 2 decimals, where 100 × 0.05 = 5 ends the loop; tiny
    // intervals stop at maximumDecimals.
    int decimals = 1;
    int power = 10;

    while (static_cast<float> (power) * interval < 1.0f && decimals < maximumDecimals)
    {
        ++decimals;
        power *= 10;
    }

    return decimals;
}

void ParameterComponentContinuous::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    dragStartValue = getLiveValue();
}

void ParameterComponentContinuous::mouseDrag (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // The whole distance since the press sets the value, so returning to the start restores it.
    const auto dy = event.y - event.getMouseDownY();
    const auto range = getRange();
    // Upward moves give a negative dy, hence the negative divisor: starting at 0.2 normalised, 125
    // pixels up adds 0.5 and gives 0.7, which is then limited to 0..1.
    const auto normalised = static_cast<double> (range.convertTo0to1 (dragStartValue)) + dy / -dragPixelsPerRange;
    const auto limited = static_cast<float> (std::max (0.0, std::min (1.0, normalised)));

    // Does nothing after the first move, so a press without any move opens no gesture and mouseUp
    // has nothing to end.
    gesture.begin();
    clampAndUpdateParameter (range.convertFrom0to1 (limited));
}

void ParameterComponentContinuous::mouseUp (const juce::MouseEvent&)
{
    gesture.end();
}

void ParameterComponentContinuous::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    resetToDefault();
}

void ParameterComponentContinuous::paint (juce::Graphics& g)
{
    drawComponent (g, getRange().convertTo0to1 (getLiveValue()));
}

void ParameterComponentContinuous::clampAndUpdateParameter (float rawValue)
{
    const auto maximum = manager->getRawMaxValue (parameterId);
    const auto minimum = manager->getRawMinValue (parameterId);
    auto value = rawValue;

    // Checks the manager's raw bounds, not the normalisable range, before the value is set.
    if (value > maximum)
        value = maximum;
    else if (value < minimum)
        value = minimum;

    manager->setRawValue (parameterId, value);
}

float ParameterComponentContinuous::getLiveValue() const
{
    return manager->getRawValue (parameterId);
}

juce::NormalisableRange<float> ParameterComponentContinuous::getRange() const
{
    return manager->parameters.getParameterRange (parameterId);
}

juce::String ParameterComponentContinuous::formatValue (float value) const
{
    return juce::String (value, numDecimals);
}

juce::String ParameterComponentContinuous::getUnitLabel() const
{
    if (const auto* parameter = manager->parameters.getParameter (parameterId))
        return parameter->getLabel();

    return {};
}

void ParameterComponentContinuous::resetToDefault()
{
    gesture.around ([this] { clampAndUpdateParameter (manager->getRawDefaultValue (parameterId)); });
}
