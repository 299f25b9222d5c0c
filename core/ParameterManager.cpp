#include "core/ParameterManager.h"

#include "core/NumberText.h"

#include <cmath>
#include <set>

namespace
{
juce::String defaultValueToText (float value)
{
    return juce::String (value, 2);
}

float defaultTextToValue (const juce::String& text)
{
    const auto value = leadingNumber (text.toStdString());
    return std::isfinite (value) ? static_cast<float> (value) : (value > 0.0 ? 3.0e38f : -3.0e38f);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::Parameter> makeParameter (const ParameterManager::ParamData& data)
{
    auto valueToText = data.valueToText ? data.valueToText : defaultValueToText;
    auto textToValue = data.textToValue ? data.textToValue : defaultTextToValue;

    // A parameter with an interval moves in steps, which hosts only show (and offer no values in
    // between) when it is flagged discrete; one of two steps is a switch, shown as a toggle.
    const auto& range = data.range;
    const auto discrete = range.interval > 0.0f;
    const auto boolean = discrete && range.start == 0.0f && range.end == 1.0f && range.interval == 1.0f;

    auto attributes =
        juce::AudioProcessorValueTreeStateParameterAttributes()
            .withLabel (data.label)
            .withStringFromValueFunction ([valueToText] (float value, int) { return valueToText (value); })
            .withValueFromStringFunction (textToValue)
            .withCategory (juce::AudioProcessorParameter::genericParameter)
            .withAutomatable (true)
            .withMeta (false)
            .withDiscrete (discrete)
            .withBoolean (boolean);

    return std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (juce::ParameterID{ data.id, 1 }, data.name,
                                                                            data.range, data.defaultValue, attributes);
}

juce::AudioProcessorValueTreeState::ParameterLayout layoutOf (const std::vector<ParameterManager::ParamData>& table)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    std::set<juce::String> seen;

    for (const auto& data : table)
        if (seen.insert (data.id).second)
            layout.add (makeParameter (data));

    return layout;
}
} // namespace

ParameterManager::ParameterManager (juce::AudioProcessor& owner, const std::vector<ParamData>& table,
                                    const juce::Identifier& stateType)
    : firstHostIndex (owner.getParameters().size())
    , parameters (owner, nullptr, stateType, layoutOf (table))
{
    const auto& all = owner.getParameters();

    for (int i = firstHostIndex; i < all.size(); ++i)
        inTableOrder.push_back (static_cast<juce::AudioParameterFloat*> (all[i]));

    // Every parameter starts out changed, so the first block hands the engine every value.
    changed = std::make_unique<std::atomic<bool>[]> (inTableOrder.size());
    stepRequests = std::make_unique<StepRequest[]> (inTableOrder.size());
    markAllChanged();

    for (auto* parameter : inTableOrder)
        parameter->addListener (this);
}

ParameterManager::~ParameterManager()
{
    for (auto* parameter : inTableOrder)
        parameter->removeListener (this);
}

void ParameterManager::markAllChanged() noexcept
{
    for (size_t index = 0; index < inTableOrder.size(); ++index)
        changed[index].store (true, std::memory_order_release);
}

// Called by whichever thread changed the parameter, after the parameter holds its new value, so the
// audio thread's read after taking the flag sees that value or a newer one (whose flag is then
// raised again): a change can be delivered twice but never lost.
void ParameterManager::parameterValueChanged (int parameterIndex, float newValue)
{
    const auto index = parameterIndex - firstHostIndex;

    if (index < 0 || index >= size())
        return;

    changed[static_cast<size_t> (index)].store (true, std::memory_order_release);
    noteStepRequest (static_cast<size_t> (index), newValue);
}

// Any thread, the audio thread included: atomics only. The parameter already holds the step that
// the asked value snapped to.
void ParameterManager::noteStepRequest (size_t index, float asked) noexcept
{
    // A host's float round trip of a step is that step, not a value between two.
    constexpr auto sameStep = 1.0e-6f;

    if (! offersItsSteps (inTableOrder[index]->range))
        return;

    auto& request = stepRequests[index];
    const auto held = static_cast<const juce::AudioProcessorParameter*> (inTableOrder[index])->getValue();

    if (std::abs (asked - held) <= sameStep)
    {
        // The host moved to another step than the one handed back: its next value between steps
        // is news again.
        if (asked != request.handedBack.load (std::memory_order_acquire))
            request.asked.store (std::numeric_limits<float>::quiet_NaN(), std::memory_order_release);
        return;
    }

    if (request.asked.exchange (asked, std::memory_order_acq_rel) != asked)
        request.pending.store (true, std::memory_order_release);
}

int ParameterManager::stepCount (const juce::NormalisableRange<float>& range) noexcept
{
    return range.interval > 0.0f ? static_cast<int> (std::lround ((range.end - range.start) / range.interval)) + 1 : 0;
}

bool ParameterManager::offersItsSteps (const juce::NormalisableRange<float>& range) noexcept
{
    constexpr auto mostSteps = 8;
    const auto steps = stepCount (range);
    return steps >= 2 && steps <= mostSteps;
}

void ParameterManager::handStepsBack()
{
    for (size_t index = 0; index < inTableOrder.size(); ++index)
    {
        auto& request = stepRequests[index];

        if (! request.pending.exchange (false, std::memory_order_acq_rel))
            continue;

        auto& parameter = *static_cast<juce::AudioProcessorParameter*> (inTableOrder[index]);
        const auto step = parameter.getValue();
        request.handedBack.store (step, std::memory_order_release);
        parameter.setValueNotifyingHost (step);
    }
}

void ParameterManager::applySetting (const std::vector<std::pair<juce::String, float>>& normalisedValues)
{
    for (auto* parameter : inTableOrder)
    {
        auto value = static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue();

        for (const auto& [id, normalised] : normalisedValues)
            if (id == parameter->getParameterID())
                value = juce::jlimit (0.0f, 1.0f, std::isfinite (normalised) ? normalised : 0.0f);

        // Compared after snapping, so a value the parameter already holds makes no gesture.
        if (parameter->convertFrom0to1 (value) == parameter->get())
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }
}

void ParameterManager::setRawValue (const juce::String& parameterID, float rawValue)
{
    if (auto* parameter = parameters.getParameter (parameterID))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}

// The getters answer 0 for an id that was never registered rather than crash a caller.
float ParameterManager::getRawValue (const juce::String& parameterID) const
{
    const auto* value = parameters.getRawParameterValue (parameterID);
    return value != nullptr ? value->load() : 0.0f;
}

float ParameterManager::getRawDefaultValue (const juce::String& parameterID) const
{
    const auto* parameter = parameters.getParameter (parameterID);

    if (parameter == nullptr)
        return 0.0f;

    const auto& range = parameter->getNormalisableRange();
    const auto proportion = parameter->getDefaultValue();

    // Back through the range without snapping to the interval.
    const auto unskewed = range.skew == 1.0f ? proportion : std::pow (proportion, 1.0f / range.skew);
    return range.start + (range.end - range.start) * unskewed;
}

float ParameterManager::getRawMinValue (const juce::String& parameterID) const
{
    const auto* parameter = parameters.getParameter (parameterID);
    return parameter != nullptr ? parameter->getNormalisableRange().start : 0.0f;
}

float ParameterManager::getRawMaxValue (const juce::String& parameterID) const
{
    const auto* parameter = parameters.getParameter (parameterID);
    return parameter != nullptr ? parameter->getNormalisableRange().end : 0.0f;
}
