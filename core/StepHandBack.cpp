#include "core/StepHandBack.h"

namespace
{
// Soon enough that a host's control follows the value set before the eye notices.
constexpr int tickMilliseconds = 50;
} // namespace

StepHandBack::StepHandBack (ParameterManager& parametersToCorrect)
    : parameters (parametersToCorrect)
{
    startTimer (tickMilliseconds);
}

StepHandBack::~StepHandBack()
{
    stopTimer();
}

void StepHandBack::timerCallback()
{
    // The host's UI thread is none of the framework's threads; the message thread the framework
    // runs for itself while no window is open is one.
    if (juce::Thread::getCurrentThread() != nullptr)
        return;

    parameters.handStepsBack();
}
