#include "editor/PresetActions.h"

#include "presets/PresetFiles.h"
#include "presets/PresetLocation.h"

PresetActions::PresetActions (ParameterManager& parameterManager, std::string presetFolder, PresetLabel& presetLabel,
                              std::vector<std::string> factoryPresetFolders)
    : launchFileDialog ([this] (const FileDialogRequest& request, FileDialogResult onResult)
                        { juceFileDialog.launch (request, std::move (onResult)); })
    , parameters (parameterManager)
    , library (std::move (presetFolder), std::move (factoryPresetFolders))
    , label (presetLabel)
{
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

// A listed file that vanished or turned foreign since the scan is stepped onto but applies nothing.
void PresetActions::step (int direction)
{
    if (const auto target = library.step (currentPath, direction))
    {
        currentPath = *target;
        apply (currentPath);
    }

    showCurrentName();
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
        currentPath = chosen.getFullPathName().toStdString();
        apply (currentPath);
    }

    showCurrentName();
}

void PresetActions::saveToChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
    {
        showCurrentName();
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
                                weakThis->showCurrentName();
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
    if (const auto error = PresetFiles::write (path, PresetCodec::encode (currentPresetValues (parameters))))
    {
        showError ("Preset not saved", error->message);
    }
    else
    {
        currentPath = path;
        currentName = PresetLibrary::labelFor (path);
        library.rescan();
    }

    showCurrentName();
}

// An unreadable file applies nothing silently (the dialogs only offer existing files); a foreign
// one says so.
bool PresetActions::apply (const std::string& path)
{
    const auto text = PresetFiles::read (path);

    if (! text.ok())
        return false;

    const auto values = PresetCodec::decode (text.value(), static_cast<std::size_t> (parameters.size()));

    if (! values.ok())
    {
        showError ("Error", values.error().message);
        return false;
    }

    parameters.applySetting (values.value());
    currentName = PresetLibrary::labelFor (path);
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

void PresetActions::showCurrentName()
{
    label.text = juce::String::fromUTF8 (currentName.c_str());
    label.repaint();
}

// The value each parameter holds, read back through its range so the file stores what the
// parameter snapped to.
PresetValues currentPresetValues (const ParameterManager& parameters)
{
    PresetValues values;

    for (const auto* parameter : parameters.parameters.processor.getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
        {
            const auto raw = parameters.getRawValue (ranged->paramID);
            values.emplace_back (ranged->paramID,
                                 juce::jlimit (0.0f, 1.0f, ranged->getNormalisableRange().convertTo0to1 (raw)));
        }

    return values;
}
