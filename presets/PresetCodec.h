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
// dropped, as they can name no parameter. Blanks around id and value lines are trimmed. Fails only when the first line
// is not the product name; a leading UTF-8 byte-order mark and Windows line ends are accepted.
PresetResult<PresetValues> decode (std::string_view text, std::size_t entryLimit);

// Every entry the count announces (fewer when the text ends early), with no limit of its own.
// Blanks around id and value lines are not part of them. Otherwise as above.
PresetResult<PresetValues> decode (std::string_view text);

// An entry's id and value lines as the file spells them, blanks trimmed, undecoded.
struct EntryText
{
    std::string id;
    std::string value;
};

// The announced entries' lines, for telling a user how a hand-edited file was read: which ids
// name no parameter and which values are not plain numbers. Empty for a text that is no preset.
std::vector<EntryText> entryTexts (std::string_view text);

// Whether an id line can name a parameter at all: short printable ASCII. Other lines are dropped
// unread, as the framework's string type must never see arbitrary bytes.
bool canNameAParameter (const std::string& idLine);

// The text of a preset holding exactly these entries, in their order.
std::string encode (const PresetValues& values);
} // namespace PresetCodec
