#include "cli/Processing.h"

#include "audiofile/FilePaths.h"
#include "audiofile/NativePaths.h"
#include "cli/CommandLine.h"
#include "core/NumberText.h"
#include "presets/PresetCodec.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFormat.h"
#include "presets/PresetLocation.h"

#include <algorithm>

namespace Processing
{
namespace
{
// A value between two steps is stored at the nearer one; say so rather than let the user believe
// the render used the typed value. A setting a later one overrides changes nothing to note.
void noteSnappedSettings (const RenderRequest& request, const ParameterSettings::Table& table, std::ostream& errors)
{
    const auto& settings = request.settings;

    for (auto setting = settings.begin(); setting != settings.end(); ++setting)
    {
        const auto overridden = std::any_of (std::next (setting), settings.end(),
                                             [&] (const auto& later) { return later.id == setting->id; });
        const auto& data = *ParameterText::find (table, setting->id);
        const auto stored = ParameterText::storedValue (data, setting->value);

        if (overridden || ParameterText::isSameStep (data, stored, setting->value))
            continue;

        errors << CommandLine::toolName << ": note: " << setting->id << "="
               << ParameterText::formatNumber (setting->value) << " is stored as "
               << ParameterText::formatValue (data, stored) << " (steps of "
               << ParameterText::formatNumber (data.range.interval) << ")" << std::endl;
    }
}

// A preset given by name alone is looked for where the plug-in lists presets too. Every parameter
// the file names gets its value, every other one its default; a file that is not a preset changes
// nothing.
juce::Result loadPreset (ParameterManager& parameters, const juce::String& given)
{
    const auto located = PresetFiles::locate (NativePaths::toBytes (given));
    if (! located.ok())
    {
        // A path with a folder is only that path: say exactly why it cannot be read.
        if (given.containsChar ('/'))
            if (const auto readable = FilePaths::checkReadable (FilePaths::resolve (given), "preset");
                readable.failed())
                return readable;
        return juce::Result::fail (NativePaths::fromBytes (located.error().message));
    }

    const auto path = NativePaths::fromBytes (located.value());
    const auto text = PresetFiles::read (located.value());
    if (! text.ok())
        return juce::Result::fail (NativePaths::fromBytes (text.error().message));

    const auto values = PresetCodec::decode (text.value());
    if (! values.ok())
        return juce::Result::fail ("preset \"" + path + "\" is not a " + PresetLocation::productName
                                   + " preset (its first line must read \"" + PresetLocation::productName + "\")");

    parameters.applySetting (values.value());
    return juce::Result::ok();
}

// Printable ASCII as it is, every other byte as \xNN: a line of a file may hold anything.
juce::String visibleBytes (const std::string& bytes)
{
    juce::String text;
    for (const auto byte : bytes)
    {
        const auto code = static_cast<unsigned char> (byte);
        if (code >= 0x20 && code < 0x7F && code != '\\')
            text << juce::String::charToString (static_cast<juce::juce_wchar> (code));
        else
            text << "\\x" << juce::String::toHexString (static_cast<int> (code)).paddedLeft ('0', 2).toUpperCase();
    }
    return text;
}

// What a hand-edited preset made the renderer do that its text does not show: ids it ignored and
// values read leniently. Said once a run, whatever the number of processors loading the file.
void notePresetReading (const RenderRequest& request, const ParameterSettings::Table& table, std::ostream& errors)
{
    if (request.presetPath.isEmpty())
        return;
    const auto located = PresetFiles::locate (NativePaths::toBytes (request.presetPath));
    const auto text = located.ok() ? PresetFiles::read (located.value()) : PresetResult<std::string> (PresetError{});
    if (! text.ok())
        return;

    const auto say = [&] (const char* kind, const juce::String& what)
    { errors << CommandLine::toolName << ": " << kind << ": preset: " << what << std::endl; };

    for (const auto& entry : PresetCodec::entryTexts (text.value()))
    {
        const auto* data = PresetCodec::canNameAParameter (entry.id)
                               ? ParameterText::find (table, juce::String (entry.id.c_str()))
                               : nullptr;
        if (data == nullptr)
            say ("note", "ignored the entry \"" + visibleBytes (entry.id) + "\", which names no parameter");
        if (isPlainNumber (entry.value))
            continue;

        const auto value = PresetFormat::parseValue (entry.value);
        auto reading = "the value \"" + visibleBytes (entry.value) + "\" of \"" + visibleBytes (entry.id)
                       + "\" is not a plain number; it was read as " + ParameterText::formatNumber (value);
        if (data != nullptr)
            reading << " (" << data->id << "="
                    << ParameterText::formatValue (*data,
                                                   data->range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, value)))
                    << ")";
        say ("warning", reading);
    }
}
} // namespace

void setParameter (DravlenProcessor& processor, const juce::String& id, float value)
{
    processor.getParameterManager().setRawValue (id, value);
}

Outcome<std::unique_ptr<DravlenProcessor>> configuredProcessor (const RenderRequest& request)
{
    auto processor = std::make_unique<DravlenProcessor>();
    if (request.presetPath.isNotEmpty())
        if (const auto loaded = loadPreset (processor->getParameterManager(), request.presetPath); loaded.failed())
            return Outcome<std::unique_ptr<DravlenProcessor>>::failure (loaded.getErrorMessage());

    for (const auto& setting : request.settings)
        setParameter (*processor, setting.id, setting.value);
    return Outcome<std::unique_ptr<DravlenProcessor>> (std::move (processor));
}

juce::StringArray prepareSettings (const RenderRequest& request, DravlenProcessor& processor, std::ostream& errors)
{
    const auto& table = processor.getParameterTable();
    if (! request.quiet)
    {
        notePresetReading (request, table, errors);
        noteSnappedSettings (request, table, errors);
    }
    return ParameterSettings::describeCurrent (table, processor.getParameterManager());
}
} // namespace Processing

OfflineProcessor::OfflineProcessor (DravlenProcessor& processorToRun, int numChannels, double sampleRate, int blockSize)
    : processor (processorToRun)
{
    processor.setNonRealtime (true);
    processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // Settles the engine at the settings, so the first block is processed as they say.
    processor.reset();
}

OfflineProcessor::~OfflineProcessor()
{
    processor.releaseResources();
}

void OfflineProcessor::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output)
{
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        output.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

    const auto started = juce::Time::getMillisecondCounterHiRes();
    processor.processBlock (output, midi);
    seconds += (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
}
