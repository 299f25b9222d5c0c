#include "lv2/PortWriter.h"

#include "core/ParameterManager.h"

#include <cmath>
#include <limits>

PortWriter::PortWriter (const Parameters& parametersInPortOrder, Write writeToPort, Touch touchPort, Start start)
    : parameters (parametersInPortOrder)
    , write (std::move (writeToPort))
    , touch (std::move (touchPort))
{
    hostValues.fill (std::numeric_limits<float>::quiet_NaN());
    for (auto& changed : changedHere)
        changed.store (start == Start::tellHostEveryValue);

    for (auto* parameter : parameters)
        parameter->addListener (this);
}

PortWriter::~PortWriter()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

void PortWriter::portChanged (std::uint32_t port, float value)
{
    if (! PortLayout::isParameter (port) || ! std::isfinite (value))
        return;

    const auto index = static_cast<size_t> (port - PortLayout::firstParameter);
    hostValues[index] = value;

    auto& parameter = *parameters[index];
    const auto normalised = parameter.convertTo0to1 (value);

    if (normalised != parameter.getValue())
    {
        const juce::ScopedValueSetter<bool> fromHost (applyingHostValue, true);
        parameter.setValue (normalised);
        parameter.sendValueChangedMessageToListeners (normalised);
    }

    // The plug-in cannot write its own input ports; its window can. A value between the steps of a
    // parameter of a few steps goes back to the host as the step played, at the next flush, so the host's control,
    // automation writes and saved session hold what is heard while a window is open. Once only: a
    // host sending it again (its automation playing it) is answered once per port event.
    if (! hostHolds (index))
        changedHere[index].store (true);
}

// Whether the host holds the value the parameter plays. For a parameter of a few steps, a value
// between two of them it does not; a finer grid's value between steps counts as its step
// (ParameterManager::offersItsSteps).
bool PortWriter::hostHolds (size_t index) const
{
    // Single-precision rounding of a step, as the host may store it, is that step.
    constexpr auto sameStep = 1.0e-6f;

    const auto& parameter = *parameters[index];
    const auto& range = parameter.getNormalisableRange();
    if (! std::isfinite (hostValues[index]))
        return false;

    const auto held =
        ParameterManager::offersItsSteps (range) ? hostValues[index] : range.snapToLegalValue (hostValues[index]);
    return std::abs (range.convertTo0to1 (held) - parameter.getValue()) <= sameStep;
}

void PortWriter::flush()
{
    for (size_t index = 0; index < parameters.size(); ++index)
        if (changedHere[index].exchange (false))
            flush (index);
}

// Called on whichever thread changed the value: the plug-in's audio thread for the host's ports,
// host threads for a restored state, the window's thread for the user. Only the window's own
// changes count, and only there is the host's value told apart, so no other thread reads the flag.
void PortWriter::parameterValueChanged (int parameterIndex, float)
{
    if (! juce::MessageManager::existsAndIsCurrentThread() || applyingHostValue)
        return;

    if (const auto index = indexOf (parameterIndex); index >= 0)
        changedHere[static_cast<size_t> (index)].store (true);
}

int PortWriter::indexOf (int parameterIndex) const noexcept
{
    for (size_t index = 0; index < parameters.size(); ++index)
        if (parameters[index]->getParameterIndex() == parameterIndex)
            return static_cast<int> (index);
    return -1;
}

void PortWriter::flush (size_t index)
{
    if (hostHolds (index))
        return;

    auto& parameter = *parameters[index];
    const auto value = parameter.convertFrom0to1 (parameter.getValue());
    hostValues[index] = value;
    write (PortLayout::firstParameter + static_cast<std::uint32_t> (index), value);
}

// Gestures come from the editor, on the thread that runs the window. The value reaches the host
// between touch begin and end: whatever is still unwritten goes out before the end.
void PortWriter::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    const auto index = indexOf (parameterIndex);
    if (index < 0)
        return;

    if (! gestureIsStarting && changedHere[static_cast<size_t> (index)].exchange (false))
        flush (static_cast<size_t> (index));

    if (touch != nullptr)
        touch (PortLayout::firstParameter + static_cast<std::uint32_t> (index), gestureIsStarting);
}
