#pragma once

#include "core/ParameterManager.h"

#include <vector>

// Parameters as people type and read them: which ones are switches, and values and ranges in the
// words and numbers the renderer, the LV2 description and the editor show.
namespace ParameterText
{
using Table = std::vector<ParameterManager::ParamData>;

const ParameterManager::ParamData* find (const Table& table, const juce::String& id) noexcept;

// A parameter with its own text conversions is a switch: it is typed and shown in the words those
// conversions read and write ("off", "on") and also accepts its numbers.
bool isSwitch (const ParameterManager::ParamData& data);

// The value the parameter stores for a setting: snapped to the parameter's step.
float storedValue (const ParameterManager::ParamData& data, float value);

// Whether two values are the same step of the parameter, apart from float residue.
bool isSameStep (const ParameterManager::ParamData& data, float first, float second);

// "on"/"off" for a switch, otherwise the number at its step's precision, with no unit.
juce::String formatValue (const ParameterManager::ParamData& data, float value);

// The number in its shortest form, up to six significant digits ("0.1", "-48", "75").
juce::String formatNumber (float value);

// The range in words: "-48 to 48" or "off or on".
juce::String describeRange (const ParameterManager::ParamData& data);
} // namespace ParameterText
