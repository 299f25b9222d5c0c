#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Finds and loads the plug-in the way a host does: a VST3 from its bundle, an LV2 by searching a
// folder of bundles for the plug-in's URI.
namespace HostedPlugin
{
enum class Format
{
    vst3,
    lv2
};

std::unique_ptr<juce::AudioPluginFormat> createFormat (Format format);

// The description a host's scan makes of the plug-in found at where (a .vst3 bundle, or a folder
// holding LV2 bundles), or null when there is none.
std::unique_ptr<juce::PluginDescription> describe (juce::AudioPluginFormat& format, const juce::File& where);

// The .vst3 bundle that holds a VST3 binary (<bundle>/Contents/<architecture>/<name>.so).
juce::File bundleOfVst3Binary (const juce::File& binary);
} // namespace HostedPlugin
