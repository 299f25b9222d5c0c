#pragma once

#include "editor/FileDialogs.h"
#include "editor/WebLinks.h"
#include "presets/PresetLocation.h"

#include <string>
#include <vector>

// What the editor reaches outside the plug-in for: the preset folder, the browser, the file dialogs
// and the message boxes. The defaults are the real ones; tests put their own in.
struct EditorServices
{
    std::string presetFolder = PresetLocation::defaultPresetFolder();
    // A system installation's factory presets, listed beside the user's.
    std::vector<std::string> factoryPresetFolders = PresetLocation::defaultFactoryFolders();
    WebLinks::Opener openPage = WebLinks::openInDefaultBrowser;
    FileDialogLauncher launchFileDialog; // empty: the platform's file dialog
    ReplaceConfirmation confirmReplace;  // empty: the platform's message box
    ErrorDisplay showError;              // empty: the platform's message box
};
