#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

// Owns the host-visible parameter tree and hands parameter changes to the audio thread without a
// lock. Whatever thread changes a parameter (the editor, a preset load, the host's automation on
// its own audio thread) only raises that parameter's change flag; the audio thread then takes the
// raised flags at the start of a block and delivers each changed parameter once, in table order,
// with the value it has at that moment.
class ParameterManager : private juce::AudioProcessorParameter::Listener
{
    // The host's index of our first parameter; the owner may hold other parameters before ours.
    const int firstHostIndex;

public:
    // Describes one parameter in real units; a default record is a 0-to-1 switch, default 0.
    struct ParamData
    {
        juce::String id;
        juce::String name;
        juce::String label;
        juce::NormalisableRange<float> range{ 0.0f, 1.0f, 1.0f };
        float defaultValue = 0.0f;
        std::function<juce::String (float)> valueToText;
        std::function<float (const juce::String&)> textToValue;
    };

    // Adds one host parameter per entry, in the table's order, to owner. An id that appears twice
    // is only registered the first time.
    ParameterManager (juce::AudioProcessor& owner, const std::vector<ParamData>& table,
                      const juce::Identifier& stateType);
    ~ParameterManager() override;

    // Audio thread: calls deliver (int tableIndex, float value) for every parameter changed since
    // the last call, in table order. Every parameter counts as changed before the first call.
    template <typename Deliver> void deliverChanges (Deliver&& deliver) noexcept
    {
        for (size_t index = 0; index < inTableOrder.size(); ++index)
            if (changed[index].exchange (false, std::memory_order_acq_rel))
                deliver (static_cast<int> (index), inTableOrder[index]->get());
    }

    // Any thread: the next delivery hands every parameter to the engine again.
    void markAllChanged() noexcept;

    // Message thread (the host's UI thread, see StepHandBack): hands each parameter of a few steps
    // that was set to a value between two of them the step it plays, as a change its host hears of,
    // so a host that keeps the value it set (as VST3 hosts do) shows, automates and saves what is
    // heard. No gesture is made: a correction is not a touch of the user's, and a host recording
    // touches leaves its automation alone. A value the host sends again after having been handed the
    // step (its automation playing it) is not handed back twice, which would only bounce between
    // the two.
    void handStepsBack();

    // A parameter of a handful of steps (a switch, an amount in quarters) is offered to hosts as its
    // steps alone, and one set between two is handed back as the step played. A finer grid (the
    // gain's 0.1 dB) is continuous to hosts: a value between its steps is inaudibly near one, and
    // answering every point of a host's automation ramp would flood it with edits.
    static bool offersItsSteps (const juce::NormalisableRange<float>& range) noexcept;
    static int stepCount (const juce::NormalisableRange<float>& range) noexcept;

    // Message thread: gives each named parameter its normalised (0 to 1) value and every parameter
    // not named its default, as loading a complete setting (a preset) should. An id named twice
    // takes its last value; an id that names no parameter is ignored. Each parameter that changes
    // is one host gesture.
    void applySetting (const std::vector<std::pair<juce::String, float>>& normalisedValues);

    void setRawValue (const juce::String& parameterID, float rawValue);
    float getRawValue (const juce::String& parameterID) const;
    float getRawDefaultValue (const juce::String& parameterID) const;
    float getRawMinValue (const juce::String& parameterID) const;
    float getRawMaxValue (const juce::String& parameterID) const;

    int size() const noexcept { return static_cast<int> (inTableOrder.size()); }

    juce::AudioProcessorValueTreeState parameters;

private:
    // Whether a parameter was set between its steps and the step is yet to be handed back. Written
    // by whichever thread set the parameter, taken by the message thread.
    struct StepRequest
    {
        std::atomic<bool> pending{ false };
        // The value between steps last asked for, and the step last handed back (NaN for none).
        std::atomic<float> asked{ std::numeric_limits<float>::quiet_NaN() };
        std::atomic<float> handedBack{ std::numeric_limits<float>::quiet_NaN() };
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void noteStepRequest (size_t index, float asked) noexcept;

    std::vector<juce::AudioParameterFloat*> inTableOrder;
    std::unique_ptr<std::atomic<bool>[]> changed;
    std::unique_ptr<StepRequest[]> stepRequests;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterManager)
};
