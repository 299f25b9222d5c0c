#pragma once

#include "EditorTestSupport.h"

#include "editor/DravlenEditor.h"

#include <optional>

namespace EditorTesting
{
// A processor, a preset folder of its own and an editor whose browser, dialogs and message boxes are
// answered by the test. The editor is built on demand, so a test can set parameters first.
class EditorFixture : public ProcessorFixture
{
protected:
    DravlenEditor& editor()
    {
        if (! editorInstance.has_value())
            openEditor();

        return *editorInstance;
    }

    void openEditor()
    {
        editorInstance.reset();

        EditorServices services;
        services.presetFolder = presetFolder.get().getFullPathName().toStdString();
        services.factoryPresetFolders = {}; // the machine's own installation stays out of the tests
        services.openPage = [this] (const juce::URL& url) { openedPages.add (url); };
        services.launchFileDialog = [this] (const FileDialogRequest& request, FileDialogResult onResult)
        {
            dialogRequests.push_back (request);
            pendingDialog = std::move (onResult);
        };
        services.confirmReplace = [this] (const juce::File& file, std::function<void (bool)> onAnswer)
        {
            replaceQuestions.add (file);
            pendingConfirmation = std::move (onAnswer);
        };
        services.showError = [this] (const std::string& title, const std::string& message)
        { errors.add (juce::String (title) + ": " + juce::String (message)); };

        ZoomServices zoomServices;
        zoomServices.settingsFile = settingsFile();
        zoomServices.showMenu = [this] (const juce::PopupMenu& menu, std::function<void (int)> onChoice)
        {
            shownMenus.push_back (menu);
            pendingMenuChoice = std::move (onChoice);
        };

        editorInstance.emplace (processor, std::move (services), std::move (zoomServices));
    }

    // The user picks file in the open dialog (juce::File() cancels it).
    void answerDialog (const juce::File& file)
    {
        ASSERT_TRUE (pendingDialog != nullptr);
        auto answer = std::exchange (pendingDialog, nullptr);
        answer (file);
    }

    void press (PresetButton::Kind kind)
    {
        auto& button = editor().getPresetButton (kind);
        button.mouseDown (mouseEvent (button, { 2, 2 }));
    }

    juce::String shownPresetName() { return editor().getPresetLabel().text; }

    juce::File settingsFile() const { return settingsFolder / "Dravlen2Lite.settings"; }

    TemporaryFolder presetFolder;
    TemporaryFolder settingsFolder;
    std::vector<juce::PopupMenu> shownMenus;
    std::function<void (int)> pendingMenuChoice;
    juce::Array<juce::URL> openedPages;
    std::vector<FileDialogRequest> dialogRequests;
    FileDialogResult pendingDialog;
    juce::Array<juce::File> replaceQuestions;
    std::function<void (bool)> pendingConfirmation;
    juce::StringArray errors;
    std::optional<DravlenEditor> editorInstance;
};
} // namespace EditorTesting
