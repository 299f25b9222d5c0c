#pragma once

#include "audiofile/Outcome.h"
#include "cli/RenderRequest.h"
#include "core/DravlenProcessor.h"
#include "measure/SignalMeasurement.h"

// What a pass over the signal found: both signals measured, and how the processor fared.
struct Measured
{
    SignalMeasurement input, output;
    double processingSeconds = 0.0;
    juce::int64 nonFiniteSamples = 0;
};

// The output gain that brings a render to a loudness target, keeps its true peak at or under a
// ceiling, or both. The gain is the last stage before the power fade, so the output scales with it
// exactly: one pass at the settings' gain tells the gain to write the file at.
namespace LevelTarget
{
struct Choice
{
    bool active = false;
    float gainDb = 0.0f;     // the gain the file is written at, on the parameter's 0.1 dB steps
    float settingsDb = 0.0f; // the gain the settings gave, restored after the file
    juce::String decidedBy;  // "loudness target", "true-peak ceiling" or "settings"
};

// Fails with the line to print when the first pass failed or no gain in range meets the request.
Outcome<Choice> choose (const RenderRequest& request, DravlenProcessor& processor, const Outcome<Measured>& firstPass);

// Renders with the chosen gain while it lives, then gives the processor its settings' gain back,
// so the next file of a batch starts from the settings. Lives on the rendering thread.
class GainScope
{
public:
    GainScope (DravlenProcessor& processor, const Choice& choice);
    ~GainScope();

private:
    DravlenProcessor& processor;
    Choice choice;
};

// The choice and how the output met each limit, for the summary; void when nothing was asked.
juce::var describe (const RenderRequest& request, const Choice& choice, const LoudnessMeter& output);
} // namespace LevelTarget
