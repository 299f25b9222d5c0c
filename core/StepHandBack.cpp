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
    parameters.handStepsBack();
}
