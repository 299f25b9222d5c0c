/*
 * Converts between preset text and id-value pairs. readEntries checks the product-name line, reads
 * the announced count and then pairs of id and value lines. decode keeps only ids that pass
 * canBeAnId and parses their values, entryTexts keeps the trimmed lines as written, and encode
 * writes the same layout back.
 */
#include "presets/PresetCodec.h"

#include "presets/PresetFormat.h"
#include "presets/PresetLocation.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace PresetCodec
{
namespace
{
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutByteOrderMark (std::string_view text) noexcept
{
    return text.substr (0, byteOrderMark.size()) == byteOrderMark ? text.substr (byteOrderMark.size()) : text;
}

// Parameter ids are short words of printable ASCII; any other line names no parameter and is never
// handed to the framework's string type, whose UTF-8 check lets overlong forms through that its
// copies then overrun.
bool canBeAnId (const std::string& line)
{
    constexpr std::size_t longestId = 256;
    return ! line.empty() && line.size() <= longestId
           && std::all_of (line.begin(), line.end(), [] (char c) { return c >= ' ' && c <= '~'; });
}

// Calls take (id, value) for each entry read, after the first line was found to be the product name.
template <typename Take> bool readEntries (std::string_view text, std::size_t entryLimit, Take take)
{
    std::istringstream in{ std::string (withoutByteOrderMark (text)) };

    if (PresetFormat::readLine (in) != PresetLocation::productName)
        return false;

    // A negative count reads as none; with a count of 5 and an entryLimit of 3, only three entries
    // are read and the rest of the text is ignored.
    const auto count = std::max (0, PresetFormat::parseEntryCount (PresetFormat::readLine (in)));
    const auto entries = std::min (static_cast<std::size_t> (count), entryLimit);

    for (std::size_t entry = 0; entry < entries && in.peek() != std::char_traits<char>::eof(); ++entry)
    {
        // The id is read in its own statement because the order in which function arguments are
        // evaluated is unspecified, and the value line must be read second.
        auto id = PresetFormat::trimBlanks (PresetFormat::readLine (in));
        take (std::move (id), PresetFormat::trimBlanks (PresetFormat::readLine (in)));
    }
    return true;
}

PresetResult<PresetValues> decodeUpTo (std::string_view text, std::size_t entryLimit)
{
    PresetValues values;
    const auto isPreset =
        readEntries (text, entryLimit,
                     [&] (const std::string& id, const std::string& value)
                     {
                         // A dropped entry's two lines were still consumed, so the entries after
                         // it stay correctly paired.
                         if (canBeAnId (id))
                             values.emplace_back (juce::String::fromUTF8 (id.c_str(), static_cast<int> (id.size())),
                                                  PresetFormat::parseValue (value));
                     });
    if (! isPreset)
        return PresetError{ std::string ("This is not a ") + PresetLocation::productName + " preset!" };
    return values;
}
} // namespace

bool canNameAParameter (const std::string& idLine)
{
    return canBeAnId (idLine);
}

PresetResult<PresetValues> decode (std::string_view text, std::size_t entryLimit)
{
    return decodeUpTo (text, entryLimit);
}

PresetResult<PresetValues> decode (std::string_view text)
{
    // The largest size_t leaves the announced count as the only limit.
    return decodeUpTo (text, std::numeric_limits<std::size_t>::max());
}

std::vector<EntryText> entryTexts (std::string_view text)
{
    std::vector<EntryText> entries;
    // The success flag is ignored because a text that is not a preset returns before any entry is
    // taken, which leaves the list empty.
    readEntries (text, std::numeric_limits<std::size_t>::max(),
                 [&] (std::string id, std::string value) {
                     entries.push_back ({ std::move (id), std::move (value) });
                 });
    return entries;
}

std::string encode (const PresetValues& values)
{
    // The count written is values.size(), so it always matches the pairs that follow.
    auto text = std::string (PresetLocation::productName) + "\n" + std::to_string (values.size()) + "\n";

    for (const auto& [id, value] : values)
        text += id.toStdString() + "\n" + PresetFormat::formatValue (value) + "\n";

    return text;
}
} // namespace PresetCodec
