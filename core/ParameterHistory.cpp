/*
 * Records editor edits as undo steps: the outermost transaction snapshots every normalised value
 * at its begin and compares at its end, and the changed values become one ParameterStep held by a
 * juce::UndoManager that undoes and redoes them through the host.
 */
#include "core/ParameterHistory.h"

#include <utility>

namespace
{
struct Change
{
    juce::AudioProcessorParameter* parameter;
    float before, after; // normalised
};

// Sets each parameter to one side of its change as a gesture of its own, as a host expects from
// a plug-in that changes its own parameters.
class ParameterStep : public juce::UndoableAction
{
public:
    explicit ParameterStep (std::vector<Change> stepChanges)
        : changes (std::move (stepChanges))
    {
    }

    // The first perform is the user's own change, which has already happened.
    bool perform() override
    {
        // UndoManager::perform runs this at once, so the first call returns without setting
        // anything again, and every later perform is a redo.
        if (std::exchange (alreadyDone, false))
            return true;

        return apply (&Change::after);
    }

    bool undo() override { return apply (&Change::before); }

    int getSizeInUnits() override { return 1; }

private:
    // side picks before or after, so undo and redo share one loop.
    bool apply (float Change::*side)
    {
        for (const auto& change : changes)
        {
            change.parameter->beginChangeGesture();
            change.parameter->setValueNotifyingHost (change.*side);
            change.parameter->endChangeGesture();
        }

        return true;
    }

    const std::vector<Change> changes;
    bool alreadyDone = true;
};
} // namespace

ParameterHistory::ParameterHistory (juce::Array<juce::AudioProcessorParameter*> params)
    : parameters (std::move (params))
{
}

ParameterHistory::~ParameterHistory() = default;

std::vector<float> ParameterHistory::currentValues() const
{
    std::vector<float> values;
    values.reserve (static_cast<size_t> (parameters.size()));

    for (const auto* parameter : parameters)
        values.push_back (parameter->getValue());

    return values;
}

void ParameterHistory::beginTransaction (const juce::String& name)
{
    // Only the outermost begin takes the snapshot and the name; nested begins just count.
    if (openTransactions++ > 0)
        return;

    valuesAtBegin = currentValues();
    transactionName = name;
}

void ParameterHistory::endTransaction()
{
    // An end with no open transaction is ignored, and inner ends only count down.
    if (openTransactions == 0 || --openTransactions > 0)
        return;

    const auto valuesAtEnd = currentValues();
    std::vector<Change> changes;

    // Both snapshots come from the same fixed parameter list, so they line up by index.
    for (size_t i = 0; i < valuesAtEnd.size(); ++i)
        if (valuesAtEnd[i] != valuesAtBegin[i])
            changes.push_back ({ parameters[static_cast<int> (i)], valuesAtBegin[i], valuesAtEnd[i] });

    if (changes.empty())
        return;

    steps.beginNewTransaction (transactionName);
    steps.perform (new ParameterStep (std::move (changes)), transactionName);
}

bool ParameterHistory::undo()
{
    // Refused mid-transaction, since the outermost end would otherwise record the undone values as
    // a new user step.
    return ! isInTransaction() && steps.undo();
}

bool ParameterHistory::redo()
{
    return ! isInTransaction() && steps.redo();
}

bool ParameterHistory::canUndo() const
{
    return steps.canUndo();
}

bool ParameterHistory::canRedo() const
{
    return steps.canRedo();
}
