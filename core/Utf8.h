#pragma once

#include <cstddef>

// Whether bytes are well-formed UTF-8 in the strict sense: no overlong forms, no surrogates,
// nothing above U+10FFFF, every sequence complete. The framework's own check lets overlong pairs
// such as C1 AF through, and its string copies then write past their buffers; text from outside
// (saved states) is checked here first.
inline bool isStrictUtf8 (const char* text, std::size_t length) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    std::size_t i = 0;

    while (i < length)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The allowed range of the byte after the lead; later bytes are plain continuations.
        unsigned char low = 0x80, high = 0xBF;
        std::size_t size = 0;

        if (lead >= 0xC2 && lead <= 0xDF)
            size = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            size = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong below U+0800
            if (lead == 0xED)
                high = 0x9F; // surrogates
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            size = 4;
            if (lead == 0xF0)
                low = 0x90; // overlong below U+10000
            if (lead == 0xF4)
                high = 0x8F; // above U+10FFFF
        }
        else
            return false; // a continuation byte, C0, C1 or F5 to FF

        if (length - i < size || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (std::size_t k = 2; k < size; ++k)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return false;

        i += size;
    }

    return true;
}
