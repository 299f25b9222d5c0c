/*
 * Draws the terminal progress bar and turns a render's facts into the printed summary and its JSON
 * object. The bar writes only when its whole percent changes, and is wiped on finish or
 * destruction. format stacks fixed-width lines built by small text helpers. toJson builds nested
 * objects from the same facts, where silence becomes null instead of the text's -inf.
 */
#include "cli/Report.h"

#include <cmath>
#include <unistd.h>

namespace
{
// Cells between the brackets; line fills int(fraction * 40) of them with '#'.
constexpr int barWidth = 40;
} // namespace

ProgressBar::ProgressBar (std::ostream& outputStream, bool shouldDraw, juce::int64 total)
    : stream (outputStream)
    , enabled (shouldDraw)
    , totalSamples (std::max<juce::int64> (1, total))
{
}

bool ProgressBar::shouldShow (bool quiet, double signalSeconds)
{
    // The terminal test looks at file descriptor 2 itself, not at the stream the bar is given, so
    // output piped or sent to a file gets no bar.
    return ! quiet && signalSeconds > minimumSeconds && isatty (STDERR_FILENO) == 1;
}

void ProgressBar::update (juce::int64 samplesDone)
{
    if (! enabled)
        return;

    const auto fraction = static_cast<double> (samplesDone) / static_cast<double> (totalSamples);
    // Truncated: 999 of 1000 samples shows 99%, so 100% appears only once every sample is done.
    const auto percent = static_cast<int> (fraction * 100.0);

    // Redraw only when the shown number moves: a terminal is slow next to the processor.
    if (percent == lastPercent)
        return;

    lastPercent = percent;
    stream << "\rrendering " << line (fraction) << std::flush;
}

void ProgressBar::finish()
{
    // Only a drawn bar is wiped. The full line is 47 characters, so 57 spaces cover "rendering "
    // and the bar, and the final carriage return leaves the cursor at the start.
    if (enabled && lastPercent >= 0)
        stream << "\r" << juce::String::repeatedString (" ", 10 + line (1.0).length()) << "\r" << std::flush;
    // A second finish, such as the destructor's after an explicit call, then writes nothing.
    lastPercent = -1;
}

juce::String ProgressBar::line (double fraction)
{
    const auto clamped = juce::jlimit (0.0, 1.0, fraction);
    // Fraction 0.5 fills 20 cells with '#' and 20 with '.', and the percent is padded to three
    // characters so the line keeps its width.
    const auto filled = static_cast<int> (clamped * barWidth);
    const auto percent = static_cast<int> (clamped * 100.0);

    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (".", barWidth - filled)
           + "] " + juce::String (percent).paddedLeft (' ', 3) + "%";
}

namespace RenderSummary
{
namespace
{
constexpr int labelWidth = 10;
constexpr int numberWidth = 9;

juce::String channelNames (int numChannels)
{
    return numChannels == 1 ? "mono" : numChannels == 2 ? "stereo" : juce::String (numChannels) + " channels";
}

juce::StringArray columnTitles (int numChannels)
{
    // Mono has one peak and one RMS column. Otherwise the titles are peak L, peak R, RMS L, RMS R,
    // the order levelRow writes cells in for two channels.
    if (numChannels == 1)
        return { "peak", "RMS" };

    juce::StringArray titles;
    for (const auto* measure : { "peak", "RMS" })
        for (const auto* side : { "L", "R" })
            titles.add (juce::String (measure) + " " + side);
    return titles;
}

juce::String row (const juce::String& label, const juce::StringArray& cells)
{
    // A 10-character label column, then each cell right-aligned in 9, so numbers sit under their
    // titles.
    juce::String text = label.paddedRight (' ', labelWidth);
    for (const auto& cell : cells)
        text << cell.paddedLeft (' ', numberWidth);
    return text + "\n";
}

juce::String labelled (const juce::String& label, const juce::String& value)
{
    return label.paddedRight (' ', labelWidth) + value + "\n";
}

// Words joined by spaces, broken into lines that fit a terminal, each after the label column.
juce::String wrapped (const juce::StringArray& words)
{
    constexpr int lineWidth = 80 - labelWidth;
    juce::String text, line;

    for (const auto& word : words)
    {
        // A word breaks the line only when it would pass 70 characters and the line already holds
        // something. For example, 65 characters plus a 5-letter word is 71, so the word starts a
        // new line; a single word longer than 70 stays whole.
        if (line.isNotEmpty() && line.length() + 1 + word.length() > lineWidth)
        {
            // Continuation lines are indented by the label width to line up under the first.
            text << line << "\n" << juce::String::repeatedString (" ", labelWidth);
            line.clear();
        }
        line << (line.isEmpty() ? "" : " ") << word;
    }

    // The last line has no newline; labelled adds it.
    return text + line;
}

juce::String levelRow (const juce::String& label, const SignalLevels& levels)
{
    juce::StringArray cells;
    // All peaks first, then all RMS values, each in channel order, matching the titles.
    for (int channel = 0; channel < levels.getNumChannels(); ++channel)
        cells.add (formatDecibels (levels.peakDecibels (channel)));
    for (int channel = 0; channel < levels.getNumChannels(); ++channel)
        cells.add (formatDecibels (levels.rmsDecibels (channel)));
    return row (label, cells);
}
juce::String loudnessRow (const juce::String& label, const LoudnessMeter& loudness)
{
    return row (label, { formatDecibels (loudness.integratedLufs()), juce::String (loudness.rangeLu(), 1),
                         formatDecibels (loudness.truePeakDbtp()) });
}

// A reading as a JSON number with one decimal, or null for silence.
juce::var reading (double value)
{
    // -12.345 becomes -12.3; -inf and NaN both become a void var, which juce::JSON writes as null.
    return std::isfinite (value) ? juce::var (std::round (value * 10.0) / 10.0) : juce::var();
}

juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // The returned var holds the object's reference count, so it owns what new made here.
    auto* made = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        made->setProperty (name, value);
    return juce::var (made);
}

juce::var levelsJson (const SignalLevels& levels, const LoudnessMeter& loudness)
{
    juce::Array<juce::var> peaks, rms;
    for (int channel = 0; channel < levels.getNumChannels(); ++channel)
    {
        peaks.add (reading (levels.peakDecibels (channel)));
        rms.add (reading (levels.rmsDecibels (channel)));
    }
    return object ({ { "peakDbfs", peaks },
                     { "rmsDbfs", rms },
                     { "integratedLufs", reading (loudness.integratedLufs()) },
                     { "loudnessRangeLu", reading (loudness.rangeLu()) },
                     { "truePeakDbtp", reading (loudness.truePeakDbtp()) } });
}
} // namespace

juce::var toJson (const RenderFacts& facts)
{
    // Each setting as typed, and beside it as a script uses it: switches as booleans, others as numbers.
    auto settings = object ({}), settingValues = object ({});
    for (const auto& setting : facts.settings)
    {
        // The text before the first '=' is the id and the rest is the value.
        const auto id = setting.upToFirstOccurrenceOf ("=", false, false);
        const auto text = setting.fromFirstOccurrenceOf ("=", false, false);
        // A repeated id overwrites its property, so the later setting wins, as in the render.
        settings.getDynamicObject()->setProperty (id, text);
        settingValues.getDynamicObject()->setProperty (
            id, text == "on" || text == "off" ? juce::var (text == "on") : juce::var (text.getDoubleValue()));
    }

    // 96000 samples at 48000 Hz is 2.0 seconds.
    const auto seconds = static_cast<double> (facts.numSamples) / facts.sampleRate;
    // realTimeFactor gets the job's wall time, so the factor covers reading, measuring and writing
    // too; processingSeconds is listed beside it.
    return object ({ { "input", facts.input },
                     { "output", facts.output },
                     { "outputFormat", facts.outputFormat },
                     { "plot", facts.plot.isEmpty() ? juce::var() : juce::var (facts.plot) },
                     { "channels", facts.inputLevels.getNumChannels() },
                     { "sampleRate", facts.sampleRate },
                     { "samples", facts.numSamples },
                     { "seconds", seconds },
                     { "blockSize", facts.blockSize },
                     { "settings", settings },
                     { "settingValues", settingValues },
                     { "inputLevels", levelsJson (facts.inputLevels, facts.inputLoudness) },
                     { "outputLevels", levelsJson (facts.outputLevels, facts.outputLoudness) },
                     { "jobSeconds", facts.jobSeconds },
                     { "processingSeconds", facts.processingSeconds },
                     { "realTimeFactor", realTimeFactor (seconds, facts.jobSeconds) },
                     { "nonFiniteSamples", facts.nonFiniteSamples },
                     { "levelTarget", facts.levelTarget },
                     { "notes", facts.notes } });
}

juce::var refusalJson (const juce::String& input, const juce::String& error)
{
    return object ({ { "input", input }, { "error", error } });
}

// 10 s of audio done in 0.5 s gives 20; a zero time divides by one microsecond instead.
double realTimeFactor (double signalSeconds, double processingSeconds) noexcept
{
    // A clock tick is the finest time there is to divide by.
    return signalSeconds / std::max (processingSeconds, 1.0e-6);
}

juce::String formatDecibels (double decibels)
{
    // Any non-finite value, NaN included, prints as -inf.
    return std::isfinite (decibels) ? juce::String (decibels, 1) : juce::String ("-inf");
}

juce::String format (const RenderFacts& facts)
{
    const auto seconds = static_cast<double> (facts.numSamples) / facts.sampleRate;
    const auto numChannels = facts.inputLevels.getNumChannels();

    juce::String text;
    text << labelled ("input", facts.input + ", " + channelNames (numChannels) + ", "
                                   + juce::String (facts.sampleRate, 0) + " Hz, " + juce::String (seconds, 2) + " s");
    text << labelled ("output", facts.output + " (" + facts.outputFormat + ")");
    if (facts.plot.isNotEmpty())
        text << labelled ("plot", facts.plot + " (" + facts.plotFormat + ")");
    auto settingWords = facts.settings;
    // The block size rides along as the last word, so it wraps with the settings.
    settingWords.add ("(block " + juce::String (facts.blockSize) + ")");
    text << labelled ("settings", wrapped (settingWords));
    text << "\n";

    text << row ("dBFS", columnTitles (numChannels));
    text << levelRow ("input", facts.inputLevels);
    text << levelRow ("output", facts.outputLevels) << "\n";

    text << row ("loudness", { "LUFS", "LU", "dBTP" });
    text << loudnessRow ("input", facts.inputLoudness);
    text << loudnessRow ("output", facts.outputLoudness) << "\n";

    // The target line appears only when levelTarget is an object, and each of its loudness and
    // true-peak parts only when that property is present.
    if (const auto& target = facts.levelTarget; target.isObject())
    {
        juce::String line = juce::String (static_cast<double> (target["gainDb"]), 1) + " dB output gain, set by the "
                            + target["decidedBy"].toString();
        if (target.hasProperty ("loudnessTargetLufs"))
            line << "; " << juce::String (static_cast<double> (target["loudnessOffTargetLu"]), 2)
                 << " LU off the target of " << juce::String (static_cast<double> (target["loudnessTargetLufs"]), 1)
                 << " LUFS";
        if (target.hasProperty ("truePeakCeilingDbtp"))
            line << "; true peak " << juce::String (static_cast<double> (target["truePeakUnderCeilingDb"]), 2)
                 << " dB under the ceiling of " << juce::String (static_cast<double> (target["truePeakCeilingDbtp"]), 1)
                 << " dBTP";
        text << labelled ("target", line) << "\n";
    }

    // 2 s of audio in 0.250 s prints 8.0x real time.
    text << "rendered " << juce::String (seconds, 2) << " s in " << juce::String (facts.jobSeconds, 3)
         << " s: " << juce::String (realTimeFactor (seconds, facts.jobSeconds), 1) << "x real time (the processor "
         << juce::String (facts.processingSeconds, 3) << " s)\n";
    for (const auto& note : facts.notes)
        text << "note: " << note << "\n";
    return text;
}
} // namespace RenderSummary
