#include "lv2/PortWriter.h"

#include <cmath>
#include <limits>

PortWriter::PortWriter (const Parameters& parametersInPortOrder, Write writeToPort, Touch touchPort)
    : parameters (parametersInPortOrder)
    , write (std::move (writeToPort))
    , touch (std::move (touchPort))
{
    hostValues.fill (std::numeric_limits<float>::quiet_NaN());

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
        parameter.setValue (normalised);
        parameter.sendValueChangedMessageToListeners (normalised);
    }
}

void PortWriter::flush()
{
    for (size_t index = 0; index < parameters.size(); ++index)
        flush (index);
}

void PortWriter::flush (size_t index)
{
    auto& parameter = *parameters[index];
    const auto value = parameter.convertFrom0to1 (parameter.getValue());

    // The host's value counts as seen when the parameter holds it after snapping.
    if (std::isfinite (hostValues[index]) && parameter.convertTo0to1 (hostValues[index]) == parameter.getValue())
        return;

    hostValues[index] = value;
    write (PortLayout::firstParameter + static_cast<std::uint32_t> (index), value);
}

// Gestures come from the editor, on the thread that runs the window. The value reaches the host
// between touch begin and end: whatever is still unwritten goes out before the end.
void PortWriter::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    for (size_t index = 0; index < parameters.size(); ++index)
    {
        if (parameters[index]->getParameterIndex() != parameterIndex)
            continue;

        const auto port = PortLayout::firstParameter + static_cast<std::uint32_t> (index);

        if (! gestureIsStarting)
            flush (index);

        if (touch != nullptr)
            touch (port, gestureIsStarting);
    }
}
