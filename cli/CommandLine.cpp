/*
 * Parses the tool's argument list into a RenderRequest and formats its parameter listings, error
 * lines and help text. ParameterSettings turns one "--set ID=VALUE" into a Setting checked against
 * the parameter table, and lists the table or the current values. CommandLine::parse walks the
 * arguments once, sorting them into flags, options with values, answer options that end parsing at
 * once, and positionals. It then checks combinations and assigns the positionals for the single,
 * demo or batch form. Each problem is returned as one failure message rather than thrown.
 */
#include "cli/CommandLine.h"

#include "audiofile/NativePaths.h"
#include "core/NumberText.h"
#include "core/ParameterTable.h"
#include "demo/DemoSignal.h"
#include "plot/RenderPlot.h"
#include "presets/PresetLocation.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace ParameterSettings
{
using namespace ParameterText;

namespace
{
// The ids are listed in table order, comma-separated, for the unknown-id message.
juce::String validIds (const Table& table)
{
    juce::StringArray ids;
    for (const auto& data : table)
        ids.add (data.id);
    return ids.joinIntoString (", ");
}

// The unit gets a leading space, so an empty label adds nothing to the message.
juce::String unitSuffix (const ParameterManager::ParamData& data)
{
    return data.label.isEmpty() ? juce::String() : " " + data.label;
}

// A word the parameter's own conversions read and write back unchanged.
std::optional<float> readSwitchWord (const ParameterManager::ParamData& data, const juce::String& text)
{
    // A word is accepted only if converting it to a value and back gives exactly the same text. A
    // word the parameter does not produce, such as "1", falls through to the number path.
    const auto value = data.textToValue (text);
    if (data.valueToText (value) != text)
        return std::nullopt;
    return value;
}

Outcome<Setting> parseValue (const ParameterManager::ParamData& data, const juce::String& text)
{
    // Every failure repeats the assignment and appends the parameter's full range and unit, so the
    // message shows what is accepted.
    const auto failure = [&] (const juce::String& problem)
    {
        return Outcome<Setting>::failure (data.id + "=" + text + " " + problem + "; " + data.id + " takes "
                                          + describeRange (data) + unitSuffix (data));
    };

    // A switch tries the word first, so "on" or "off" never reaches the number check.
    if (isSwitch (data))
        if (const auto word = readSwitchWord (data, text))
            return Setting{ data.id, *word };

    const auto number = exactNumber (text.toStdString());

    if (! number.has_value())
        return failure (isSwitch (data) ? "is not a switch position" : "is not a number");

    // The range is inclusive at both ends. An in-range value is not snapped to the parameter's
    // step here.
    if (*number < data.range.start || *number > data.range.end)
        return failure ("is out of range");

    return Setting{ data.id, static_cast<float> (*number) };
}
} // namespace

Outcome<Setting> parse (const juce::String& assignment, const Table& table)
{
    // Without '=' there is no id/value split, so this is rejected before any table lookup.
    if (! assignment.containsChar ('='))
        return Outcome<Setting>::failure ("--set expects ID=VALUE, got \"" + assignment + "\"");

    // The split is at the first '=', so any later '=' becomes part of the value text.
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
    const auto valueText = assignment.fromFirstOccurrenceOf ("=", false, false);
    // An unknown id fails with the full list of valid ids.
    const auto* data = find (table, id);

    if (data == nullptr)
        return Outcome<Setting>::failure ("unknown parameter id \"" + id + "\"; valid ids: " + validIds (table));

    return parseValue (*data, valueText);
}

juce::StringArray describeCurrent (const Table& table, const ParameterManager& parameters)
{
    // Values are read raw from the manager and formatted through the parameter's own text, one
    // ID=VALUE per table entry.
    juce::StringArray settings;
    for (const auto& data : table)
        settings.add (data.id + "=" + formatValue (data, parameters.getRawValue (data.id)));
    return settings;
}

juce::String describeTable (const Table& table)
{
    // The header row is added first, so it also counts toward the column widths.
    std::vector<juce::StringArray> rows{ { "id", "name", "range", "step", "default", "unit" } };

    for (const auto& data : table)
        rows.push_back ({ data.id, data.name, describeRange (data), formatNumber (data.range.interval),
                          formatValue (data, data.defaultValue), data.label });

    // Each column is as wide as its longest cell, header included. Two spaces are added when
    // padding.
    std::vector<int> widths (rows.front().size(), 0);
    for (const auto& row : rows)
        for (int column = 0; column < row.size(); ++column)
            widths[(size_t)column] = std::max (widths[(size_t)column], row[column].length());

    juce::String text;
    for (const auto& row : rows)
    {
        juce::String line;
        for (int column = 0; column < row.size(); ++column)
            line << row[column].paddedRight (' ', widths[(size_t)column] + 2);
        // trimEnd drops the padding after the last column, so lines carry no trailing spaces.
        text << line.trimEnd() << "\n";
    }
    return text;
}
} // namespace ParameterSettings

namespace CommandLine
{
namespace
{
// Flags take no value. Value options take one, either after '=' or as the next argument. Answer
// options stop parsing and ask for help or the parameter list.
const juce::StringArray flagOptions{ "--demo", "--float", "--quiet", "-q", "--json" };
const juce::StringArray valueOptions{ "--set",           "--preset", "--block",  "--plot",
                                      "--write-input",   "--bits",   "--dither", "--loudness",
                                      "--true-peak-max", "-o",       "-j" };
const juce::StringArray answerOptions{ "--help", "-h", "--list-params" };

// The digit check rejects signs, decimals and exponents before exactNumber runs. For example, "+4"
// and "2.0" fail, while "4" passes if highest is at least 4.
std::optional<int> readWholeNumber (const juce::String& text, int highest)
{
    const auto number = text.containsOnly ("0123456789") ? exactNumber (text.toStdString()) : std::nullopt;
    if (! number.has_value() || *number < 1 || *number > highest)
        return std::nullopt;
    return static_cast<int> (*number);
}

// Sets target to the option's value, a whole number from 1 to highest; otherwise answers why not.
juce::String readWholeNumberInto (int& target, const juce::String& option, const juce::String& value, int highest,
                                  const char* whatItIs)
{
    // On failure, target keeps its earlier value and the caller gets the message to report.
    const auto number = readWholeNumber (value, highest);

    if (! number.has_value())
        return option + " " + value + " is not " + whatItIs + "; it takes a whole number from 1 to "
               + juce::String (highest);

    target = *number;
    return {};
}

// Only flagOptions reach this, so the final else covers both --quiet and -q.
void applyFlag (RenderRequest& request, const juce::String& option)
{
    if (option == "--demo")
        request.useDemo = true;
    else if (option == "--float")
        request.floatOutput = true;
    else if (option == "--json")
        request.json = true;
    else
        request.quiet = true;
}

// Answers what is wrong with the value, or nothing.
juce::String applyValue (RenderRequest& request, const juce::String& option, const juce::String& value,
                         const ParameterSettings::Table& table)
{
    // --set is repeatable. Settings are appended in argument order, so a later one for the same id
    // is applied after an earlier one.
    if (option == "--set")
    {
        const auto setting = ParameterSettings::parse (value, table);
        if (! setting.succeeded())
            return setting.getError();
        request.settings.push_back (*setting);
        return {};
    }

    // The upper bounds come from RenderRequest, so the check and the help text share one limit.
    if (option == "--block")
        return readWholeNumberInto (request.blockSize, option, value, RenderRequest::maxBlockSize, "a block size");

    if (option == "-j")
        return readWholeNumberInto (request.jobs, option, value, RenderRequest::maxJobs, "a number of workers");

    if (option == "--bits")
    {
        // The value must match one of the four strings exactly, so "016" or "24.0" are refused.
        if (! juce::StringArray{ "8", "16", "24", "32" }.contains (value))
            return "--bits " + value + " is not an integer sample depth; it takes 8, 16, 24 or 32";
        request.outputBits = value.getIntValue();
        return {};
    }

    // --loudness takes -60 to 0 and --true-peak-max takes -30 to 0, inclusive. The conditional
    // picks which field receives the number.
    if (option == "--loudness" || option == "--true-peak-max")
    {
        const auto number = exactNumber (value.toStdString());
        const auto [lowest, highest] = option == "--loudness" ? std::pair{ -60.0, 0.0 } : std::pair{ -30.0, 0.0 };
        if (! number.has_value() || *number < lowest || *number > highest)
            return option + " " + value + " is not a level it takes; it takes a number from " + juce::String (lowest, 0)
                   + " to " + juce::String (highest, 0) + (option == "--loudness" ? " (LUFS)" : " (dBTP)");
        (option == "--loudness" ? request.loudnessTarget : request.truePeakCeiling) = *number;
        return {};
    }

    // Only the exact words are accepted, and the request stores whether dither is on.
    if (option == "--dither")
    {
        if (value != "tpdf" && value != "none")
            return "--dither " + value + " is not a kind of dither; it takes tpdf or none";
        request.dither = value == "tpdf";
        return {};
    }

    // The options with fixed word sets are handled above, so this empty check only concerns -o,
    // --preset, --plot and --write-input.
    if (value.isEmpty())
        return option + (option == "-o" ? " needs a folder" : " needs a file name");

    if (option == "-o")
    {
        request.outputFolder = value;
        return {};
    }

    // The only option left here is --write-input, so it takes the final else.
    if (option == "--preset")
        request.presetPath = value;
    else if (option == "--plot")
        request.plotPath = value;
    else
        request.demoCopyPath = value;
    return {};
}

// Batch mode refuses the single-render extras and needs at least one input. Every positional
// becomes an input path.
juce::String checkBatch (RenderRequest& request, const juce::StringArray& positionals)
{
    if (request.useDemo)
        return "-o renders input files into a folder; --demo renders the built-in signal to one OUTPUT";
    if (request.plotPath.isNotEmpty() || request.demoCopyPath.isNotEmpty())
        return "--plot and --write-input belong to a single render, not to -o";
    if (positionals.isEmpty())
        return "missing INPUT files for -o; see --help";

    // Every positional is taken as an input, since batch mode has no OUTPUT positional.
    for (const auto& path : positionals)
        request.inputPaths.push_back (path);
    return {};
}

// The checks run in this order: the float/bits clash, then batch mode, then -j without -o, then
// the demo and single forms.
juce::String checkPositionals (RenderRequest& request, const juce::StringArray& positionals)
{
    // outputBits above 0 means --bits was given, since applyValue only ever stores 8, 16, 24 or
    // 32.
    if (request.floatOutput && request.outputBits > 0)
        return "--float and --bits both choose the output's samples; give one of them";
    if (request.outputFolder.isNotEmpty())
        return checkBatch (request, positionals);
    // -j is only checked here, after batch mode has returned, so it is an error only without -o.
    if (request.jobs > 0)
        return "-j sets the workers of a batch and needs -o";

    // With --demo, the one positional is OUTPUT. With two positionals, the first is named as the
    // unwanted INPUT.
    if (request.useDemo)
    {
        if (positionals.size() > 1)
            return "--demo renders the built-in signal and takes only OUTPUT, but INPUT \"" + positionals[0]
                   + "\" was given too";
        if (positionals.isEmpty())
            return "missing OUTPUT; see --help";
        request.outputPath = positionals[0];
        return {};
    }

    // The count checks run before the --write-input check, so a wrong count is reported first.
    if (positionals.size() > 2)
        return "unexpected argument \"" + positionals[2] + "\"; give only INPUT and OUTPUT";
    if (positionals.isEmpty())
        return "missing INPUT and OUTPUT; see --help";
    if (positionals.size() == 1)
        return "missing OUTPUT; see --help";
    if (request.demoCopyPath.isNotEmpty())
        return "--write-input saves the demo signal and needs --demo";

    // The single-render form is INPUT then OUTPUT, in that order.
    request.inputPath = positionals[0];
    request.outputPath = positionals[1];
    return {};
}
} // namespace

Outcome<RenderRequest> parse (const juce::StringArray& arguments, const ParameterSettings::Table& table)
{
    // Each failure returns at once, so only the first problem is reported.
    const auto fail = [] (const juce::String& message) { return Outcome<RenderRequest>::failure (message); };
    RenderRequest request;
    juce::StringArray positionals, optionsSeen;
    // After "--" every argument is positional, even one starting with '-', such as a file named
    // "-x.wav".
    bool optionsEnded = false;

    for (int index = 0; index < arguments.size(); ++index)
    {
        const auto& argument = arguments[index];

        // A lone "-" counts as a positional, not as an option.
        if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
        {
            positionals.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        // "--name=value" or "--name value".
        const auto option = argument.upToFirstOccurrenceOf ("=", false, false);
        // An inline value may be empty, as in "--preset=". applyValue then reports the missing
        // file name.
        const auto hasInlineValue = argument.containsChar ('=');

        // Only the part before '=' is matched, so "--blocks=8" fails as the unknown option
        // "--blocks".
        if (! flagOptions.contains (option) && ! valueOptions.contains (option) && ! answerOptions.contains (option))
            return fail ("unknown option \"" + option + "\"; see --help");
        // A flag or answer option given with '=' is refused rather than having the value ignored.
        if (hasInlineValue && ! valueOptions.contains (option))
            return fail (option + " takes no value");

        // An answer option returns at once without the positional checks. Arguments after it are
        // not read, but errors before it have already been reported.
        if (answerOptions.contains (option))
        {
            request.action =
                option == "--list-params" ? RenderRequest::Action::listParameters : RenderRequest::Action::showHelp;
            return request;
        }

        // Every option other than --set may appear once. "--bits 16 --bits 24" is refused rather
        // than letting the last one win.
        if (option != "--set" && optionsSeen.contains (option))
            return fail (option + " given more than once");
        optionsSeen.add (option);

        if (flagOptions.contains (option))
        {
            applyFlag (request, option);
            continue;
        }

        // A value option as the last argument has nothing to take.
        if (! hasInlineValue && index + 1 >= arguments.size())
            return fail (option + " needs a value");

        // The next argument is taken whatever it looks like. For example, "--loudness -14" reads
        // -14 as the value, not as an option.
        const auto value = hasInlineValue ? argument.fromFirstOccurrenceOf ("=", false, false) : arguments[++index];
        if (const auto problem = applyValue (request, option, value, table); problem.isNotEmpty())
            return fail (problem);
    }

    // The positional checks run only after every option is applied, since they depend on --demo,
    // -o and -j wherever those appeared.
    if (const auto problem = checkPositionals (request, positionals); problem.isNotEmpty())
        return fail (problem);

    return request;
}

// Every error line has the tool name and "error:" prefix, with the message passed through
// NativePaths::visible.
juce::String errorLine (const juce::String& message)
{
    return juce::String (toolName) + ": error: " + NativePaths::visible (message);
}

// Any brace name added to the text needs a matching replace below, or it prints literally.
juce::String helpText()
{
    // Written as it reads; the names in braces are filled in from the constants they stand for.
    const juce::String text = R"(Usage: {tool} [options] INPUT OUTPUT
       {tool} --demo [options] OUTPUT
       {tool} [options] -o FOLDER INPUT...

Runs audio through the Dravlen 2 Lite processor, block by block, exactly as a host would.
INPUT is a WAV, RF64, AIFF or FLAC file, or another file libsndfile reads: Wave64, RIFX,
A-law or u-law WAV and AIFF-C, CAF, Ogg Vorbis, Opus, MP3 and more. OUTPUT is WAV, AIFF or
FLAC, as its suffix says (.wav, .aif/.aiff, .flac). Mono or stereo input; the output has the
input's channels, rate and, unless --bits or --float says otherwise, bit depth (24 bits for
a lossy input such as MP3). The output is written in full to a hidden file beside it and only
then moved into place, so a failed render leaves an existing OUTPUT untouched.

Options:
  --set ID=VALUE       set a parameter in real units; repeatable, a later one wins.
                       Switches take on or off (or 1 or 0). See --list-params.
  --preset FILE        load a preset file (.{presetSuffix}) first; --set then overrides it
  --block N            block size handed to the processor (default {defaultBlock}, 1 to {maxBlock})
  --float              write 32-bit floating-point samples (WAV output only)
  --bits N             write N-bit integer samples: 8, 16, 24 or 32 (32: WAV and AIFF only)
  --loudness LUFS      set the output gain so the output's integrated loudness is LUFS
  --true-peak-max DBTP keep the output's true peak at or under DBTP (lowering the gain only);
                       with --loudness too, the lower of the two gains wins. Each file is
                       measured in a first pass and written in a second
  --dither KIND        tpdf (the default) or none: TPDF dither where 16 or fewer bits are
                       written and a sample does not fall on the integers already
  --demo               render the built-in demo signal instead of INPUT
                       ({demoSeconds} s of drums, bass and pad, stereo, {demoRate} Hz, {demoBits}-bit)
  --write-input FILE   with --demo: save the demo signal itself too
  --plot FILE.png      draw input against output ({plotWidth} x {plotHeight} PNG): waveforms, level
                       in dB and short-term loudness over time, and the settings used
  -o FOLDER            render every INPUT into FOLDER under its own name and format (as .wav
                       where OUTPUT's formats hold no such file, e.g. MP3), with the same
                       settings; a bad file is reported and skipped, the others go on
  -j N                 with -o: render N files at a time (default: one per processor core)
  --json               print the summary as one JSON object on standard output instead:
                       input, output, settings, levels, loudness, timing and notes
  --quiet, -q          print nothing but errors
  --list-params        print the parameters: id, name, range, step, default, unit
  --help, -h           print this help

Exit status: {rendered} rendered, {fileProblem} a file could not be read or written, {badArguments} bad arguments.

Examples:
  {tool} --demo --set {transients}=75 --set {gain}=-3.5 --plot demo.png demo.wav
  {tool} --set {gain}=-2 -j 4 -o rendered/ takes/*.wav
)";

    // Every placeholder is replaced from the constant it names, so the help text stays in step
    // when those constants change.
    return text.replace ("{tool}", toolName)
        .replace ("{presetSuffix}", PresetLocation::suffix)
        .replace ("{defaultBlock}", juce::String (RenderRequest::defaultBlockSize))
        .replace ("{maxBlock}", juce::String (RenderRequest::maxBlockSize))
        .replace ("{demoSeconds}", juce::String (DemoSignal::lengthSeconds))
        .replace ("{demoRate}", juce::String (DemoSignal::sampleRate))
        .replace ("{demoBits}", juce::String (DemoSignal::bitsPerSample))
        .replace ("{plotWidth}", juce::String (RenderPlot::width))
        .replace ("{plotHeight}", juce::String (RenderPlot::height))
        .replace ("{rendered}", juce::String (rendered))
        .replace ("{fileProblem}", juce::String (fileProblem))
        .replace ("{badArguments}", juce::String (badArguments))
        .replace ("{transients}", ParameterIds::transients)
        .replace ("{gain}", ParameterIds::gain);
}
} // namespace CommandLine
