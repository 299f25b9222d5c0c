#pragma once

#include "audiofile/Outcome.h"
#include "cli/RenderRequest.h"
#include "core/ParameterText.h"

#include <vector>

// The renderer's view of the parameter table: reading "ID=VALUE" settings in real units, and the
// settings and the table as the renderer prints them.
namespace ParameterSettings
{
using Table = ParameterText::Table;

// Reads one "ID=VALUE". Fails with a line naming the valid ids, or the range, or the words.
Outcome<Setting> parse (const juce::String& assignment, const Table& table);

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
