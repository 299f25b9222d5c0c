#pragma once

#include "core/ParameterManager.h"
#include "editor/FileDialogs.h"
#include "editor/PresetLabel.h"
#include "presets/CurrentPreset.h"
#include "presets/PresetCodec.h"
#include "presets/PresetLibrary.h"

#include <string>

// The four actions of the preset selector: step back, step forward, load any preset file and save
// the current settings as one. The label shows the preset the parameters hold, however they got
// there, and the steps go on from it. The dialogs are asynchronous; their answers are handled in the
// callbacks. Message thread only.
class PresetActions
{
public:
    // Lists the presets of the folder tree at once; the folder is never created. The built-in
    // presets are named and stepped onto when no listed file has their name.
    PresetActions (ParameterManager& parameterManager, std::string presetFolder, PresetLabel& presetLabel,
                   std::vector<std::string> factoryPresetFolders = {},
                   std::vector<CurrentPreset::Preset> builtInPresets = {});
    ~PresetActions();

    // Shows the preset the parameters hold now; repaints the label only when its name changed.
    void showCurrentPreset();

    // The preset named last, and naming it again in a new window (see CurrentPreset).
    std::string namedPreset() const { return current.namedPreset(); }
    void resume (const std::string& presetName);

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
    bool apply (const CurrentPreset::Preset& preset);
    juce::File withPresetSuffix (const juce::File& chosen) const;

    ParameterManager& parameters;
    PresetLibrary library;
    CurrentPreset current;
    PresetLabel& label;
    JuceFileDialog juceFileDialog;
    std::vector<juce::String> parameterIds;
    std::vector<float> liveValues;
    std::string shownName;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetActions)
    JUCE_DECLARE_NON_COPYABLE (PresetActions)
};

// The current value of every parameter, in the host's order, normalised: what a saved preset holds.
PresetValues currentPresetValues (const ParameterManager& parameters);
