/*
 * Loads a preset file into a ParameterManager. The file is checked as readable, its text is read,
 * and then it is decoded against the current parameter count. Only a successful decode is applied,
 * so every failure returns a one-line Result and leaves the parameters untouched.
 */
#include "cli/PresetLoading.h"

#include "cli/FilePaths.h"
#include "presets/PresetCodec.h"
#include "presets/PresetFiles.h"
#include "presets/PresetLocation.h"

namespace PresetLoading
{
juce::Result load (ParameterManager& parameters, const juce::File& file)
{
    if (const auto readable = FilePaths::checkReadable (file, "preset"); readable.failed())
        return readable;

    const auto path = file.getFullPathName();
    const auto text = PresetFiles::read (path.toStdString());

    if (! text.ok())
        return juce::Result::fail (juce::String::fromUTF8 (text.error().message.c_str()));

    // Every decode failure gets the same first-line message, whatever the codec reported.
    const auto values = PresetCodec::decode (text.value(), static_cast<std::size_t> (parameters.size()));

    if (! values.ok())
        return juce::Result::fail ("preset \"" + path + "\" is not a " + PresetLocation::productName
                                   + " preset (its first line must read \"" + PresetLocation::productName + "\")");

    parameters.applySetting (values.value());
    return juce::Result::ok();
}
} // namespace PresetLoading
