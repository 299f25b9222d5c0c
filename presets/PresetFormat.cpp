/*
 * Converts between preset-file text and numbers, independent of the user's locale. formatValue
 * writes through a stream that is fixed to the classic locale. The parse functions read leading
 * numbers with limits kept by hand, so no line overflows and none yields NaN. readLine and
 * trimBlanks prepare lines before they are parsed.
 */
#include "presets/PresetFormat.h"

#include "core/NumberText.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace PresetFormat
{
std::string formatValue (float normalisedValue)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a dot, whatever the process's global locale is.
    out.imbue (std::locale::classic());
    out << static_cast<double> (normalisedValue);
    return out.str();
}

int parseEntryCount (const std::string& line) noexcept
{
    auto position = line.find_first_not_of (" \t\n\v\f\r");

    if (position == std::string::npos)
        return 0;

    const auto negative = line[position] == '-';

    if (line[position] == '-' || line[position] == '+')
        ++position;

    // limit is INT_MAX + 1, the magnitude of INT_MIN. Saturating at each digit keeps magnitude *
    // 10 inside long long however many digits the line has.
    constexpr auto limit = static_cast<long long> (std::numeric_limits<int>::max()) + 1;
    long long magnitude = 0;

    for (; position < line.size() && line[position] >= '0' && line[position] <= '9'; ++position)
        magnitude = std::min (limit, magnitude * 10 + (line[position] - '0'));

    // Only positive counts are capped one lower: "-99999999999" saturates to 2147483648 and gives
    // INT_MIN, "3000000000" gives INT_MAX, and "- 5" has no digit after the sign and gives 0.
    const auto value = negative ? -magnitude : std::min (magnitude, limit - 1);
    return static_cast<int> (std::max<long long> (value, std::numeric_limits<int>::min()));
}

float parseValue (const std::string& line)
{
    // A number is plain ASCII: the part before the first other byte decides the value, and a
    // line of arbitrary bytes never reaches the framework's UTF-8 decoder.
    std::string ascii;

    for (const auto character : line)
    {
        if (static_cast<unsigned char> (character) >= 0x80 || character == '\0')
            break;

        ascii += character;
    }

    const auto value = leadingNumber (ascii);

    if (std::isnan (value))
        return 0.0f;

    // Held inside float's range before narrowing; the parameter clamps to 0..1 anyway.
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    // Clamping to the float range before narrowing keeps a value such as 1e300 from turning into
    // infinity.
    return static_cast<float> (std::clamp (value, -largest, largest));
}

std::string readLine (std::istream& in)
{
    std::string line;

    if (! std::getline (in, line))
        return {};

    // Only one carriage return is removed, the one that comes just before the line feed.
    if (! line.empty() && line.back() == '\r')
        line.pop_back();

    return line;
}
std::string trimBlanks (const std::string& line)
{
    const auto first = line.find_first_not_of (" \t");
    if (first == std::string::npos)
        return {};
    // " \tab \t" gives "ab", and a line of only blanks gives an empty string.
    return line.substr (first, line.find_last_not_of (" \t") - first + 1);
}
} // namespace PresetFormat
