/*
 * Answers questions about entries of a parameter table: lookup by id, whether an entry is a
 * switch, snapping and comparing values, and text for values and ranges. A switch's words come
 * from its own conversion applied to the ends of its range. Other values are rounded to the
 * decimals their step implies, and formatNumber then prints them in the classic locale.
 */
#include "core/ParameterText.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace ParameterText
{
namespace
{
juce::String offWord (const ParameterManager::ParamData& data)
{
    // The word a switch shows at its lowest value, "off" for the table's switches.
    return data.valueToText (data.range.start);
}

juce::String onWord (const ParameterManager::ParamData& data)
{
    return data.valueToText (data.range.end);
}
} // namespace

const ParameterManager::ParamData* find (const Table& table, const juce::String& id) noexcept
{
    // A linear scan that returns the first entry with this id, or null when none matches.
    for (const auto& data : table)
        if (data.id == id)
            return &data;

    return nullptr;
}

bool isSwitch (const ParameterManager::ParamData& data)
{
    return data.valueToText != nullptr && data.textToValue != nullptr;
}

float storedValue (const ParameterManager::ParamData& data, float value)
{
    return data.range.snapToLegalValue (value);
}

bool isSameStep (const ParameterManager::ParamData& data, float first, float second)
{
    // Snapping leaves float residue in the last bits, far below any step.
    return std::abs (first - second) <= std::max (data.range.interval, 1.0e-6f) * 1.0e-3f;
}

juce::String formatValue (const ParameterManager::ParamData& data, float value)
{
    if (isSwitch (data))
        return data.valueToText (value);

    // As many decimals as the step has: 0.1 in steps of 0.1 reads "0.1", never "0.100002".
    const auto interval = static_cast<double> (data.range.interval);
    // For step 0.1, -log10 is about 1 and ceil gives 1 decimal. For step 25 it is -1.4, clamped to
    // 0. The tiny offset stops a result a hair above a whole number from rounding up. A zero step
    // gets 6 decimals.
    const auto decimals =
        interval > 0.0 ? std::max (0, static_cast<int> (std::ceil (-std::log10 (interval) - 1.0e-9))) : 6;
    const auto scale = std::pow (10.0, decimals);
    return formatNumber (static_cast<float> (std::round (static_cast<double> (value) * scale) / scale));
}

juce::String formatNumber (float value)
{
    // Six significant digits hide the float's binary residue (0.1f is not 0.1).
    std::ostringstream out;
    // The classic locale keeps the decimal point a dot whatever the user's locale is.
    out.imbue (std::locale::classic());
    out.precision (6);
    out << static_cast<double> (value);
    const auto text = juce::String (out.str());
    // A small negative value that rounds to zero prints as "-0".
    return text == "-0" ? juce::String ("0") : text;
}

juce::String describeRange (const ParameterManager::ParamData& data)
{
    if (isSwitch (data))
        return offWord (data) + " or " + onWord (data);

    return formatNumber (data.range.start) + " to " + formatNumber (data.range.end);
}
} // namespace ParameterText
