#pragma once

#include "core/ParameterManager.h"

#include <string>
#include <vector>

// The bundle's Turtle description, written from the parameter table and the factory presets, so the
// ports hosts see always match the parameters the plug-in has.
namespace TurtleWriter
{
struct Preset
{
    std::string label;
    // Each parameter's value in real units, in table order.
    std::vector<float> values;
};

using Table = std::vector<ParameterManager::ParamData>;

// manifest.ttl: what a host reads to find the plug-in, its editor and its presets.
std::string manifest (const std::string& binary, const std::vector<Preset>& presets);
// The plug-in: its project, its ports and its editor.
std::string plugin (const Table& table, const std::string& binary);
// The factory presets as port values.
std::string presets (const Table& table, const std::vector<Preset>& presets);

// A preset's URI, unique per label: the plug-in's URI, then the label in lower case with every run
// of other characters than letters and digits turned into one hyphen.
std::string presetUri (const std::string& label);
} // namespace TurtleWriter
