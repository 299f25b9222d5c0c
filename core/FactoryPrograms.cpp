/*
 * Answers the host's program queries from the preset list and applies a chosen preset unless a
 * hold is running.
 */
#include "core/FactoryPrograms.h"

FactoryPrograms::FactoryPrograms (std::vector<Program> factoryPresets)
    : programs (std::move (factoryPresets))
{
}

int FactoryPrograms::count() const noexcept
{
    // An empty list still reports one program, whose name is empty and which select ignores.
    return programs.empty() ? 1 : static_cast<int> (programs.size());
}

juce::String FactoryPrograms::nameOf (int index) const
{
    return juce::isPositiveAndBelow (index, programs.size()) ? programs[static_cast<size_t> (index)].name
                                                             : juce::String();
}

void FactoryPrograms::select (int index, ParameterManager& parameters)
{
    if (! juce::isPositiveAndBelow (index, programs.size()) || index == current())
        return;

    currentIndex.store (index, std::memory_order_relaxed);

    // The exchange ends the hold as it reads it: during a hold only the index moves, and otherwise
    // the preset is applied.
    if (holdLeft.exchange (0.0, std::memory_order_acq_rel) <= 0.0)
        parameters.applySetting (programs[static_cast<size_t> (index)].normalisedValues);
}
