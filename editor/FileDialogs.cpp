/*
 * Puts JUCE's native file chooser and message boxes behind the editor's service signatures; each
 * is shown asynchronously and answers through a callback.
 */
#include "editor/FileDialogs.h"

// A later launch replaces the kept chooser, so an earlier one still open goes away with it.
void JuceFileDialog::launch (const FileDialogRequest& request, FileDialogResult onResult)
{
    // Native dialog, file packages not treated as folders, no parent component.
    chooser = std::make_unique<juce::FileChooser> (request.title, request.initialLocation, request.filePattern, true,
                                                   false, nullptr);
    // The callback is moved into the chooser's handler and called with getResult(), an empty File
    // when the dialog was cancelled.
    chooser->launchAsync (request.flags, [callback = std::move (onResult)] (const juce::FileChooser& finished)
                          { callback (finished.getResult()); });
}

void askToReplaceFile (const juce::File& existing, std::function<void (bool)> onAnswer)
{
    // Replace is the first button, index 0; Cancel or any other answer gives false.
    juce::NativeMessageBox::showAsync (
        juce::MessageBoxOptions()
            .withIconType (juce::MessageBoxIconType::QuestionIcon)
            .withTitle ("Replace preset")
            .withMessage (existing.getFileName() + " already exists. Do you want to replace it?")
            .withButton ("Replace")
            .withButton ("Cancel"),
        [answer = std::move (onAnswer)] (int button) { answer (button == 0); });
}

void showErrorBox (const std::string& title, const std::string& message)
{
    // The texts arrive as UTF-8; no callback is passed since nothing follows the box.
    juce::NativeMessageBox::showAsync (juce::MessageBoxOptions()
                                           .withIconType (juce::MessageBoxIconType::WarningIcon)
                                           .withTitle (juce::String::fromUTF8 (title.c_str()))
                                           .withMessage (juce::String::fromUTF8 (message.c_str()))
                                           .withButton ("OK"),
                                       nullptr);
}
