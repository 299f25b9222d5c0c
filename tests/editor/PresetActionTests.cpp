/*
 * Tests for the editor's preset buttons, run through EditorFixture. press clicks a button,
 * answerDialog answers the pending file chooser, and errors collects shown messages.
 * replaceQuestions and pendingConfirmation hold the overwrite question, and shownPresetName reads
 * the name box. Preset files are written with presetText into the fixture's preset folder,
 * subfolders included, or into temporary folders elsewhere. The name box shows "Default" at first,
 * the name of a loaded, saved or matching preset, and a trailing " *" once the parameters differ
 * from it. Next and previous step through the folder's listed files and wrap around.
 */
#include "EditorFixture.h"

#include "../presets/FileSizeLimit.h"

using namespace EditorTesting;

namespace
{
// A preset with every parameter at its default but the transient amount (in percent).
juce::String presetText (float transients)
{
    // The header line, the count 8 of id/value pairs that follow, and then each parameter's
    // normalised value. Transients of 25 percent is written as 0.25, and gain's 0.5 loads as 0 dB,
    // as TheBoxNamesThePresetAHostSetAndStepsFromIt shows.
    return juce::String ("Dravlen2Lite\n8\npowerId\n1\ntransientsId\n") + juce::String (transients / 100.0f)
           + "\ntransientsPowerId\n1\nmultibandId\n0.5\nmultibandPowerId\n1\nparallelId\n0.5\nparallelPowerId\n1\n"
             "gainId\n0.5\n";
}

class PresetActionTest : public EditorFixture
{
protected:
    // The parent is created first, so nested paths such as "Bank/Hard.zlm2" work. The file is
    // returned so tests can keep it for deleting or comparing.
    juce::File writePreset (const juce::File& file, float transients)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (presetText (transients), false, false, "\n");
        return file;
    }
};
} // namespace

TEST_F (PresetActionTest, EmptyFolderStepsNowhere)
{
    for (const auto kind : { PresetButton::previous, PresetButton::next })
    {
        press (kind);
        EXPECT_EQ (shownPresetName(), "Default");
    }
}

// The order of the two files is not assumed. Three nexts are recorded, and each shown name must
// have loaded its own transients. The third must repeat the first, and previous then lands back on
// the second.
TEST_F (PresetActionTest, NextAndPreviousStepThroughTheFolderAndWrap)
{
    writePreset (presetFolder / "Soft.zlm2", 25.0f);
    writePreset (presetFolder / "Bank/Hard.zlm2", 100.0f);
    const std::map<juce::String, float> amounts{ { "Soft", 25.0f }, { "Hard", 100.0f } };

    juce::StringArray forward;

    for (int i = 0; i < 3; ++i)
    {
        press (PresetButton::next);
        forward.add (shownPresetName());
        ASSERT_EQ (amounts.count (shownPresetName()), 1u) << shownPresetName();
        EXPECT_EQ (value (ParameterIds::transients), amounts.at (shownPresetName()));
    }

    EXPECT_NE (forward[0], forward[1]);
    EXPECT_EQ (forward[2], forward[0]);

    press (PresetButton::previous);
    EXPECT_EQ (shownPresetName(), forward[1]);
}

// B is deleted after A is shown. Next then keeps A's name and values and raises no error, yet the
// position has moved to B's place, so the following next reaches C.
TEST_F (PresetActionTest, AVanishedFileIsSteppedOntoButLoadsNothingSilently)
{
    writePreset (presetFolder / "A.zlm2", 25.0f);
    const auto vanished = writePreset (presetFolder / "B.zlm2", 100.0f);
    writePreset (presetFolder / "C.zlm2", 75.0f);
    press (PresetButton::next);
    ASSERT_EQ (shownPresetName(), "A");
    ASSERT_TRUE (vanished.deleteFile());

    press (PresetButton::next);
    EXPECT_EQ (shownPresetName(), "A");
    EXPECT_EQ (value (ParameterIds::transients), 25.0f);
    EXPECT_TRUE (errors.isEmpty());

    press (PresetButton::next);
    EXPECT_EQ (shownPresetName(), "C") << "stepping goes on from the vanished file's place";
    EXPECT_EQ (value (ParameterIds::transients), 75.0f);
}

// A file without the preset header, inside the folder, shows the not-a-preset error and keeps A's
// name and values. It still counts as the position, so the next step wraps to A.
TEST_F (PresetActionTest, AForeignFileInTheListShowsTheErrorAndKeepsTheName)
{
    writePreset (presetFolder / "A.zlm2", 25.0f);
    (presetFolder / "B.zlm2").replaceWithText ("something else\n");
    press (PresetButton::next);
    ASSERT_EQ (shownPresetName(), "A");

    press (PresetButton::next);
    EXPECT_EQ (errors, juce::StringArray ("Error: This is not a Dravlen2Lite preset!"));
    EXPECT_EQ (shownPresetName(), "A");
    EXPECT_EQ (value (ParameterIds::transients), 25.0f);

    press (PresetButton::next);
    EXPECT_EQ (shownPresetName(), "A") << "past the foreign file, the list wraps to the start";
}

// The load button asks once, in open mode for files only, starting at the preset folder with the
// preset suffix as the filter.
TEST_F (PresetActionTest, LoadAsksForAPresetFileInThePresetFolder)
{
    press (PresetButton::load);
    ASSERT_EQ (dialogRequests.size(), 1u);
    const auto& request = dialogRequests[0];
    EXPECT_EQ (request.title, "Load preset");
    EXPECT_EQ (request.initialLocation, presetFolder.get());
    EXPECT_EQ (request.filePattern, "*.zlm2");
    EXPECT_EQ (request.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
}

// A file outside the folder is applied and named. Because no listed preset has that name, next
// stays on it even though the folder now holds a preset.
TEST_F (PresetActionTest, LoadFromOutsideTheFolderAppliesTheFileAndShowsItsName)
{
    TemporaryFolder elsewhere;
    const auto file = writePreset (elsewhere / "Punchy.zlm2", 75.0f);

    press (PresetButton::load);
    answerDialog (file);
    EXPECT_EQ (value (ParameterIds::transients), 75.0f);
    EXPECT_EQ (shownPresetName(), "Punchy");

    // No listed preset of that name: stepping has nowhere to go from it.
    writePreset (presetFolder / "Other.zlm2", 0.0f);
    press (PresetButton::next);
    EXPECT_EQ (shownPresetName(), "Punchy");
}

// A cancelled dialog (an empty File), a folder and a missing file each leave transients at 25
// without an error. "Default *" shows because 25 differs from the default of 50.
TEST_F (PresetActionTest, CancelledOrImpossibleLoadsChangeNothing)
{
    set (ParameterIds::transients, 25.0f);
    TemporaryFolder elsewhere;
    const juce::File answers[]{ juce::File(), elsewhere.get(), elsewhere / "Gone.zlm2" };

    for (const auto& answer : answers)
    {
        SCOPED_TRACE (answer.getFullPathName());
        press (PresetButton::load);
        answerDialog (answer);
        EXPECT_EQ (value (ParameterIds::transients), 25.0f);
        EXPECT_EQ (shownPresetName(), "Default *");
    }

    EXPECT_TRUE (errors.isEmpty());
}

TEST_F (PresetActionTest, ForeignFileShowsTheErrorAndKeepsTheName)
{
    TemporaryFolder elsewhere;
    const auto foreign = elsewhere / "notes.zlm2";
    foreign.replaceWithText ("Something else\n8\n");
    set (ParameterIds::transients, 25.0f);

    press (PresetButton::load);
    answerDialog (foreign);
    EXPECT_EQ (errors, juce::StringArray ("Error: This is not a Dravlen2Lite preset!"));
    EXPECT_EQ (value (ParameterIds::transients), 25.0f);
    EXPECT_EQ (shownPresetName(), "Default *");
}

// Save asks with the overwrite warning on. The written file is named at once and joins the
// stepping list, so next reloads its 75 over the 0 set since.
TEST_F (PresetActionTest, SaveWritesThePresetShowsItsNameAndListsIt)
{
    set (ParameterIds::transients, 75.0f);
    press (PresetButton::save);
    ASSERT_EQ (dialogRequests.size(), 1u);
    EXPECT_EQ (dialogRequests[0].title, "Save preset");
    EXPECT_EQ (dialogRequests[0].initialLocation, presetFolder.get());
    EXPECT_EQ (dialogRequests[0].filePattern, "*.zlm2");
    EXPECT_EQ (dialogRequests[0].flags, juce::FileBrowserComponent::saveMode
                                            | juce::FileBrowserComponent::canSelectFiles
                                            | juce::FileBrowserComponent::warnAboutOverwriting);

    answerDialog (presetFolder / "Warm.zlm2");
    EXPECT_TRUE ((presetFolder / "Warm.zlm2").existsAsFile());
    EXPECT_EQ (shownPresetName(), "Warm");

    // The new preset takes part in stepping at once: it is the only one, so next reloads it.
    set (ParameterIds::transients, 0.0f);
    press (PresetButton::next);
    EXPECT_EQ (shownPresetName(), "Warm");
    EXPECT_EQ (value (ParameterIds::transients), 75.0f);
}

// An answer without the suffix is saved with it added. No file named without the suffix appears,
// and since Cold.zlm2 did not exist, no replace question is asked.
TEST_F (PresetActionTest, SaveAddsTheSuffixTheDialogLeftOut)
{
    press (PresetButton::save);
    answerDialog (presetFolder / "Cold");
    EXPECT_TRUE ((presetFolder / "Cold.zlm2").existsAsFile());
    EXPECT_FALSE ((presetFolder / "Cold").exists());
    EXPECT_EQ (shownPresetName(), "Cold");
    EXPECT_TRUE (replaceQuestions.isEmpty());
}

// The dialog's own overwrite warning was given for "Cold", not "Cold.zlm2", so the editor asks
// separately. std::exchange takes the confirmation callback out before calling it, so each round
// needs a fresh question. Keeping leaves the file's text and "Default *"; replacing rewrites it
// and names it Cold.
TEST_F (PresetActionTest, SaveAsksBeforeReplacingTheSuffixedFile)
{
    const auto existing = writePreset (presetFolder / "Cold.zlm2", 0.0f);
    set (ParameterIds::transients, 100.0f);

    for (const auto replace : { false, true })
    {
        SCOPED_TRACE (replace ? "replace" : "keep");
        press (PresetButton::save);
        answerDialog (presetFolder / "Cold");
        ASSERT_EQ (replaceQuestions.getLast(), existing);
        ASSERT_TRUE (pendingConfirmation != nullptr);
        std::exchange (pendingConfirmation, nullptr) (replace);

        EXPECT_EQ (existing.loadFileAsString() == presetText (0.0f), ! replace);
        EXPECT_EQ (shownPresetName(), replace ? "Cold" : "Default *");
    }
}

// A cancelled save creates nothing. A path inside a missing folder does not create the folder, and
// the name stays "Default".
TEST_F (PresetActionTest, CancelledOrFailedSaveChangesNothing)
{
    press (PresetButton::save);
    answerDialog (juce::File());
    EXPECT_EQ (shownPresetName(), "Default");
    EXPECT_TRUE (presetFolder.get().findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());

    press (PresetButton::save);
    answerDialog (presetFolder / "Missing folder/Warm.zlm2");
    EXPECT_EQ (shownPresetName(), "Default");
    EXPECT_FALSE ((presetFolder / "Missing folder").exists());
}

// A full disk, played by a file-size limit in a child process: the old file stays whole, no
// temporary file is left, the name stays and the message box says why.
TEST_F (PresetActionTest, AFailedWriteShowsWhyAndLeavesTheOldFileWhole)
{
    const auto existing = writePreset (presetFolder / "Warm.zlm2", 0.0f);
    const auto old = existing.loadFileAsString();
    set (ParameterIds::transients, 100.0f);
    editor();

    // The lambda runs in a child process under a file-size limit of 16, and its return value is
    // the child's status. It returns 0 only when exactly one error starting "Preset not saved:
    // cannot save" and containing "writing failed" was shown, and the name was kept.
    const auto status = runWithFileSizeLimit (16,
                                              [this]
                                              {
                                                  press (PresetButton::save);
                                                  answerDialog (presetFolder / "Warm.zlm2");
                                                  const auto told =
                                                      errors.size() == 1
                                                      && errors[0].startsWith ("Preset not saved: cannot save")
                                                      && errors[0].contains ("writing failed");
                                                  return told && shownPresetName() == "Default *" ? 0 : 1;
                                              });

    EXPECT_EQ (status, 0) << "the child saw the error shown and the name kept";
    // The parent checks that the failed write left the old contents whole and left no other file
    // in the folder.
    EXPECT_EQ (existing.loadFileAsString(), old);
    EXPECT_EQ (presetFolder.get().findChildFiles (juce::File::findFilesAndDirectories, true, "*"),
               juce::Array<juce::File> (existing))
        << "no temporary file stays behind";
}

// The pending dialog callback is taken out and called only after the editor is destroyed; it must
// then write nothing.
TEST_F (PresetActionTest, AnswerAfterTheEditorClosedIsIgnored)
{
    press (PresetButton::save);
    auto lateAnswer = std::exchange (pendingDialog, nullptr);
    editorInstance.reset();
    lateAnswer (presetFolder / "Late.zlm2");
    EXPECT_FALSE ((presetFolder / "Late.zlm2").exists());
}

// A newly opened editor names the preset in effect, adds " *" after any change, and keeps
// comparing against Soft. Going back to all defaults is still a change from Soft's transients of
// 25.
TEST_F (PresetActionTest, AReopenedEditorNamesThePresetInEffect)
{
    writePreset (presetFolder / "Soft.zlm2", 25.0f);
    press (PresetButton::next);
    EXPECT_EQ (shownPresetName(), "Soft");

    openEditor();
    EXPECT_EQ (shownPresetName(), "Soft");

    set (ParameterIds::gain, -3.0f);
    openEditor();
    EXPECT_EQ (shownPresetName(), "Soft *") << "a reopened editor goes on from the preset named last";

    set (ParameterIds::gain, 0.0f);
    set (ParameterIds::transients, 50.0f);
    openEditor();
    EXPECT_EQ (shownPresetName(), "Soft *") << "the defaults are a change after Soft";
}

// A host's preset menu, a host's program or a restored session sets the parameters themselves.
TEST_F (PresetActionTest, TheBoxNamesThePresetAHostSetAndStepsFromIt)
{
    writePreset (presetFolder / "A.zlm2", 0.0f);
    writePreset (presetFolder / "B.zlm2", 75.0f);
    writePreset (presetFolder / "C.zlm2", 100.0f);
    // With all defaults, transients is 50, while A, B and C hold 0, 75 and 100, so none matches.
    ASSERT_EQ (shownPresetName(), "Default");

    // Parameters set from outside the editor, followed by updateGuiFromProcessor, make the box
    // name the listed preset whose values match, here B.
    set (ParameterIds::transients, 75.0f);
    editor().updateGuiFromProcessor();
    EXPECT_EQ (shownPresetName(), "B");

    set (ParameterIds::gain, 6.0f);
    editor().updateGuiFromProcessor();
    EXPECT_EQ (shownPresetName(), "B *");

    // Stepping continues from the matched preset and loads C in full, which also resets gain to 0.
    press (PresetButton::next);
    EXPECT_EQ (shownPresetName(), "C") << "the step goes on from the host's preset";
    EXPECT_EQ (value (ParameterIds::transients), 100.0f);
    EXPECT_EQ (value (ParameterIds::gain), 0.0f);

    set (ParameterIds::transients, 0.0f);
    editor().updateGuiFromProcessor();
    EXPECT_EQ (shownPresetName(), "A");
    // Transients of 0 matches A, and previous from A wraps to the last file, C.
    press (PresetButton::previous);
    EXPECT_EQ (shownPresetName(), "C");
}
