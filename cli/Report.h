#pragma once

#include "measure/Levels.h"
#include "measure/Loudness.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <memory>
#include <ostream>
#include <vector>

// A one-line progress bar redrawn in place on a terminal and wiped when the render is done.
class ProgressBar
{
public:
    // Only files longer than this are worth a bar.
    static constexpr double minimumSeconds = 3.0;

    // Drawn only when enabled; see shouldShow.
    ProgressBar (std::ostream& stream, bool enabled, juce::int64 totalSamples);
    ~ProgressBar() { finish(); }

    // Whether a bar belongs on standard error: not silenced, a terminal there, and a long enough signal.
    static bool shouldShow (bool quiet, double signalSeconds);

    void update (juce::int64 samplesDone);
    // Wipes the bar; once is enough.
    void finish();

    // "[##########..........]  50%": the bar for a fraction from 0 to 1.
    static juce::String line (double fraction);

private:
    std::ostream& stream;
    bool enabled;
    juce::int64 totalSamples;
    int lastPercent = -1;
};

// The few lines printed after a render: what went in and out, the settings, the levels of both
// signals per channel, and how much faster than real time the job ran, the processor's share beside.
struct RenderFacts
{
    juce::String input;        // a description, such as the path or "demo signal"
    juce::String output;       // the path
    juce::String outputFormat; // "24-bit WAV"
    juce::String plot;         // the path; empty without a plot
    juce::String plotFormat;   // "1200 x 700 PNG"
    double sampleRate = 0.0;
    juce::int64 numSamples = 0;
    int blockSize = 0;
    juce::StringArray settings; // "id=value", as typed
    const SignalLevels& inputLevels;
    const SignalLevels& outputLevels;
    const LoudnessMeter& inputLoudness;
    const LoudnessMeter& outputLoudness;
    double jobSeconds = 0.0;        // wall time from the job's start to its last file closed
    double processingSeconds = 0.0; // the share spent inside the processor
    juce::int64 nonFiniteSamples = 0;
    juce::StringArray notes; // printed last, one a line
    juce::var levelTarget;   // the gain a loudness target or true-peak ceiling chose; void without
};

namespace RenderSummary
{
juce::String format (const RenderFacts& facts);

// The same facts as one JSON object for scripts; readings of silence are null.
juce::var toJson (const RenderFacts& facts);

// What a script reads of an input that was refused: {"input": ..., "error": ...}.
juce::var refusalJson (const juce::String& input, const juce::String& error);

// Audio seconds per second of processing; the higher, the faster.
double realTimeFactor (double signalSeconds, double processingSeconds) noexcept;

// One decimal place, or "-inf" for silence.
juce::String formatDecibels (double decibels);
} // namespace RenderSummary
