/*
 * Copies the values a host writes into the control ports onto the parameters, once per block and
 * only for ports whose value changed since the block that last read them. A pending adopt request,
 * raised by a state restore, makes one block record every port's value as seen without setting any
 * parameter.
 */
#include "lv2/PortFollower.h"

#include <cmath>
#include <limits>

PortFollower::PortFollower (const Parameters& parametersInPortOrder) noexcept
    : parameters (parametersInPortOrder)
{
    seen.fill (std::numeric_limits<float>::quiet_NaN());
}

void PortFollower::connect (std::uint32_t parameterIndex, const float* port) noexcept
{
    if (parameterIndex < ports.size())
        ports[parameterIndex] = port;
}

void PortFollower::follow() noexcept
{
    // Read and cleared in one step, so one adopt request covers exactly one block; a restore after
    // this point waits for the next block.
    const auto adopt = adoptAtNextBlock.exchange (false, std::memory_order_acq_rel);

    for (size_t index = 0; index < ports.size(); ++index)
    {
        if (ports[index] == nullptr)
            continue;

        const auto value = *ports[index];

        // A value that is no number is no setting; the port is read again next block.
        if (! std::isfinite (value) || value == seen[index])
            continue;

        seen[index] = value;

        if (adopt)
            continue;

        auto& parameter = *parameters[index];
        const auto normalised = parameter.convertTo0to1 (value);

        if (normalised == parameter.getValue())
            continue;

        parameter.setValue (normalised);
        parameter.sendValueChangedMessageToListeners (normalised);
    }
}
