/*
 * Tests how presets are written to and read from files through PresetFixture, whose save and load
 * work on the fixture's processor and whose errors collects the messages shown to the user. The
 * checks cover writing the defaults byte for byte, round trips that keep the values the parameters
 * snapped to, accepting Windows line ends and a byte-order mark, refusing foreign first lines with
 * one message, and how short, long, missing or bad counts, values and ids are handled. Before each
 * load the values are moved away from the defaults, so a parameter the file does not name is seen
 * going back to its default.
 */
#include "PresetTestSupport.h"

#include "presets/PresetFiles.h"

using namespace PresetTesting;

namespace
{
// Values are stored normalised: 0.5 is 50 % for the amounts and 0 dB for a gain whose range is -48
// to 48 dB.
const std::string defaultFile = "Dravlen2Lite\n8\n"
                                "powerId\n1\ntransientsId\n0.5\ntransientsPowerId\n1\nmultibandId\n0.5\n"
                                "multibandPowerId\n1\nparallelId\n0.5\nparallelPowerId\n1\ngainId\n0.5\n";

const std::string byteOrderMark = "\xEF\xBB\xBF";

// Every parameter away from its default and from the setting of setAwayFromDefaults.
const std::vector<std::pair<std::string, std::string>> fullEntries{
    { "powerId", "1" },          { "transientsId", "0.25" }, { "transientsPowerId", "1" }, { "multibandId", "1" },
    { "multibandPowerId", "1" }, { "parallelId", "0" },      { "parallelPowerId", "1" },   { "gainId", "0.75" },
};

// The real values fullEntries loads as: normalised 0.25 gives 25 %, and 0.75 gives a gain of −48 +
// 0.75 × 96 = 24 dB.
const Values fullValues{
    { "powerId", 1.0f },          { "transientsId", 25.0f }, { "transientsPowerId", 1.0f }, { "multibandId", 100.0f },
    { "multibandPowerId", 1.0f }, { "parallelId", 0.0f },    { "parallelPowerId", 1.0f },   { "gainId", 24.0f },
};

std::string withWindowsLineEnds (std::string text)
{
    // After "\r" is inserted, the '\n' has moved to position + 1, so the search goes on from
    // position + 2; "a\nb\n" becomes "a\r\nb\r\n".
    for (auto position = text.find ('\n'); position != std::string::npos; position = text.find ('\n', position + 2))
        text.insert (position, "\r");

    return text;
}

class PresetFile : public PresetFixture
{
protected:
    // Writes the text as a preset file and loads it, from a setting far from the defaults.
    bool load (const std::string& text, const std::string& name = "Loaded.zlm2")
    {
        setAwayFromDefaults();
        return PresetFixture::load (folder.write (name, text));
    }

    // Loads nothing: values as they were.
    void expectNothingChanged (const std::function<void()>& action)
    {
        setAwayFromDefaults();
        const auto before = values();
        action();
        EXPECT_EQ (values(), before);
    }
};

// Applies the preset file at path to another plug-in, as a later session would.
void loadInto (DravlenProcessor& other, const std::string& path)
{
    // Decodes and applies the file directly on the other processor, so the fixture's own processor
    // and error list are not involved.
    const auto text = PresetFiles::read (path);
    ASSERT_TRUE (text.ok()) << text.error().message;
    other.getParameterManager().applySetting (decoded (text.value()));
}
} // namespace

TEST_F (PresetFile, DefaultSettingsAreWrittenByteForByte)
{
    EXPECT_EQ (currentText(), defaultFile);

    const auto path = folder / "Default.zlm2";
    // save gives a false value when it succeeds, which is what ASSERT_FALSE checks here and below.
    ASSERT_FALSE (save (path));
    EXPECT_EQ (readFile (path), defaultFile);
}

TEST_F (PresetFile, WrittenFileRestoresEverySettingSnapped)
{
    // Amounts between the steps and gains between tenths: the file holds what the parameters stored.
    const Values settings[] = {
        { { "powerId", 0.0f },
          { "transientsId", 0.0f },
          { "transientsPowerId", 1.0f },
          { "multibandId", 60.0f },
          { "multibandPowerId", 0.0f },
          { "parallelId", 100.0f },
          { "parallelPowerId", 1.0f },
          { "gainId", -47.96f } },
        { { "powerId", 1.0f },
          { "transientsId", 62.5f },
          { "transientsPowerId", 0.0f },
          { "multibandId", 25.0f },
          { "multibandPowerId", 1.0f },
          { "parallelId", 74.0f },
          { "parallelPowerId", 0.0f },
          { "gainId", 47.94f } },
        { { "gainId", -3.14f } },
        { { "gainId", 0.1f } },
    };

    for (const auto& setting : settings)
    {
        set (setting);
        // The expected values are read back after set, so they are the snapped values the
        // parameters hold, not the ones requested.
        const auto saved = values();
        const auto path = folder / "RoundTrip.zlm2";
        ASSERT_FALSE (save (path));

        DravlenProcessor other;
        loadInto (other, path);

        for (const auto& id : allIds())
        {
            SCOPED_TRACE (id);
            EXPECT_EQ (other.getParameterManager().getRawValue (id), saved.at (id));
        }
    }
}

TEST_F (PresetFile, EveryGainStepSurvivesTheSixDigitFormat)
{
    DravlenProcessor other;
    const auto path = folder / "Gain.zlm2";

    // Every tenth of a decibel from -48.0 to 48.0, 961 steps, is written in six significant digits
    // and must read back as the same stored value.
    for (int step = -480; step <= 480; ++step)
    {
        parameters().setRawValue ("gainId", static_cast<float> (step) / 10.0f);
        ASSERT_FALSE (save (path));
        loadInto (other, path);
        ASSERT_EQ (other.getParameterManager().getRawValue ("gainId"), parameters().getRawValue ("gainId"))
            << "gain step " << step << " written as " << readFile (path);
    }
}

TEST_F (PresetFile, LoadAppliesEveryEntry)
{
    // A file name with a space must load like any other.
    EXPECT_TRUE (load (presetText (fullEntries), "Big Drums.zlm2"));
    EXPECT_EQ (values(), fullValues);
    EXPECT_TRUE (errors.empty());
}

TEST_F (PresetFile, EntriesInAnotherOrderLoadTheSame)
{
    auto reversed = fullEntries;
    std::reverse (reversed.begin(), reversed.end());
    EXPECT_TRUE (load (presetText (reversed)));
    EXPECT_EQ (values(), fullValues);
}

TEST_F (PresetFile, WindowsLineEndsAreAccepted)
{
    EXPECT_TRUE (load (withWindowsLineEnds (presetText (fullEntries))));
    EXPECT_EQ (values(), fullValues);
    EXPECT_TRUE (errors.empty());
}

TEST_F (PresetFile, ByteOrderMarkBeforeTheFirstLineIsAccepted)
{
    // The byte-order mark is accepted with both kinds of line ends.
    for (const auto& text :
         { byteOrderMark + presetText (fullEntries), withWindowsLineEnds (byteOrderMark + presetText (fullEntries)) })
    {
        SCOPED_TRACE (text.find ('\r') == std::string::npos ? "Unix line ends" : "Windows line ends");
        EXPECT_TRUE (load (text));
        EXPECT_EQ (values(), fullValues);
        EXPECT_TRUE (errors.empty());
    }
}

TEST_F (PresetFile, ForeignFileShowsTheErrorAndChangesNothing)
{
    // The first line must be the product name exactly: case, trailing blanks, a doubled or broken
    // byte-order mark, an extra carriage return, another spelling, empty text and XML are all
    // refused.
    const std::string foreignFirstLines[] = {
        presetText (fullEntries, "8", "dravlen2lite"),
        presetText (fullEntries, "8", "Dravlen2Lite "),
        presetText (fullEntries, "8", "Dravlen2"),
        presetText (fullEntries, "8", byteOrderMark + byteOrderMark + "Dravlen2Lite"),
        presetText (fullEntries, "8",
                    "\xEF\xBB"
                    "Dravlen2Lite"),                       // a broken byte-order mark
        presetText (fullEntries, "8", "Dravlen2Lite\r\r"), // one carriage return too many
        presetText (fullEntries, "8", "Dravlen 2 Lite"),
        "",
        "<?xml version=\"1.0\"?>\n<preset/>\n",
    };

    for (const auto& text : foreignFirstLines)
    {
        SCOPED_TRACE (text.substr (0, text.find ('\n')));
        // Cleared for each case so that exactly one message is counted per refused file.
        errors.clear();
        expectNothingChanged ([&] { EXPECT_FALSE (PresetFixture::load (folder.write ("Foreign.zlm2", text))); });

        ASSERT_EQ (errors.size(), 1u);
        EXPECT_EQ (errors[0].message, "This is not a Dravlen2Lite preset!");
    }
}

TEST_F (PresetFile, UnopenablePathChangesNothingSilently)
{
    // A missing file, an empty path, a folder named like a preset and a path under a missing
    // folder all fail without adding any message.
    for (const auto& path : { folder / "Missing.zlm2", std::string(), folder.makeFolder ("Folder.zlm2"),
                              folder / "NoSuchFolder/Preset.zlm2" })
    {
        SCOPED_TRACE (path);
        expectNothingChanged ([&] { EXPECT_FALSE (PresetFixture::load (path)); });
        EXPECT_TRUE (errors.empty());
    }
}

TEST_F (PresetFile, MissingOrZeroCountResetsEverythingToDefaults)
{
    // A zero, missing, negative or non-numeric count still loads, names no parameter and so resets
    // every value to its default.
    for (const auto& text :
         { presetText (fullEntries, "0"), std::string ("Dravlen2Lite\n"), std::string ("Dravlen2Lite"),
           presetText (fullEntries, "-3"), presetText (fullEntries, "none") })
    {
        SCOPED_TRACE (text.substr (0, 20));
        EXPECT_TRUE (load (text));
        EXPECT_EQ (values(), defaults());
    }
}

// A count below the number of parameters names only the entries it covers, wherever in the host's
// order their parameters stand; every other parameter returns to its default.
TEST_F (PresetFile, ShortCountSetsItsEntriesWhereverTheyStandAndResetsTheRest)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string count;
        Values named;
    } cases[] = {
        { "last parameter alone", { { "gainId", "0.5625" } }, "1", { { "gainId", 6.0f } } },
        { "last two, reversed",
          { { "gainId", "0.25" }, { "parallelId", "1" } },
          "2",
          { { "gainId", -24.0f }, { "parallelId", 100.0f } } },
        { "entries beyond the count",
          { { "gainId", "0.75" }, { "transientsId", "1" }, { "multibandId", "1" } },
          "1",
          { { "gainId", 24.0f } } },
        { "same id twice", { { "gainId", "0" }, { "gainId", "1" } }, "2", { { "gainId", 48.0f } } },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.what);
        EXPECT_TRUE (load (presetText (item.entries, item.count)));

        auto expected = defaults();
        for (const auto& [id, value] : item.named)
            expected[id] = value;

        EXPECT_EQ (values(), expected);
    }
}

TEST_F (PresetFile, ShortCountSetsItsEntriesAndResetsTheRest)
{
    EXPECT_TRUE (
        load (presetText ({ { "powerId", "0" }, { "transientsId", "1" }, { "transientsPowerId", "0" } }, "3")));

    auto expected = defaults();
    expected["powerId"] = 0.0f;
    expected["transientsId"] = 100.0f;
    expected["transientsPowerId"] = 0.0f;
    EXPECT_EQ (values(), expected);
}

TEST_F (PresetFile, LongCountReadsOnlyAsManyEntriesAsThereAreParameters)
{
    auto entries = fullEntries;
    // The count says 10, but only eight entries are read, as many as there are parameters, so
    // these two extra entries are ignored.
    entries.push_back ({ "gainId", "0" });
    entries.push_back ({ "transientsId", "0" });

    EXPECT_TRUE (load (presetText (entries, "10")));
    EXPECT_EQ (values(), fullValues);
}

TEST_F (PresetFile, LaterEntryOfTheSameIdWins)
{
    auto entries = fullEntries;
    entries[0] = { "gainId", "0" };

    EXPECT_TRUE (load (presetText (entries)));
    EXPECT_EQ (values()["gainId"], 24.0f);
    EXPECT_EQ (values()["powerId"], defaults()["powerId"])
        << "the power entry was replaced, so power is not named and returns to its default";
}

TEST_F (PresetFile, UnreadableValuesGoToTheBottomAndLargeOnesToTheTop)
{
    const struct
    {
        const char* value;
        float transients;
        float gain;
    } cases[] = {
        { "abc", 0.0f, -48.0f }, { "2", 100.0f, 48.0f },   { "", 0.0f, -48.0f },       { "-1", 0.0f, -48.0f },
        { "nan", 0.0f, -48.0f }, { "inf", 100.0f, 48.0f }, { "1e999", 100.0f, 48.0f }, { "0.5 dB", 50.0f, 0.0f },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.value);
        EXPECT_TRUE (load (presetText ({ { "transientsId", item.value }, { "gainId", item.value } }, "8")));
        EXPECT_EQ (values()["transientsId"], item.transients);
        EXPECT_EQ (values()["gainId"], item.gain);
    }
}

TEST_F (PresetFile, UnknownIdsAreSkipped)
{
    auto entries = fullEntries;
    // These replace the three power switches' entries; "GAINID" shows that ids must match case
    // exactly.
    entries[2] = { "bogusId", "0" };
    entries[4] = { "\xff\xfe", "0" };
    entries[6] = { "GAINID", "0" };

    EXPECT_TRUE (load (presetText (entries)));

    // Not named by the file, so back at their defaults, not at the values set before the load.
    auto expected = fullValues;
    for (const auto* id : { "transientsPowerId", "multibandPowerId", "parallelPowerId" })
        expected[id] = defaults()[id];

    EXPECT_EQ (values(), expected);
}

TEST_F (PresetFile, TruncatedFileAppliesWhatItHas)
{
    const auto full = presetText (fullEntries);
    // The header and a single entry, with the other seven never reached.
    const auto afterPowerEntry = std::string ("Dravlen2Lite\n8\npowerId\n1\n");

    // Every parameter the file does not reach is unnamed and returns to its default.
    auto expected = defaults();
    expected["powerId"] = 1.0f;
    EXPECT_TRUE (load (afterPowerEntry));
    EXPECT_EQ (values(), expected);

    // An id whose value line is missing reads an empty value: the bottom of the range.
    EXPECT_TRUE (load (afterPowerEntry + "transientsId\n"));
    EXPECT_EQ (values()["transientsId"], 0.0f);

    // The last line may lack its line feed.
    EXPECT_TRUE (load (full.substr (0, full.size() - 1)));
    EXPECT_EQ (values(), fullValues);
}
