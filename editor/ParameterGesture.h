#pragma once

#include "core/ParameterHistory.h"
#include "core/ParameterManager.h"

// One user change of one parameter, from its start to its end. The host hears it as a change
// gesture (touch and latch automation, its own undo grouping) and, when the control is given the
// plug-in's history, the whole gesture becomes one undo step.
class ParameterGesture
{
public:
    ParameterGesture (ParameterManager& manager, const juce::String& parameterId);
    ~ParameterGesture();

    // Both do nothing when the gesture is already in that state.
    void begin();
    void end();
    bool isOpen() const noexcept { return open; }

    // Makes change a gesture of its own, or part of the one already open.
    template <typename Change> void around (Change&& change)
    {
        const auto opensHere = ! open;
        begin();
        change();

        if (opensHere)
            end();
    }

    ParameterHistory* history = nullptr;

private:
    juce::RangedAudioParameter* const parameter;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (ParameterGesture)
};
