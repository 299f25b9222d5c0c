/*
 * Builds the plug-in's eight parameters: four on/off switches, three percentage amounts and a gain
 * in dB. Two helpers fill the fields that are the same for each kind, so each entry differs only
 * in id and name. Only the switches carry their own text conversions.
 */
#include "core/ParameterTable.h"

juce::String switchValueToText (float value)
{
    // Any value below 0.5 reads "off", so 0.4 reads "off" and 0.5 reads "on".
    return value < 0.5f ? "off" : "on";
}

float switchTextToValue (const juce::String& text)
{
    // The comparison is case-sensitive: "On" or "1" read as 0.
    return text == "on" ? 1.0f : 0.0f;
}

namespace
{
ParameterManager::ParamData powerSwitch (const char* id, const char* name)
{
    // Range 0 to 1 in steps of 1, defaulting to 1, so every switch starts on.
    return { id, name, {}, { 0.0f, 1.0f, 1.0f }, 1.0f, switchValueToText, switchTextToValue };
}

// Amounts move in quarters: 0, 25, 50, 75 or 100 %.
ParameterManager::ParamData amount (const char* id, const char* name)
{
    return { id, name, "%", { 0.0f, 100.0f, 25.0f }, 50.0f, {}, {} };
}
} // namespace

std::vector<ParameterManager::ParamData> createParameterTable()
{
    // The entries must stay in ParameterIndex order. Gain runs from -48 to 48 dB in 0.1 dB steps
    // and defaults to 0.
    return {
        powerSwitch (ParameterIds::power, "Power"),
        amount (ParameterIds::transients, "Transients"),
        powerSwitch (ParameterIds::transientsPower, "Transients Power"),
        amount (ParameterIds::multiband, "Multiband Comp"),
        powerSwitch (ParameterIds::multibandPower, "Multiband Comp Power"),
        amount (ParameterIds::parallel, "Parallel Comp"),
        powerSwitch (ParameterIds::parallelPower, "Parallel Comp Power"),
        { ParameterIds::gain, "Gain", "dB", { -48.0f, 48.0f, 0.1f }, 0.0f, {}, {} },
    };
}
