#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The plug-in's undo history of what the user changed in the editor. Only changes made inside a
// transaction become steps: the editor opens one around each of its gestures (a drag, a click, a
// typed value) and around a preset load, so host automation, which arrives outside any transaction,
// is never recorded. A step holds the values its transaction changed, before and after; undoing or
// redoing sets them as one host gesture per parameter. Message thread only; not part of the state.
class ParameterHistory
{
public:
    static constexpr int stepsKept = 500;

    explicit ParameterHistory (juce::Array<juce::AudioProcessorParameter*> parameters);
    ~ParameterHistory();

    // Transactions nest; the outermost one makes the step (none if no value changed).
    void beginTransaction (const juce::String& name);
    void endTransaction();
    bool isInTransaction() const noexcept { return openTransactions > 0; }

    // Each answers false when there was nothing to undo or redo, or a transaction is open.
    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;

private:
    std::vector<float> currentValues() const;

    const juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::UndoManager steps{ stepsKept, stepsKept };
    std::vector<float> valuesAtBegin;
    juce::String transactionName;
    int openTransactions = 0;

    JUCE_DECLARE_NON_COPYABLE (ParameterHistory)
};
