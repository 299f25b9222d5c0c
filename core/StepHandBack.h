#pragma once

#include "core/ParameterManager.h"

#include <juce_events/juce_events.h>

// Hands the host, a few times a second, the step of each parameter it set between steps (see
// ParameterManager::handStepsBack), for the formats whose hosts keep the value they set and take
// edits from the plug-in. The processor owns it: created, run and destroyed on the message thread
// (JUCE's wrappers destroy the processor under the message manager's lock, so no tick runs on a
// destroyed one).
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
