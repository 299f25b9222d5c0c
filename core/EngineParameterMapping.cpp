/*
 * Routes one parameter value, picked by its table index, to the matching engine setter, converting
 * real units with the dsp::mapping helpers: percentages become shares, power switches become
 * bypass flags and decibels become a gain.
 */
#include "core/EngineParameterMapping.h"

#include "core/ParameterTable.h"
#include "engine/ParameterMapping.h"

void applyParameterToEngine (dsp::Engine& engine, int parameterIndex, double value) noexcept
{
    using namespace dsp::mapping;

    // An index that matches no enumerator, or count itself, reaches no setter, so the engine is
    // left unchanged.
    switch (static_cast<ParameterIndex> (parameterIndex))
    {
    case ParameterIndex::power:
        engine.setPower (switchOn (value));
        break;
    case ParameterIndex::transients:
        engine.setTransientsAmount (shareFromPercent (value));
        break;
    case ParameterIndex::transientsPower:
        engine.setTransientsBypass (bypassFromPowerSwitch (value));
        break;
    case ParameterIndex::multiband:
        engine.setMultibandAmount (shareFromPercent (value));
        break;
    case ParameterIndex::multibandPower:
        engine.setMultibandBypass (bypassFromPowerSwitch (value));
        break;
    case ParameterIndex::parallel:
        engine.setParallelAmount (shareFromPercent (value));
        break;
    case ParameterIndex::parallelPower:
        engine.setParallelBypass (bypassFromPowerSwitch (value));
        break;
    case ParameterIndex::gain:
        engine.setGain (gainFromDecibels (value));
        break;
    // count marks the table's size rather than a parameter, and naming it keeps the switch
    // covering every enumerator.
    case ParameterIndex::count:
        break;
    }
}
