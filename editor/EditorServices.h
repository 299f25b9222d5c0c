#pragma once

#include "editor/FileDialogs.h"
#include "editor/WebLinks.h"
#include "engine/MeterDataSources.h"
#include "presets/PresetLocation.h"

#include <string>
#include <vector>

// What the editor reaches outside the plug-in for: the preset folder, the browser, the file dialogs,
// the message boxes and, for a mirrored plug-in, the meter. The defaults are the real ones; tests put
// their own in.
struct EditorServices
{
    std::string presetFolder = PresetLocation::defaultPresetFolder();
    // A system installation's factory presets, listed beside the user's.
    std::vector<std::string> factoryPresetFolders = PresetLocation::defaultFactoryFolders();
    WebLinks::Opener openPage = WebLinks::openInDefaultBrowser;
    FileDialogLauncher launchFileDialog; // empty: the platform's file dialog
    ReplaceConfirmation confirmReplace;  // empty: the platform's message box
    ErrorDisplay showError;              // empty: the platform's message box
    // Where the meter reads, when not from the processor's own engine (a window that mirrors a
    // plug-in running elsewhere); it must outlive the editor.
    const dsp::PeakMeterDataSource* meterSource = nullptr;
};
