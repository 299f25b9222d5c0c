#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ParameterSettings
{
struct Setting
{
    juce::String id;
    float value = 0.0f; // real units, within the parameter's range, not yet snapped to its step
};
} // namespace ParameterSettings

// What the user asked the renderer to do, read from its arguments.
struct RenderRequest
{
    enum class Action
    {
        render,
        showHelp,
        listParameters
    };

    static constexpr int defaultBlockSize = 512;
    static constexpr int maxBlockSize = 16384;
    static constexpr int maxJobs = 256;

    Action action = Action::render;
    bool useDemo = false;
    juce::String inputPath;               // empty with the demo signal and in a batch
    std::vector<juce::String> inputPaths; // a batch: each rendered into outputFolder under its own name
    juce::String outputFolder;
    int jobs = 0; // batch workers; 0 for one per core
    juce::String outputPath;
    juce::String demoCopyPath; // where the demo signal itself is saved, if anywhere
    juce::String presetPath;
    juce::String plotPath;
    std::vector<ParameterSettings::Setting> settings; // in the order given: a later one wins
    int blockSize = defaultBlockSize;
    bool floatOutput = false;
    int outputBits = 0; // an integer depth asked for; 0 keeps the input's
    bool dither = true;
    std::optional<double> loudnessTarget;  // LUFS the output's integrated loudness is set to
    std::optional<double> truePeakCeiling; // dBTP the output's true peak stays at or under  // TPDF dither where 16 or
                                           // fewer bits are written
    bool quiet = false;
    bool json = false;
};
