#pragma once

#include "presets/PresetCodec.h"

#include <cstddef>
#include <string>
#include <vector>

// The factory presets built into the plug-in, so that a host's program menu offers them wherever
// the plug-in is installed. They are the same files the preset folder holds.
struct FactoryPreset
{
    std::string name;
    PresetValues values;
};

// Sorted by name, as the preset folder lists them. entryLimit is the number of parameters.
std::vector<FactoryPreset> builtInFactoryPresets (std::size_t entryLimit);
