#include "editor/PresetActions.h"

#include "presets/PresetFiles.h"
#include "presets/PresetLocation.h"

namespace
{
std::vector<const juce::RangedAudioParameter*> inHostOrder (const ParameterManager& parameters)
{
    std::vector<const juce::RangedAudioParameter*> ranged;

    for (const auto* parameter : parameters.parameters.processor.getParameters())
        if (const auto* r = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            ranged.push_back (r);

    return ranged;
}

std::vector<CurrentPreset::Parameter> presetParameters (const ParameterManager& parameters)
{
    std::vector<CurrentPreset::Parameter> described;

    for (const auto* parameter : inHostOrder (parameters))
        described.push_back ({ parameter->paramID, parameter->getNormalisableRange(),
                               parameter->convertFrom0to1 (parameter->getDefaultValue()) });

    return described;
}
} // namespace

PresetActions::PresetActions (ParameterManager& parameterManager, std::string presetFolder, PresetLabel& presetLabel,
                              std::vector<std::string> factoryPresetFolders,
                              std::vector<CurrentPreset::Preset> builtInPresets)
    : launchFileDialog ([this] (const FileDialogRequest& request, FileDialogResult onResult)
                        { juceFileDialog.launch (request, std::move (onResult)); })
    , parameters (parameterManager)
    , library (std::move (presetFolder), std::move (factoryPresetFolders))
    , current (presetParameters (parameterManager), library, std::move (builtInPresets))
    , label (presetLabel)
{
    for (const auto* parameter : inHostOrder (parameterManager))
        parameterIds.push_back (parameter->paramID);

    liveValues.resize (parameterIds.size());
    showCurrentPreset();
}

PresetActions::~PresetActions() = default;

void PresetActions::previousPreset()
{
    step (-1);
}

void PresetActions::nextPreset()
{
    step (1);
}

// A listed file that vanished or turned foreign since the scan is stepped onto but applies nothing;
// the next step goes on from its place.
void PresetActions::step (int direction)
{
    if (const auto target = current.step (direction))
        if (! apply (*target))
            current.stepFailed (*target);

    showCurrentPreset();
}

void PresetActions::loadPreset()
{
    launchFileDialog (
        requestFor ("Load preset", juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles),
        [weakThis = juce::WeakReference<PresetActions> (this)] (const juce::File& chosen)
        {
            if (weakThis != nullptr)
                weakThis->loadChosenFile (chosen);
        });
}

void PresetActions::savePreset()
{
    launchFileDialog (requestFor ("Save preset", juce::FileBrowserComponent::saveMode
                                                     | juce::FileBrowserComponent::canSelectFiles
                                                     | juce::FileBrowserComponent::warnAboutOverwriting),
                      [weakThis = juce::WeakReference<PresetActions> (this)] (const juce::File& chosen)
                      {
                          if (weakThis != nullptr)
                              weakThis->saveToChosenFile (chosen);
                      });
}

FileDialogRequest PresetActions::requestFor (const juce::String& title, int flags) const
{
    return { title, juce::File (juce::String::fromUTF8 (library.folder().c_str())),
             "*." + juce::String (PresetLocation::suffix), flags };
}

void PresetActions::loadChosenFile (const juce::File& chosen)
{
    // A cancelled dialog answers with no file; a folder or a vanished file loads nothing either.
    if (chosen.existsAsFile())
    {
        const auto path = chosen.getFullPathName().toStdString();
        apply ({ PresetLibrary::labelFor (path), path, {}, true });
    }

    showCurrentPreset();
}

void PresetActions::saveToChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
    {
        showCurrentPreset();
        return;
    }

    const auto target = withPresetSuffix (chosen);

    // The dialog only warned about the name as typed; the suffixed file may exist as well.
    if (target != chosen && target.exists())
    {
        confirmReplace (target,
                        [weakThis = juce::WeakReference<PresetActions> (this), target] (bool replace)
                        {
                            if (weakThis == nullptr)
                                return;

                            if (replace)
                                weakThis->writePreset (target);
                            else
                                weakThis->showCurrentPreset();
                        });
        return;
    }

    writePreset (target);
}

void PresetActions::writePreset (const juce::File& target)
{
    const auto path = target.getFullPathName().toStdString();

    // Only a written file gets its name shown and joins the stepping at once; a failed write
    // leaves the old file, name and list as they were, and says why.
    const auto values = currentPresetValues (parameters);

    if (const auto error = PresetFiles::write (path, PresetCodec::encode (values)))
    {
        showError ("Preset not saved", error->message);
    }
    else
    {
        current.rescan();
        current.loaded ({ PresetLibrary::labelFor (path), path, values, true });
    }

    showCurrentPreset();
}

// A preset with a file is read afresh. An unreadable file applies nothing silently (the dialogs
// only offer existing files); a foreign one says so.
bool PresetActions::apply (const CurrentPreset::Preset& preset)
{
    auto loaded = preset;

    if (! preset.path.empty())
    {
        const auto text = PresetFiles::read (preset.path);

        if (! text.ok())
            return false;

        const auto values = PresetCodec::decode (text.value(), static_cast<std::size_t> (parameters.size()));

        if (! values.ok())
        {
            showError ("Error", values.error().message);
            return false;
        }

        loaded.values = values.value();
    }

    parameters.applySetting (loaded.values);
    current.loaded (std::move (loaded));
    return true;
}

// The dialogs of this platform add no suffix; a preset without it would be neither listed nor named
// right, so the save adds it.
juce::File PresetActions::withPresetSuffix (const juce::File& chosen) const
{
    const auto dottedSuffix = "." + juce::String (PresetLocation::suffix);

    if (chosen.getFileName().endsWith (dottedSuffix))
        return chosen;

    return juce::File (chosen.getFullPathName() + dottedSuffix);
}

void PresetActions::resume (const std::string& presetName)
{
    current.resume (presetName);
    showCurrentPreset();
}

void PresetActions::showCurrentPreset()
{
    for (size_t i = 0; i < parameterIds.size(); ++i)
        liveValues[i] = parameters.getRawValue (parameterIds[i]);

    current.update (liveValues);

    if (auto name = current.shownName(); name != shownName)
    {
        shownName = std::move (name);
        label.text = juce::String::fromUTF8 (shownName.c_str());
        label.repaint();
    }
}

// The value each parameter holds, read back through its range so the file stores what the
// parameter snapped to.
PresetValues currentPresetValues (const ParameterManager& parameters)
{
    PresetValues values;

    for (const auto* ranged : inHostOrder (parameters))
    {
        const auto raw = parameters.getRawValue (ranged->paramID);
        values.emplace_back (ranged->paramID,
                             juce::jlimit (0.0f, 1.0f, ranged->getNormalisableRange().convertTo0to1 (raw)));
    }

    return values;
}
