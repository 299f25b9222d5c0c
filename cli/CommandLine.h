#pragma once

#include "cli/Outcome.h"
#include "cli/RenderRequest.h"
#include "core/ParameterManager.h"

#include <vector>

// The renderer's view of the parameter table: reading "ID=VALUE" settings in real units, and
// describing parameters and values the way the user types them.
namespace ParameterSettings
{
using Table = std::vector<ParameterManager::ParamData>;

const ParameterManager::ParamData* find (const Table& table, const juce::String& id) noexcept;

// A parameter with its own text conversions is a switch: it is typed and shown in the words those
// conversions read and write ("off", "on") and also accepts its numbers.
bool isSwitch (const ParameterManager::ParamData& data);

// Reads one "ID=VALUE". Fails with a line naming the valid ids, or the range, or the words.
Outcome<Setting> parse (const juce::String& assignment, const Table& table);

// The value the parameter stores for a setting: snapped to the parameter's step.
float storedValue (const ParameterManager::ParamData& data, float value);

// Whether two values are the same step of the parameter, apart from float residue.
bool isSameStep (const ParameterManager::ParamData& data, float first, float second);

// "on"/"off" for a switch, otherwise the number at its step's precision, with no unit.
juce::String formatValue (const ParameterManager::ParamData& data, float value);

// The number in its shortest form, up to six significant digits ("0.1", "-48", "75").
juce::String formatNumber (float value);

// The range in words: "-48 to 48" or "off or on".
juce::String describeRange (const ParameterManager::ParamData& data);

// Every parameter's current value as "id=value", in table order: settings that can be typed back.
juce::StringArray describeCurrent (const Table& table, const ParameterManager& parameters);

// The table as --list-params prints it: id, name, range, step, default and unit, one row each.
juce::String describeTable (const Table& table);
} // namespace ParameterSettings

namespace CommandLine
{
inline constexpr const char* toolName = "dravlen2lite-render";

// The exit status tells a script which kind of problem stopped the render.
enum ExitCode
{
    rendered = 0,
    fileProblem = 1,
    badArguments = 2,
    interrupted = 130 // what a shell reports for a program ended by Ctrl-C
};

// Reads the arguments after the program name. --help and --list-params answer at once; anything
// else must make a complete render request, or the answer is the one line that says what is wrong.
Outcome<RenderRequest> parse (const juce::StringArray& arguments, const ParameterSettings::Table& table);

juce::String helpText();

// "dravlen2lite-render: error: " and the message: the one line every failure prints.
juce::String errorLine (const juce::String& message);
} // namespace CommandLine
