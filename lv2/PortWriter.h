#pragma once

#include "lv2/PortParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

// Keeps the host's control ports in step with the parameters while an editor window is open. What
// the user changes in the editor (a drag, a click, a typed value, a preset, an undo; all on the
// window's thread) reaches the host as a port write, and a drag, click or typed value is wrapped in
// touch begin and end, so the host records it as a gesture. What the host writes arrives as a port
// event and is set on the parameter as automation, so the knob follows even while the host's audio
// is stopped; a value the host set, through a port event or through the plug-in's ports on the audio
// thread, is never written back; where it lies between two steps, the step played is.
class PortWriter : private juce::AudioProcessorParameter::Listener
{
public:
    using Parameters = PortParameters;
    // (port index, value) and (port index, touched); the touch function may be empty.
    using Write = std::function<void (std::uint32_t, float)>;
    using Touch = std::function<void (std::uint32_t, bool)>;

    // What the window does with the values it opens with. The plug-in's own parameters may hold
    // values the host does not have yet (a session saved by an earlier build holds none): each is
    // written once. A mirror's values are only its defaults until the host's port events come, and
    // writing them would undo the host's: nothing is written but what the user changes.
    enum class Start
    {
        tellHostEveryValue,
        waitForHost
    };

    PortWriter (const Parameters& parametersInPortOrder, Write write, Touch touch,
                Start start = Start::tellHostEveryValue);
    ~PortWriter() override;

    // The host's port event.
    void portChanged (std::uint32_t port, float value);

    // The host's idle call: every parameter whose value the host has not seen is written.
    void flush();

private:
    void parameterValueChanged (int parameterIndex, float) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void flush (size_t index);
    bool hostHolds (size_t index) const;
    int indexOf (int parameterIndex) const noexcept;

    const Parameters parameters;
    const Write write;
    const Touch touch;
    // The value the host last wrote or was told, per port; not a number until either happened.
    std::array<float, PortLayout::parameterCount> hostValues;
    // Changed on the window's thread since the last flush; at first all of them, or none (Start).
    std::array<std::atomic<bool>, PortLayout::parameterCount> changedHere;
    // While a port event is set on its parameter. Owned by the window's thread, the message thread:
    // only that thread sets it and only that thread reads it, once a change is known to be its own.
    bool applyingHostValue = false;
};
