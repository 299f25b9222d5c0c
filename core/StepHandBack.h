#pragma once

#include "core/ParameterManager.h"

#include <juce_events/juce_events.h>

// Hands the host, a few times a second, the step of each parameter it set between steps (see
// ParameterManager::handStepsBack), for the formats whose hosts keep the value they set and take
// edits from the plug-in. Only while the framework's message thread is the host's own UI thread,
// which it is while the plug-in's window is open: hosts take edits on that thread, and Ardour 7,
// told of one on another thread while it records automation, converts its time there without a
// tempo map and crashes. Until then the steps wait.
//
// The processor owns it: created, run and destroyed on the message thread (JUCE's wrappers destroy
// the processor under the message manager's lock, so no tick runs on a destroyed one).
class StepHandBack final : private juce::Timer
{
public:
    explicit StepHandBack (ParameterManager& parametersToCorrect);
    ~StepHandBack() override;

private:
    void timerCallback() override;

    ParameterManager& parameters;

    JUCE_DECLARE_NON_COPYABLE (StepHandBack)
};
