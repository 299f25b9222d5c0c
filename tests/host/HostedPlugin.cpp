/*
 * Creates the host-side format object and runs a host's scan on a location to get the plug-in's
 * description. VST3 is described from its bundle path, LV2 by searching a folder and keeping only
 * URIs that contain a fixed text.
 */
#include "tests/host/HostedPlugin.h"

namespace HostedPlugin
{
std::unique_ptr<juce::AudioPluginFormat> createFormat (Format format)
{
    if (format == Format::vst3)
        return std::make_unique<juce::VST3PluginFormat>();

    // Any format other than vst3 gets LV2.
    return std::make_unique<juce::LV2PluginFormat>();
}

std::unique_ptr<juce::PluginDescription> describe (juce::AudioPluginFormat& format, const juce::File& where)
{
    juce::OwnedArray<juce::PluginDescription> found;

    if (format.getName() == "VST3")
        format.findAllTypesForFile (found, where.getFullPathName());
    else
        for (const auto& uri :
             format.searchPathsForPlugins (juce::FileSearchPath (where.getFullPathName()), false, false))
            if (uri.contains ("zolmerton"))
                format.findAllTypesForFile (found, uri);

    // Only the first type found is copied; an empty scan gives null.
    return found.isEmpty() ? nullptr : std::make_unique<juce::PluginDescription> (*found.getFirst());
}

juce::File bundleOfVst3Binary (const juce::File& binary)
{
    // Three levels up: from the .so through its architecture folder and Contents to the bundle.
    return binary.getParentDirectory().getParentDirectory().getParentDirectory();
}
} // namespace HostedPlugin
