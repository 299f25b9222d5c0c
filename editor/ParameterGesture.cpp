#include "editor/ParameterGesture.h"

ParameterGesture::ParameterGesture (ParameterManager& manager, const juce::String& parameterId)
    : parameter (manager.parameters.getParameter (parameterId))
{
}

// A control that goes away mid-drag (the window closed) still ends what it began.
ParameterGesture::~ParameterGesture()
{
    end();
}

void ParameterGesture::begin()
{
    if (open || parameter == nullptr)
        return;

    open = true;

    if (history != nullptr)
        history->beginTransaction ("Change " + parameter->getName (64));

    parameter->beginChangeGesture();
}

void ParameterGesture::end()
{
    if (! open)
        return;

    open = false;
    parameter->endChangeGesture();

    if (history != nullptr)
        history->endTransaction();
}
