/*
 * Unit tests for the text helpers behind preset files: PresetFormat writes values in a short
 * general form and reads count lines, value lines, whole lines and trimmed text; PresetCodec
 * encodes a list of id and value pairs into the product's text and decodes it back, either as
 * numbers with decode or as raw strings with entryTexts. The tables of cases pin down edge input
 * such as blanks, signs, overflow, non-numeric text, stray bytes, mixed line ends and a byte-order
 * mark.
 */
#include "presets/PresetFormat.h"
#include "presets/PresetCodec.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <sstream>

namespace
{
struct FormatCase
{
    float value;
    const char* text;
};

// Six significant digits as in printf's %g: 48.1 / 96 = 0.5010416… is written 0.501042, and
// 0.00001 switches to the exponent form 1e-05.
const FormatCase formatCases[] = {
    { 1.0f, "1" },
    { 0.0f, "0" },
    { 0.5f, "0.5" },
    { 0.75f, "0.75" },
    { 0.25f, "0.25" },
    { 48.1f / 96.0f, "0.501042" },  // a gain of 0.1 dB
    { 0.1f / 96.0f, "0.00104167" }, // a gain of -47.9 dB
    { 0.00001f, "1e-05" },
    { 0.0001f, "0.0001" },
    { 1.0f / 3.0f, "0.333333" },
    { 0.1f, "0.1" }, // widened from float, still six digits
};

// A locale that writes decimal commas, as a user's desktop locale might.
struct CommaDecimals : std::numpunct<char>
{
    // Makes the locale write a decimal comma instead of a point.
    char do_decimal_point() const override { return ','; }
};

// Restores the global locale whatever the test does.
class GlobalLocale
{
public:
    // std::locale::global returns the locale it replaces, which is kept so the destructor can put
    // it back when the test ends.
    explicit GlobalLocale (const std::locale& locale)
        : previous (std::locale::global (locale))
    {
    }
    ~GlobalLocale() { std::locale::global (previous); }

private:
    std::locale previous;
};
} // namespace

TEST (PresetFormat, WritesValuesInTheShortGeneralForm)
{
    for (const auto& item : formatCases)
    {
        SCOPED_TRACE (item.text);
        EXPECT_EQ (PresetFormat::formatValue (item.value), item.text);
    }
}

TEST (PresetFormat, WritesADecimalPointWhateverTheUsersLocale)
{
    // std::locale takes over the new facet and frees it when the last locale using it goes away.
    const GlobalLocale commas (std::locale (std::locale::classic(), new CommaDecimals));
    EXPECT_EQ (PresetFormat::formatValue (0.5f), "0.5");
    EXPECT_EQ (PresetFormat::formatValue (48.1f / 96.0f), "0.501042");
}

TEST (PresetFormat, ReadsTheLeadingIntegerOfTheCountLine)
{
    // Leading blanks and a sign are accepted; reading stops at the first non-digit, so "0x10"
    // reads 0 and "- 3" reads nothing; numbers out of range stop at the int limits.
    const struct
    {
        const char* line;
        int count;
    } cases[] = {
        { "8", 8 },
        { "3", 3 },
        { "  10", 10 },
        { "\t+4", 4 },
        { "-2", -2 },
        { "", 0 },
        { "abc", 0 },
        { "7 entries", 7 },
        { "0x10", 0 },
        { "- 3", 0 },
        { "99999999999", std::numeric_limits<int>::max() },
        { "-99999999999", std::numeric_limits<int>::min() },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.line);
        EXPECT_EQ (PresetFormat::parseEntryCount (item.line), item.count);
    }
}

TEST (PresetFormat, ReadsTheLeadingNumberOfAValueLineOrZero)
{
    // Text that cannot be read and "nan" give 0, "0,5" stops before the comma, 1e999 stops at the
    // largest float, and stray bytes before a number hide it.
    const struct
    {
        const char* line;
        float value;
    } cases[] = {
        { "0.5", 0.5f },
        { "1", 1.0f },
        { "1e-05", 0.00001f },
        { "  0.75", 0.75f },
        { "0.25abc", 0.25f },
        { "abc", 0.0f },
        { "", 0.0f },
        { "2", 2.0f },
        { "-1", -1.0f },
        { "nan", 0.0f },
        { "NaN", 0.0f },
        { "0,5", 0.0f },
        { "1e999", std::numeric_limits<float>::max() },
        { "\xff\xfe+0.5", 0.0f }, // a number after other bytes is not leading
        { "0.5\xc3", 0.5f },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.line);
        EXPECT_EQ (PresetFormat::parseValue (item.line), item.value);
    }
}

TEST (PresetFormat, ReadsLinesWithoutTheirEndsAndMissingLinesAsEmpty)
{
    // Each call drops the '\n' and one '\r' before it, so "bare\r\r\n" keeps one '\r'; once the
    // stream is used up every call answers an empty line.
    std::istringstream in ("unix\nwindows\r\nbare\r\r\n\nlast");

    for (const auto* expected : { "unix", "windows", "bare\r", "", "last", "", "" })
    {
        SCOPED_TRACE (expected);
        EXPECT_EQ (PresetFormat::readLine (in), expected);
    }
}

TEST (PresetCodec, EncodesEveryEntryInOrderAndDecodesThemBack)
{
    // The repeated gainId is kept twice, in order, both when encoding and when decoding.
    const PresetValues values{ { "gainId", 0.501042f }, { "powerId", 0.0f }, { "gainId", 1.0f } };
    const std::string text = "Dravlen2Lite\n3\ngainId\n0.501042\npowerId\n0\ngainId\n1\n";

    EXPECT_EQ (PresetCodec::encode (values), text);
    EXPECT_EQ (PresetCodec::encode ({}), "Dravlen2Lite\n0\n");

    const auto decoded = PresetCodec::decode (text, 8);
    ASSERT_TRUE (decoded.ok());
    EXPECT_EQ (decoded.value(), values) << "duplicates are kept in order; the later one wins when applied";
}

TEST (PresetCodec, DecodesAtMostTheCountTheLimitAndWhatTheTextHolds)
{
    // Three entries are available; each case decodes the smallest of the count, the limit and
    // those three, and a negative or non-numeric count decodes none.
    const std::string entries = "a\n0.1\nb\n0.2\nc\n0.3\n";
    const struct
    {
        std::string count;
        std::size_t limit;
        std::size_t decoded;
    } cases[] = {
        { "3", 8, 3 }, { "2", 8, 2 }, { "9", 8, 3 }, { "3", 2, 2 }, { "0", 8, 0 }, { "-1", 8, 0 }, { "x", 8, 0 },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.count + " / " + std::to_string (item.limit));
        const auto decoded = PresetCodec::decode ("Dravlen2Lite\n" + item.count + "\n" + entries, item.limit);
        ASSERT_TRUE (decoded.ok());
        EXPECT_EQ (decoded.value().size(), item.decoded);
    }
}

TEST (PresetCodec, DropsIdsThatCannotNameAParameter)
{
    // Six entries are announced: the one with stray bytes, the empty one, the 300-character one,
    // the one with bytes before gainId and the one with non-ASCII letters are all dropped, so only
    // the last gainId with 0.5 is kept.
    const auto decoded = PresetCodec::decode ("Dravlen2Lite\n6\n\xff\xfe\n1\n\n1\n" + std::string (300, 'x')
                                                  + "\n1\n \xc1\xaf"
                                                    "gainId\n1\ngain\xc3\xa9Id\n1\n"
                                                    "gainId\n0.5\n",
                                              8);
    ASSERT_TRUE (decoded.ok());
    EXPECT_EQ (decoded.value(), (PresetValues{ { "gainId", 0.5f } }));
}

TEST (PresetCodec, RefusesATextWhoseFirstLineIsNotTheProductName)
{
    // Refused: empty text, a trailing space, two byte-order marks, and the product name on the
    // second line instead of the first.
    for (const std::string text : { "", "Dravlen2Lite ",
                                    "\xEF\xBB\xBF\xEF\xBB\xBF"
                                    "Dravlen2Lite\n",
                                    "x\nDravlen2Lite\n" })
    {
        SCOPED_TRACE (text);
        const auto decoded = PresetCodec::decode (text, 8);
        ASSERT_FALSE (decoded.ok());
        EXPECT_EQ (decoded.error().message, "This is not a Dravlen2Lite preset!");
    }

    EXPECT_TRUE (PresetCodec::decode ("\xEF\xBB\xBF"
                                      "Dravlen2Lite",
                                      8)
                     .ok())
        << "a byte-order mark is no part of the line";
}

TEST (PresetFormat, TrimsBlanksAtBothEndsOnly)
{
    // Inner blanks stay and text that is only blanks becomes empty.
    EXPECT_EQ (PresetFormat::trimBlanks (" \tgain Id \t "), "gain Id");
    EXPECT_EQ (PresetFormat::trimBlanks ("  "), "");
    EXPECT_EQ (PresetFormat::trimBlanks ("x"), "x");
}

// Without a limit every announced entry is read, so an extra (newer) id costs no real one; blanks
// around the lines are no part of them, while the product line stays exact.
TEST (PresetCodec, ReadsEveryAnnouncedEntryWithBlanksTrimmed)
{
    // The count " 3 " is trimmed; newerId is kept because no limit is given, and "ignored" lies
    // beyond the count.
    const std::string text = "Dravlen2Lite\n 3 \nnewerId\n1\n gainId \t\n 0.25 \npowerId\n0\nignored\n1\n";
    const auto decoded = PresetCodec::decode (text);
    ASSERT_TRUE (decoded.ok());
    EXPECT_EQ (decoded.value(), (PresetValues{ { "newerId", 1.0f }, { "gainId", 0.25f }, { "powerId", 0.0f } }));
    EXPECT_EQ (PresetCodec::decode (text, 2).value().size(), 2u) << "a caller's limit still holds";

    // entryTexts answers the trimmed id and value strings without reading them as numbers, stops
    // at the count, and answers nothing when the product line has a trailing blank.
    const auto texts = PresetCodec::entryTexts (text + "\xff\n0,5\n");
    ASSERT_EQ (texts.size(), 3u);
    EXPECT_EQ (texts[1].id, "gainId");
    EXPECT_EQ (texts[1].value, "0.25");
    EXPECT_TRUE (PresetCodec::entryTexts ("Dravlen2Lite \n1\na\n1\n").empty());
}
