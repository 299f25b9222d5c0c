#pragma once

#include "core/ParameterManager.h"
#include "editor/FileDialogs.h"
#include "editor/PresetLabel.h"
#include "presets/PresetCodec.h"
#include "presets/PresetLibrary.h"

#include <string>

// The four actions of the preset selector: step back, step forward, load any preset file and save
// the current settings as one. Each ends by showing the current preset's name in the label. The
// dialogs are asynchronous; their answers are handled in the callbacks. Message thread only.
class PresetActions
{
public:
    // Lists the presets of the folder tree at once; the folder is never created.
    PresetActions (ParameterManager& parameterManager, std::string presetFolder, PresetLabel& presetLabel,
                   std::vector<std::string> factoryPresetFolders = {});
    ~PresetActions();

    void previousPreset();
    void nextPreset();
    void loadPreset();
    void savePreset();

    // The seams; by default the platform's dialogs and message boxes.
    FileDialogLauncher launchFileDialog;
    ReplaceConfirmation confirmReplace{ askToReplaceFile };
    ErrorDisplay showError{ showErrorBox };

private:
    FileDialogRequest requestFor (const juce::String& title, int flags) const;
    void step (int direction);
    void loadChosenFile (const juce::File& chosen);
    void saveToChosenFile (const juce::File& chosen);
    void writePreset (const juce::File& target);
    bool apply (const std::string& path);
    juce::File withPresetSuffix (const juce::File& chosen) const;
    void showCurrentName();

    ParameterManager& parameters;
    PresetLibrary library;
    PresetLabel& label;
    JuceFileDialog juceFileDialog;
    std::string currentPath;
    std::string currentName{ "Default" };

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetActions)
    JUCE_DECLARE_NON_COPYABLE (PresetActions)
};

// The current value of every parameter, in the host's order, normalised: what a saved preset holds.
PresetValues currentPresetValues (const ParameterManager& parameters);
