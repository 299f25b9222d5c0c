/*
 * Tests for the editor's undo history. A whole knob drag, a switch click, a preset load or a
 * preset step each make one step, and command-Z and command-shift-Z or command-Y undo and redo it.
 * The history belongs to the processor, so it survives closing and reopening the editor. Host
 * automation and fixture set() calls add no steps, keys the editor does not use are passed back as
 * unhandled, and more than a hundred steps are kept. Helpers drive the real controls with
 * synthetic mouse events and write preset files into the fixture's preset folder.
 */
#include "EditorFixture.h"

using namespace EditorTesting;

namespace
{
// Key codes with no text character, matched by code and modifiers.
const juce::KeyPress undoKey{ 'z', juce::ModifierKeys::commandModifier, 0 };
const juce::KeyPress redoKey{ 'z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0 };
const juce::KeyPress otherRedoKey{ 'y', juce::ModifierKeys::commandModifier, 0 };

class UndoTest : public EditorFixture
{
protected:
    UndoTest()
    {
        // All sections are switched on, so that clicking the parallel switch turns it off.
        for (const auto* id : { ParameterIds::power, ParameterIds::transientsPower, ParameterIds::multibandPower,
                                ParameterIds::parallelPower })
            set (id, 1.0f);
    }

    std::vector<float> allValues()
    {
        std::vector<float> values;

        // Normalised values in the processor's parameter order, so that whole states can be
        // compared.
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    void dragGain (float dy)
    {
        auto& knob = editor().getGainControl();
        knob.mouseDown (mouseEvent (knob, { 50, 50 }));

        // Three drags at a third, a half and the whole of dy make several value changes inside one
        // gesture.
        for (const auto step : { dy / 3.0f, dy / 2.0f, dy })
            knob.mouseDrag (mouseEvent (knob, { 50.0f, 50.0f + step }, { 50, 50 }));

        knob.mouseUp (mouseEvent (knob, { 50.0f, 50.0f + dy }, { 50, 50 }));
    }

    void clickSwitch()
    {
        auto& button = editor().getParallelPowerButton();
        button.mouseDown (mouseEvent (button, { 10, 10 }));
    }

    bool pressKey (const juce::KeyPress& key) { return editor().keyPressed (key); }

    // A preset file with every parameter named, normalised values in the host's order.
    juce::File writePreset (const juce::String& name, const std::vector<float>& values)
    {
        // The preset text is a header line, then the count, then an ID line and a value line for
        // each parameter.
        juce::String text = "Dravlen2Lite\n" + juce::String (static_cast<int> (values.size())) + "\n";

        for (size_t i = 0; i < values.size(); ++i)
            text << static_cast<juce::RangedAudioParameter*> (processor.getParameters()[static_cast<int> (i)])
                        ->getParameterID()
                 << "\n"
                 << juce::String (values[i]) << "\n";

        const auto file = presetFolder / (name + ".zlm2");
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    // Eight normalised values, written against the first eight parameters in host order.
    const std::vector<float> presetValues{ 1.0f, 0.8f, 1.0f, 0.3f, 0.0f, 0.9f, 1.0f, 0.25f };
};
} // namespace

TEST_F (UndoTest, AWholeDragIsOneStepUndoneAndRedoneByTheKeys)
{
    set (ParameterIds::gain, 3.5f);
    const auto before = value (ParameterIds::gain);
    dragGain (-60.0f);
    const auto after = value (ParameterIds::gain);
    ASSERT_NE (before, after);

    EXPECT_TRUE (pressKey (undoKey));
    EXPECT_EQ (value (ParameterIds::gain), before);
    // Nothing is left to undo, so the several drag changes were one step and the set() before them
    // left no entry.
    EXPECT_FALSE (processor.getHistory().canUndo());

    EXPECT_TRUE (pressKey (redoKey));
    EXPECT_EQ (value (ParameterIds::gain), after);

    pressKey (undoKey);
    // Command-Y redoes just as command-shift-Z does.
    EXPECT_TRUE (pressKey (otherRedoKey));
    EXPECT_EQ (value (ParameterIds::gain), after);
}

TEST_F (UndoTest, ASwitchClickIsOneStepAndTheWindowShowsTheUndoneValue)
{
    auto& e = editor();
    clickSwitch();
    e.updateGuiFromProcessor();
    ASSERT_EQ (value (ParameterIds::parallelPower), 0.0f);

    pressKey (undoKey);
    EXPECT_EQ (value (ParameterIds::parallelPower), 1.0f);
    EXPECT_EQ (e.getParallelPowerButton().currentValue, 1.0f);
    EXPECT_TRUE (e.getParallelControl().isEnabled());
}

TEST_F (UndoTest, APresetLoadIsOneStep)
{
    const auto file = writePreset ("Loud", presetValues);
    const auto before = allValues();

    // press and answerDialog come from the fixture and stand in for the load button and its file
    // dialog.
    press (PresetButton::load);
    answerDialog (file);
    const auto loaded = allValues();
    ASSERT_NE (loaded, before);

    pressKey (undoKey);
    EXPECT_EQ (allValues(), before);
    EXPECT_FALSE (processor.getHistory().canUndo());

    pressKey (redoKey);
    EXPECT_EQ (allValues(), loaded);
}

TEST_F (UndoTest, SteppingToAPresetIsOneStep)
{
    writePreset ("Only", presetValues);
    const auto before = allValues();

    // With a single preset in the folder, next steps to it.
    press (PresetButton::next);
    ASSERT_NE (allValues(), before);

    pressKey (undoKey);
    EXPECT_EQ (allValues(), before);
    EXPECT_FALSE (processor.getHistory().canUndo());
}

TEST_F (UndoTest, TheHistoryOutlivesTheWindow)
{
    const auto start = allValues();
    dragGain (40.0f);
    clickSwitch();
    const auto edited = allValues();

    // Destroying the editor must keep the two steps, because the history is held by the processor.
    editorInstance.reset();
    openEditor();

    pressKey (undoKey);
    pressKey (undoKey);
    EXPECT_EQ (allValues(), start);

    editorInstance.reset();
    openEditor();

    pressKey (redoKey);
    pressKey (redoKey);
    EXPECT_EQ (allValues(), edited);
}

TEST_F (UndoTest, HostAutomationIsNotRecorded)
{
    editor();
    auto* gain = processor.getParameters()[static_cast<int> (ParameterIndex::gain)];
    // A change sent the way a host sends automation.
    gain->setValueNotifyingHost (0.9f);
    set (ParameterIds::transients, 25.0f);
    const auto automated = allValues();

    EXPECT_FALSE (processor.getHistory().canUndo());
    pressKey (undoKey);
    EXPECT_EQ (allValues(), automated);
}

TEST_F (UndoTest, KeepsMoreThanAHundredSteps)
{
    constexpr int clicks = 121;

    for (int i = 0; i < clicks; ++i)
        clickSwitch();

    int undone = 0;
    // The cap of clicks + 10 stops the loop if canUndo never turns false.
    while (processor.getHistory().canUndo() && undone < clicks + 10)
    {
        pressKey (undoKey);
        ++undone;
    }

    EXPECT_EQ (undone, clicks);
    // 121 toggles starting from on, all undone, bring the switch back to on.
    EXPECT_EQ (value (ParameterIds::parallelPower), 1.0f);
}

TEST_F (UndoTest, OtherKeysAreLeftToTheHost)
{
    dragGain (-30.0f);
    const auto dragged = value (ParameterIds::gain);

    for (const auto& key :
         { juce::KeyPress ('z', 0, 'z'), juce::KeyPress ('x', juce::ModifierKeys::commandModifier, 0),
           juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0) })
    {
        SCOPED_TRACE (key.getTextDescription());
        // Plain z, command-X and command-alt-Z are reported as unhandled so the host can act on
        // them, and none of them touches gain.
        EXPECT_FALSE (pressKey (key));
        EXPECT_EQ (value (ParameterIds::gain), dragged);
    }
}
