#pragma once

#include "presets/PresetResult.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Parameter id and normalised value (0..1) of each entry, in file order: what a preset holds.
using PresetValues = std::vector<std::pair<juce::String, float>>;

// The preset file format as pure text conversions: first line the product name, then the entry
// count, then an id line and a value line per entry.
namespace PresetCodec
{
// The entries of a preset text. At most min (count, entryLimit) entries are read (the caller passes
// the number of parameters, so a file never names more than there are), fewer when the text ends
// early; an id whose value line is missing reads an empty value. Entries whose id is not UTF-8 are
// dropped, as they can name no parameter. Fails only when the first line is not the product name;
// a leading UTF-8 byte-order mark and Windows line ends are accepted.
PresetResult<PresetValues> decode (std::string_view text, std::size_t entryLimit);

// The text of a preset holding exactly these entries, in their order.
std::string encode (const PresetValues& values);
} // namespace PresetCodec
