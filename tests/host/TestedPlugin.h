#pragma once

#include "PublishedParameters.h"
#include "tests/host/HostedPlugin.h"

// The plug-in the build produced, or an installed copy when the package tests name one:
// DRAVLEN_HOST_VST3 names a .vst3 bundle, DRAVLEN_HOST_LV2 a folder of LV2 bundles.
inline juce::File locationOf (juce::AudioPluginFormat& format)
{
    const auto isVst3 = format.getName() == "VST3";
    const auto installed =
        juce::SystemStats::getEnvironmentVariable (isVst3 ? "DRAVLEN_HOST_VST3" : "DRAVLEN_HOST_LV2", {});

    if (installed.isNotEmpty())
        return juce::File (installed);

    if (isVst3)
        return HostedPlugin::bundleOfVst3Binary (juce::File (DRAVLEN_VST3_BINARY));

    return juce::File (DRAVLEN_LV2_BINARY).getParentDirectory().getParentDirectory();
}

inline std::unique_ptr<juce::PluginDescription> describe (juce::AudioPluginFormat& format)
{
    return HostedPlugin::describe (format, locationOf (format));
}

// LV2 carries parameter changes both ways through the plug-in's run call, so a host only sees them
// after a block.
inline void runOneBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    juce::MidiBuffer midi;
    instance.processBlock (silence, midi);
}
