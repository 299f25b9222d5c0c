/*
 * Checks isStrictUtf8 against well-formed text and against each kind of malformed sequence,
 * passing bytes with an explicit length so the empty case hands over zero bytes. The valid cases
 * include both edges, the highest code point and the last one before the surrogates. Each edge is
 * paired with a refused neighbour just across it.
 */
#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

TEST (StrictUtf8, AcceptsWellFormedTextAndRefusesEveryMalformedSequence)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        { "empty", "", true },
        { "ascii", "<PARAM id=\"gainId\"/>", true },
        { "two bytes", "\xc3\xa9", true },
        { "three bytes", "\xe2\x82\xac", true },
        { "four bytes", "\xf0\x9f\x8e\xb5", true },
        { "highest code point", "\xf4\x8f\xbf\xbf", true },
        { "last before the surrogates", "\xed\x9f\xbf", true },
        { "overlong pair", "\xc1\xaf", false },
        { "overlong zero", "\xc0\x80", false },
        { "overlong three bytes", "\xe0\x80\xaf", false },
        { "overlong four bytes", "\xf0\x80\x80\xaf", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "lead beyond F4", "\xf5\x80\x80\x80", false },
        { "lone continuation", "a\x80", false },
        { "cut short at the end", "ab\xe2\x82", false },
        { "ascii where a continuation belongs", "\xe2\x41\x82", false },
        { "byte FF", "\xff", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The length comes from the std::string, so every byte is judged, not just a prefix up to
        // a zero byte.
        EXPECT_EQ (isStrictUtf8 (c.bytes.data(), c.bytes.size()), c.valid);
    }
}
