#pragma once

#include <juce_core/juce_core.h>

// A value as one line of strict JSON: every control character in a string as \u00XX (the
// framework's writer uses escapes such as \a that JSON does not have), numbers in the C locale,
// NaN and infinities as null.
namespace JsonText
{
juce::String write (const juce::var& value);
} // namespace JsonText
