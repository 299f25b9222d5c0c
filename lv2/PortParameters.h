#pragma once

#include "core/DravlenProcessor.h"
#include "lv2/PortLayout.h"

#include <array>

// The processor's parameters in control-port order, as both the plug-in and its window drive them.
using PortParameters = std::array<juce::RangedAudioParameter*, PortLayout::parameterCount>;

inline PortParameters parametersInPortOrder (DravlenProcessor& processor)
{
    PortParameters parameters{};
    const auto& table = processor.getParameterTable();

    for (size_t index = 0; index < parameters.size(); ++index)
        parameters[index] = processor.getParameterManager().parameters.getParameter (table[index].id);

    return parameters;
}
