/*
 * Runs the render tool as a separate process and checks what it prints and writes: the
 * --list-params table against the parameter table, the --help text, the demo render with its plot,
 * input file and summary, the progress bar, and the notes on rounded settings, clipping and
 * non-finite input. The helpers in the anonymous namespace parse the tool's text. columnsOf splits
 * a table row, number reads a whole cell as a number, and summaryRow finds a numeric summary row
 * by its label. The tests then compare those printed values with values computed from the written
 * files and the table.
 */
#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <limits>
#include <regex>
#include <sstream>
#include <tuple>

using namespace CliTesting;

namespace
{
// A row of --list-params: columns are separated by two or more spaces.
std::vector<std::string> columnsOf (const std::string& line)
{
    // Token index -1 yields the text between separators; a single space stays inside a column, so
    // a name with spaces remains one cell.
    std::vector<std::string> columns;
    std::regex separator ("  +");
    for (std::sregex_token_iterator it (line.begin(), line.end(), separator, -1), end; it != end; ++it)
        columns.push_back (*it);
    return columns;
}

// std::stod throws if the text does not start with a number. Trailing text after a number is
// caught by comparing the characters used with the length, and counts as a test failure.
double number (const std::string& text)
{
    std::size_t used = 0;
    const auto value = std::stod (text, &used);
    EXPECT_EQ (used, text.size()) << text;
    return value;
}

// An amplitude of 0 gives minus infinity.
double decibels (float amplitude)
{
    return 20.0 * std::log10 (static_cast<double> (amplitude));
}

// The numbers after a row label in the summary, such as "output  -1.6  -0.1  -22.0  -21.9".
std::vector<double> summaryRow (const std::string& summary, const std::string& label)
{
    for (const auto& line : ToolProcess::lines (summary))
    {
        std::istringstream in (line);
        std::string first;
        in >> first;
        if (first != label)
            continue;

        // The level rows hold only numbers; the description rows with the same label do not.
        std::vector<double> values;
        // Reading stops at the first word that is not a number, and eof then tells whether the
        // whole line was numbers. "output  -1.6  -0.1  -22.0  -21.9" gives four values, while a
        // line with a word after the label gives none and is passed over.
        for (double value = 0.0; in >> value;)
            values.push_back (value);
        if (in.eof() && ! values.empty())
            return values;
    }
    // An empty result when no numeric row has the label; the callers' size checks then fail with
    // the summary shown.
    return {};
}
} // namespace

TEST (ListParams, PrintsEveryParameterOfTheTableInOrder)
{
    const auto result = ToolProcess::run ({ "--list-params" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_EQ (result.err, "");

    const auto lines = ToolProcess::lines (result.out);
    const auto table = createParameterTable();
    // One header row, then one row per table entry in table order.
    ASSERT_EQ (lines.size(), table.size() + 1) << result.out;
    EXPECT_EQ (columnsOf (lines[0]), (std::vector<std::string>{ "id", "name", "range", "step", "default", "unit" }));

    for (size_t row = 0; row < table.size(); ++row)
    {
        const auto& data = table[row];
        SCOPED_TRACE (data.id);
        const auto columns = columnsOf (lines[row + 1]);
        // The unit column is left out when the parameter has no label, which gives five columns
        // instead of six.
        ASSERT_EQ (columns.size(), data.label.isEmpty() ? 5u : 6u) << lines[row + 1];

        EXPECT_EQ (columns[0], data.id.toStdString());
        EXPECT_EQ (columns[1], data.name.toStdString());
        // Printed numbers are rounded text, so the step and the numeric cells are compared within
        // 1e-6.
        EXPECT_NEAR (number (columns[3]), data.range.interval, 1.0e-6);
        EXPECT_EQ (columns.size() == 6 ? columns[5] : "", data.label.toStdString());

        // A parameter with valueToText is checked as a switch. Its range must be printed as the
        // words for its start and end joined by " or ", and its default as a word.
        if (data.valueToText != nullptr)
        {
            // A switch: its words, from off to on, and its default as a word.
            EXPECT_EQ (
                columns[2],
                (data.valueToText (data.range.start) + " or " + data.valueToText (data.range.end)).toStdString());
            EXPECT_EQ (columns[4], data.valueToText (data.defaultValue).toStdString());
        }
        else
        {
            // A numeric range is printed as "start to end"; substr (to + 4) skips the four
            // characters of " to ".
            const auto to = columns[2].find (" to ");
            ASSERT_NE (to, std::string::npos) << columns[2];
            EXPECT_NEAR (number (columns[2].substr (0, to)), data.range.start, 1.0e-6);
            EXPECT_NEAR (number (columns[2].substr (to + 4)), data.range.end, 1.0e-6);
            EXPECT_NEAR (number (columns[4]), data.defaultValue, 1.0e-6);
        }
    }
}

TEST (Help, NamesEveryOptionAndExitsCleanly)
{
    for (const auto* asked : { "--help", "-h" })
    {
        const auto result = ToolProcess::run ({ asked });
        EXPECT_EQ (result.exitCode, 0);
        // rfind from position 0 only matches at the start, so the output must begin with the usage
        // line.
        EXPECT_EQ (result.out.rfind ("Usage: dravlen2lite-render", 0), 0u);

        for (const auto* option : { "--set", "--preset", "--block", "--float", "--demo", "--write-input", "--plot",
                                    "--quiet", "--list-params", "--json", "-o FOLDER", "-j N" })
            EXPECT_NE (result.out.find (option), std::string::npos) << option;
    }
}

class DemoRender : public ::testing::Test
{
protected:
    TemporaryFolder folder;
};

TEST_F (DemoRender, WritesTheRenderThePlotAndTheSignal)
{
    const auto result = ToolProcess::run ({ "--demo", "--plot", folder.path ("plot.png"), "--write-input",
                                            folder.path ("demo-in.wav"), folder.path ("demo.wav") });
    // None of these runs asks for a terminal, so stderr must stay empty.
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_EQ (result.err, ""); // no progress bar without a terminal
    EXPECT_EQ (namesIn (folder.get()), (std::vector<std::string>{ "demo-in.wav", "demo.wav", "plot.png" }));

    const auto render = readAudio (folder / "demo.wav");
    const auto signal = readAudio (folder / "demo-in.wav");
    // Both the render and the generated input must be stereo, 44.1 kHz, 24-bit and 8 to 10 seconds
    // long.
    for (const auto* audio : { &render, &signal })
    {
        EXPECT_EQ (audio->samples.getNumChannels(), 2);
        EXPECT_EQ (audio->sampleRate, 44100.0);
        EXPECT_EQ (audio->bitsPerSample, 24);
        const auto seconds = audio->samples.getNumSamples() / audio->sampleRate;
        EXPECT_GE (seconds, 8.0);
        EXPECT_LE (seconds, 10.0);
    }

    const auto plot = juce::ImageFileFormat::loadFrom (folder / "plot.png");
    ASSERT_TRUE (plot.isValid());
    EXPECT_EQ (plot.getWidth(), 1200);
    EXPECT_EQ (plot.getHeight(), 700);

    // The output's level and short-term loudness curves run through their lanes, left of the legends.
    for (const auto& [lane, top, bottom] : { std::tuple ("level", 340, 455), std::tuple ("loudness", 480, 590) })
    {
        // Counts the bluish pixels, with blue above 180 and red below 120, from x 80 to 850 in
        // each lane; more than 300 means a curve is drawn there.
        int outputCurvePixels = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 80; x < 850; ++x)
            {
                const auto pixel = plot.getPixelAt (x, y);
                outputCurvePixels += pixel.getBlue() > 180 && pixel.getRed() < 120 ? 1 : 0;
            }
        EXPECT_GT (outputCurvePixels, 300) << lane;
    }

    // The summary's levels are the files' levels.
    const auto inputRow = summaryRow (result.out, "input");
    // In each row the first two numbers are the channels' peaks in dB, and in the output row the
    // next two are the channels' RMS levels. The 0.06 dB tolerance allows for the printed
    // rounding.
    const auto outputRow = summaryRow (result.out, "output");
    ASSERT_EQ (inputRow.size(), 4u) << result.out;
    ASSERT_EQ (outputRow.size(), 4u) << result.out;
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_NEAR (inputRow[(size_t)channel],
                     decibels (signal.samples.getMagnitude (channel, 0, signal.samples.getNumSamples())), 0.06);
        EXPECT_NEAR (outputRow[(size_t)channel],
                     decibels (render.samples.getMagnitude (channel, 0, render.samples.getNumSamples())), 0.06);
        EXPECT_NEAR (outputRow[2 + (size_t)channel],
                     decibels (render.samples.getRMSLevel (channel, 0, render.samples.getNumSamples())), 0.06);
    }
    // The demo signal lasts 9 s; the dot is escaped so that it matches only a literal point.
    EXPECT_TRUE (std::regex_search (result.out, std::regex ("rendered 9\\.00 s in [0-9.]+ s: [0-9.]+x real time")))
        << result.out;
}

TEST_F (DemoRender, IsTheSameEveryTime)
{
    for (const auto* name : { "first.wav", "second.wav" })
        ASSERT_EQ (ToolProcess::run ({ "--demo", "--quiet", folder.path (name) }).exitCode, 0);

    // The two files must be byte for byte the same, so nothing that changes between runs may reach
    // the file.
    EXPECT_EQ (contentsOf (folder / "first.wav"), contentsOf (folder / "second.wav"));
}

// The bar appears only on a terminal, for a signal longer than a few seconds, and not with --quiet;
// it is wiped when the render ends.
struct ProgressCase
{
    std::string name;
    bool demo;
    bool quiet;
    bool barExpected;
};

class Progress : public ::testing::TestWithParam<ProgressCase>
{
protected:
    TemporaryFolder folder;
};

TEST_P (Progress, ShowsOnATerminalForLongRendersOnly)
{
    const auto& progress = GetParam();
    std::vector<std::string> arguments;
    if (progress.demo)
        arguments.push_back ("--demo");
    else
    {
        writeAudio (folder / "short.wav", testSignal (2, 44100.0, 1.0), 44100.0, 16);
        arguments.push_back (folder.path ("short.wav"));
    }
    if (progress.quiet)
        arguments.push_back ("--quiet");
    arguments.push_back (folder.path ("out.wav"));

    // true is passed only here, and the bar cases depend on it to see a terminal.
    const auto result = ToolProcess::run (arguments, true);
    ASSERT_EQ (result.exitCode, 0) << result.err;
    // stdout is empty exactly when --quiet was given.
    EXPECT_EQ (result.out.empty(), progress.quiet);

    if (progress.barExpected)
    {
        EXPECT_NE (result.err.find ("\rrendering ["), std::string::npos) << result.err;
        EXPECT_NE (result.err.find ("] 100%"), std::string::npos) << result.err;
        // The last byte must be a carriage return, so the bar's line was cleared before the tool
        // exited.
        EXPECT_EQ (result.err.back(), '\r'); // wiped: the cursor is back at the start of a blank line
    }
    else
    {
        EXPECT_EQ (result.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, Progress,
                          ::testing::Values (ProgressCase{ "LongRender", true, false, true },
                                             ProgressCase{ "LongButQuiet", true, true, false },
                                             ProgressCase{ "ShortRender", false, false, false }),
                          [] (const ::testing::TestParamInfo<ProgressCase>& tested) { return tested.param.name; });

TEST (Settings, AValueBetweenStepsIsNotedAndStoredAtTheNearestStep)
{
    TemporaryFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, 44100.0, 0.2), 44100.0, 16);

    const auto& amount = parameterData (ParameterIds::transients);
    // Worked values: the transients' steps of 25 from 0 make this 60, with 50 expected as the
    // stored value, the same pair NotesOnlyRealChanges checks.
    const auto between = amount.range.start + amount.range.interval * 2.4f; // nearer the second step
    const auto nearest = amount.range.start + amount.range.interval * 2.0f;
    std::ostringstream typed, stored;
    typed << between;
    stored << nearest;

    const auto result = ToolProcess::run ({ "--set", std::string (ParameterIds::transients) + "=" + typed.str(),
                                            folder.path ("in.wav"), folder.path ("out.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_NE (result.err.find ("note: " + std::string (ParameterIds::transients) + "=" + typed.str() + " is stored as "
                                + stored.str()),
               std::string::npos)
        << result.err;
    // The stored value must be followed by whitespace, so "=50" cannot match as the start of a
    // longer number.
    EXPECT_TRUE (std::regex_search (result.out,
                                    std::regex (std::string (ParameterIds::transients) + "=" + stored.str() + "\\s")))
        << result.out;
}

// An integer file cannot hold what the processor puts beyond full scale; a float file can.
TEST (Settings, ClippingIntoAnIntegerFileIsNoted)
{
    TemporaryFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, 44100.0, 0.5), 44100.0, 16);
    // A gain of 12 on the test signal drives some samples past full scale.
    const auto loud = std::string (ParameterIds::gain) + "=12";

    for (const auto floatOutput : { false, true })
    {
        SCOPED_TRACE (floatOutput ? "float" : "16-bit");
        std::vector<std::string> arguments{ "--set", loud, folder.path ("in.wav"), folder.path ("out.wav") };
        if (floatOutput)
            arguments.push_back ("--float");

        const auto result = ToolProcess::run (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.err;
        const auto noted = std::regex_search (
            result.out,
            std::regex ("note: [0-9]+ output samples lie beyond full scale and are clipped in the 16-bit WAV file"));
        // The note names the 16-bit WAV output and must appear only when the output is an integer
        // file.
        EXPECT_EQ (noted, ! floatOutput) << result.out;
        const auto output = readAudio (folder / "out.wav").samples;
        // Only the float file may keep samples above 1.
        EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()) > 1.0f, floatOutput);
    }
}

// A note appears only where the stored value really differs from the typed one, and shows the
// value as the parameter holds it.
TEST (Settings, NotesOnlyRealChanges)
{
    TemporaryFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, 44100.0, 0.2), 44100.0, 16);
    const std::string gain = ParameterIds::gain, transients = ParameterIds::transients;

    // 3.3 and 0.1 lie on the gain's 0.1 steps, so they get no note. 3.33 is stored as 3.3 and 60
    // as 50. When 60 is followed by 75, only the last --set counts, and 75 is on a step, so no
    // note is printed.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        { { gain + "=3.3" }, "" },
        { { gain + "=0.1" }, "" },
        { { gain + "=3.33" }, gain + "=3.33 is stored as 3.3 (steps of 0.1)" },
        { { transients + "=60" }, transients + "=60 is stored as 50 (steps of 25)" },
        { { transients + "=60", transients + "=75" }, "" },
    };

    for (const auto& [settings, note] : cases)
    {
        SCOPED_TRACE (settings.back());
        std::vector<std::string> arguments;
        for (const auto& setting : settings)
            arguments.insert (arguments.end(), { "--set", setting });
        arguments.insert (arguments.end(), { folder.path ("in.wav"), folder.path ("out.wav") });

        const auto result = ToolProcess::run (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.err;
        EXPECT_EQ (result.err, note.empty() ? "" : "dravlen2lite-render: note: " + note + "\n");
        // The printed values must carry no float noise, such as a long run of 0s or 9s.
        EXPECT_EQ (result.out.find ("00001"), std::string::npos) << result.out;
        EXPECT_EQ (result.out.find ("99999"), std::string::npos) << result.out;
    }
}

// NaN and infinite input samples are rendered as silence and counted; the levels are those of the
// finite samples.
TEST (Settings, NonFiniteInputIsCountedAndLevelsStayFinite)
{
    TemporaryFolder folder;
    // A fixed seed makes the noise the same on every run.
    juce::Random random (7);
    juce::AudioBuffer<float> noise (2, 44100);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (channel, i, 0.5477f * (2.0f * random.nextFloat() - 1.0f)); // -10 dBFS RMS
    // The reference RMS is taken on channel 0 before the non-finite samples go in. Noise of
    // amplitude 0.5477 has an RMS of 0.5477 divided by the square root of 3, about 0.316, which is
    // -10 dBFS.
    const auto finiteRms = noise.getRMSLevel (0, 0, noise.getNumSamples());
    noise.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    noise.setSample (1, 2000, std::numeric_limits<float>::infinity());
    noise.setSample (0, 30000, -std::numeric_limits<float>::infinity());
    writeAudio (folder / "in.wav", noise, 44100.0, 32);

    const auto result = ToolProcess::run ({ folder.path ("in.wav"), folder.path ("out.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_NE (result.out.find ("note: 3 input samples were not numbers (NaN or infinity)"), std::string::npos)
        << result.out;
    // No level in the summary may be printed as minus infinity.
    EXPECT_EQ (result.out.find ("-inf"), std::string::npos) << result.out;
    const auto inputRow = summaryRow (result.out, "input");
    ASSERT_EQ (inputRow.size(), 4u) << result.out;
    // Index 2 is channel 0's RMS. The 0.1 dB tolerance allows for the few samples the tool treats
    // as silence.
    EXPECT_NEAR (inputRow[2], decibels (finiteRms), 0.1);
    const auto output = readAudio (folder / "out.wav").samples;
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_TRUE (std::isfinite (output.getRMSLevel (channel, 0, output.getNumSamples())));
}
