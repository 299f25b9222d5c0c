/*
 * Checks the undo history the processor keeps for its parameters. The fixture listens to every
 * parameter to count host gestures, and it reads and writes values in real units through the
 * parameter manager. Steps come only from beginTransaction and endTransaction pairs, and nested
 * pairs merge into a single step. The tests cover what a step restores and what it leaves out, the
 * step limit, the refusal to undo during an open transaction, and that saved state holds no
 * history.
 */
#include "core/ParameterHistory.h"
#include "core/DravlenProcessor.h"
#include "core/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
class ParameterHistoryTest : public ::testing::Test, private juce::AudioProcessorParameter::Listener
{
protected:
    ParameterHistoryTest()
    {
        // Registers on each parameter so that parameterGestureChanged can count the begins and
        // ends sent by undo and redo.
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~ParameterHistoryTest() override
    {
        // Unregisters while the processor still exists, so no parameter keeps a pointer to the
        // fixture.
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    ParameterManager& manager() { return processor.getParameterManager(); }
    ParameterHistory& history() { return processor.getHistory(); }
    float value (const char* id) { return manager().getRawValue (id); }
    void set (const char* id, float raw) { manager().setRawValue (id, raw); }

    // One editor gesture: a transaction around a change.
    void changeInTransaction (const char* id, float raw)
    {
        history().beginTransaction ("Change");
        set (id, raw);
        history().endTransaction();
    }

    // Returns normalised values in host order, so two vectors compare every parameter at once.
    std::vector<float> allValues()
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    DravlenProcessor processor;
    int gestureBegins = 0, gestureEnds = 0;

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? gestureBegins : gestureEnds); }
};
} // namespace

TEST_F (ParameterHistoryTest, UndoAndRedoRestoreTheExactValuesOfAStep)
{
    // Set outside any transaction, so it records no step and only fixes the baseline.
    set (ParameterIds::gain, -7.3f);
    const auto before = value (ParameterIds::gain);

    history().beginTransaction ("Drag");
    for (const auto step : { -5.0f, 2.2f, 11.7f })
        set (ParameterIds::gain, step);
    history().endTransaction();
    const auto after = value (ParameterIds::gain);

    ASSERT_TRUE (history().undo());
    EXPECT_EQ (value (ParameterIds::gain), before);
    EXPECT_FALSE (history().canUndo()); // the whole drag was one step

    ASSERT_TRUE (history().redo());
    EXPECT_EQ (value (ParameterIds::gain), after);
    EXPECT_FALSE (history().canRedo());
}

TEST_F (ParameterHistoryTest, NestedTransactionsOverSeveralParametersMakeOneStep)
{
    const auto start = allValues();

    history().beginTransaction ("Load preset");
    // Each inner pair nests inside the outer one, so all three changes undo and redo together as
    // one step.
    changeInTransaction (ParameterIds::transients, 75.0f);
    changeInTransaction (ParameterIds::parallelPower, 0.0f);
    changeInTransaction (ParameterIds::gain, 3.0f);
    history().endTransaction();
    const auto loaded = allValues();

    ASSERT_TRUE (history().undo());
    EXPECT_EQ (allValues(), start);
    EXPECT_FALSE (history().canUndo());
    ASSERT_TRUE (history().redo());
    EXPECT_EQ (allValues(), loaded);
}

TEST_F (ParameterHistoryTest, ChangesOutsideATransactionAreNotRecorded)
{
    // Host automation: values set without the editor opening a transaction.
    set (ParameterIds::gain, 12.0f);
    processor.getParameters()[static_cast<int> (ParameterIndex::multiband)]->setValueNotifyingHost (0.25f);
    EXPECT_FALSE (history().canUndo());

    changeInTransaction (ParameterIds::transients, 25.0f);
    set (ParameterIds::gain, -20.0f);
    // Undo restores only the parameters the step changed, so transients goes back while the gain
    // set afterwards is kept.
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (value (ParameterIds::gain), -20.0f); // automation after the step stays
    EXPECT_FALSE (history().canUndo());
}

TEST_F (ParameterHistoryTest, ATransactionThatChangesNothingIsNoStep)
{
    // A drag that ends where it began.
    const auto start = value (ParameterIds::gain);
    history().beginTransaction ("Drag");
    // The drag returns gain to where it started, so its net change is nothing; the following empty
    // transaction also records no step.
    set (ParameterIds::gain, start + 5.0f);
    set (ParameterIds::gain, start);
    history().endTransaction();
    history().beginTransaction ("Nothing");
    history().endTransaction();

    EXPECT_FALSE (history().canUndo());
}

TEST_F (ParameterHistoryTest, KeepsMoreThanAHundredSteps)
{
    const auto start = value (ParameterIds::gain);
    constexpr int count = 150;

    for (int i = 1; i <= count; ++i)
        changeInTransaction (ParameterIds::gain, static_cast<float> (i % 40));

    int undone = 0;
    while (history().undo())
        ++undone;

    EXPECT_EQ (undone, count);
    EXPECT_EQ (value (ParameterIds::gain), start);
}

TEST_F (ParameterHistoryTest, OldestStepsGoPastTheLimit)
{
    for (int i = 0; i < ParameterHistory::stepsKept + 20; ++i)
        changeInTransaction (ParameterIds::gain, static_cast<float> (i % 2 == 0 ? 10 : -10));

    int undone = 0;
    while (history().undo())
        ++undone;

    EXPECT_EQ (undone, ParameterHistory::stepsKept);
}

TEST_F (ParameterHistoryTest, UndoWaitsWhileATransactionIsOpen)
{
    changeInTransaction (ParameterIds::gain, 6.0f);
    history().beginTransaction ("Drag");
    set (ParameterIds::gain, 9.0f);

    // Both calls refuse while the drag is open and leave the live value of 9 alone; after
    // endTransaction, undo removes the step to 9 and goes back to 6.
    EXPECT_FALSE (history().undo());
    EXPECT_FALSE (history().redo());
    EXPECT_EQ (value (ParameterIds::gain), 9.0f);

    history().endTransaction();
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (value (ParameterIds::gain), 6.0f);
}

TEST_F (ParameterHistoryTest, UndoAndRedoAreOneHostGesturePerChangedParameter)
{
    history().beginTransaction ("Load preset");
    set (ParameterIds::gain, 4.0f);
    set (ParameterIds::transients, 25.0f);
    history().endTransaction();

    // Counters are reset so that only undo and redo are counted: two changed parameters give one
    // begin and one end each, which makes 2 after undo and 4 after redo.
    gestureBegins = gestureEnds = 0;
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (gestureBegins, 2);
    EXPECT_EQ (gestureEnds, 2);

    ASSERT_TRUE (history().redo());
    EXPECT_EQ (gestureBegins, 4);
    EXPECT_EQ (gestureEnds, 4);
}

TEST_F (ParameterHistoryTest, TheSavedStateCarriesNoHistory)
{
    changeInTransaction (ParameterIds::gain, 8.0f);
    changeInTransaction (ParameterIds::gain, -2.0f);
    // Leaves gain at 8 with a redo step still pending.
    history().undo();

    DravlenProcessor withoutHistory;
    withoutHistory.getParameterManager().setRawValue (ParameterIds::gain, 8.0f);

    juce::MemoryBlock edited, plain;
    processor.getStateInformation (edited);
    withoutHistory.getStateInformation (plain);
    // The state is byte-identical to that of a processor that reached 8 with no history, so
    // neither undo nor redo entries are saved.
    EXPECT_EQ (edited, plain);

    DravlenProcessor restored;
    restored.setStateInformation (edited.getData(), static_cast<int> (edited.getSize()));
    EXPECT_FALSE (restored.getHistory().canUndo());
}
