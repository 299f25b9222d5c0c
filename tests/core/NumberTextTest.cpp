/*
 * Pins down three ways of reading text as a number. leadingNumber takes the longest decimal prefix
 * after leading spaces and gives 0 when there is none; it saturates to ±HUGE_VAL on overflow and
 * accepts inf and Infinity but not nan. isPlainNumber accepts only a whole string made of a signed
 * decimal with an optional fraction and exponent. exactNumber gives a value only for such a whole
 * string that is also finite.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <string>

TEST (NumberText, ReadsTheLeadingDecimalNumberOrZero)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // A prefix stops at the first character that cannot continue it. "1.5.3" stops at the second
    // point, "1e" stops before an exponent with no digits, and "0x10" stops after its 0. An
    // exponent far below the smallest value reads as zero.
    const Case cases[] = {
        { "12.5 dB", 12.5 },
        { "75 %", 75.0 },
        { "  -3.14", -3.14 },
        { "+2", 2.0 },
        { ".5", 0.5 },
        { "1e-05", 1e-05 },
        { "0.501042", 0.501042 },
        { "1.5.3", 1.5 },
        { "1e", 1.0 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "-", 0.0 },
        { "nan", 0.0 },
        { "0x10", 0.0 },
        { "1e-0433333333", 0.0 },
        { "-1e-99999999999", -0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (leadingNumber (c.text), c.value);
    }
}

TEST (NumberText, HugeExponentsSaturateInsteadOfOverflowing)
{
    EXPECT_EQ (leadingNumber ("1e4333333333333"), HUGE_VAL);
    EXPECT_EQ (leadingNumber ("-7e99999999999999999"), -HUGE_VAL);
    EXPECT_EQ (leadingNumber (std::string (400, '9')), HUGE_VAL);
    EXPECT_EQ (leadingNumber ("inf"), HUGE_VAL);
    EXPECT_EQ (leadingNumber (" -Infinity"), -HUGE_VAL);
}

TEST (NumberText, TellsPlainNumbersFromWhatOnlyTheLenientReadingTakes)
{
    for (const std::string plain : { "0", "1", "0.5", "-1", "+0.25", ".5", "5.", "1e-05", "2E+3", "0.501042" })
        EXPECT_TRUE (isPlainNumber (plain)) << plain;
    for (const std::string other :
         { "", "0,5", "abc", "0.25abc", " 0.5", "nan", "inf", "1e", "e5", ".", "-", "0x1p-2", "1.2.3", "0.5\xc3" })
        EXPECT_FALSE (isPlainNumber (other)) << other;
}

// A typed value is the whole text as a finite number, or nothing: never the lenient reading's 0.
TEST (NumberText, ReadsAWholeTextAsAnExactNumberOrNothing)
{
    EXPECT_EQ (exactNumber ("-2.5"), -2.5);
    EXPECT_EQ (exactNumber ("1e3"), 1000.0);
    for (const char* other : { "", "1,5", "2 ", "1e999", "-1e400", "inf", "nan", "0x10", "5dB" })
        EXPECT_FALSE (exactNumber (other).has_value()) << other;
}
