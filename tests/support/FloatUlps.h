/*
 * Counts the representable floats between two values by mapping each bit pattern onto an integer
 * whose order matches the floats'; any NaN gives INT64_MAX.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Distance in representable floats; 0 for equal values, including +0 and -0.
inline std::int64_t ulpDistance (float a, float b)
{
    if (a == b)
        return 0;

    if (std::isnan (a) || std::isnan (b))
        return INT64_MAX;

    const auto ordered = [] (float x)
    {
        std::int32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        // Negative floats become minus their magnitude, so the smallest positive and negative
        // floats end up 2 apart.
        return bits < 0 ? -static_cast<std::int64_t> (bits & 0x7fffffff) : static_cast<std::int64_t> (bits);
    };

    const auto d = ordered (a) - ordered (b);
    return d < 0 ? -d : d;
}
