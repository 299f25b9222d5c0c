#include "presets/PresetCodec.h"

#include "presets/PresetFormat.h"
#include "presets/PresetLocation.h"

#include <algorithm>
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
} // namespace

PresetResult<PresetValues> decode (std::string_view text, std::size_t entryLimit)
{
    std::istringstream in{ std::string (withoutByteOrderMark (text)) };

    if (PresetFormat::readLine (in) != PresetLocation::productName)
        return PresetError{ std::string ("This is not a ") + PresetLocation::productName + " preset!" };

    const auto count = std::max (0, PresetFormat::parseEntryCount (PresetFormat::readLine (in)));
    const auto entries = std::min (static_cast<std::size_t> (count), entryLimit);

    PresetValues values;

    for (std::size_t entry = 0; entry < entries && in.peek() != std::char_traits<char>::eof(); ++entry)
    {
        const auto id = PresetFormat::readLine (in);
        const auto value = PresetFormat::parseValue (PresetFormat::readLine (in));

        if (canBeAnId (id))
            values.emplace_back (juce::String::fromUTF8 (id.c_str(), static_cast<int> (id.size())), value);
    }

    return values;
}

std::string encode (const PresetValues& values)
{
    auto text = std::string (PresetLocation::productName) + "\n" + std::to_string (values.size()) + "\n";

    for (const auto& [id, value] : values)
        text += id.toStdString() + "\n" + PresetFormat::formatValue (value) + "\n";

    return text;
}
} // namespace PresetCodec
