#pragma once

#include "core/ParameterManager.h"

#include <atomic>
#include <utility>
#include <vector>

// The factory presets as the host's program list. Choosing one sets the parameters exactly as
// loading the same preset from the editor does. Hosts send the program they remember while they
// restore a project, before or after giving the plug-in its saved state (Ardour sends it first and
// restores after, then reports values the plug-in announced in between); that must never overwrite
// the restored values. So a program change that comes before the plug-in has run any audio, or
// within the first seconds of audio after a restore, only becomes the current program. A user's
// choice comes later: hosts run a plug-in as soon as it is inserted.
class FactoryPrograms
{
public:
    struct Program
    {
        juce::String name;
        // Parameter id and normalised value; a parameter not named takes its default.
        std::vector<std::pair<juce::String, float>> normalisedValues;
    };

    FactoryPrograms() = default;
    explicit FactoryPrograms (std::vector<Program> factoryPresets);

    // Without presets the host sees a single unnamed program, which does nothing.
    int count() const noexcept;
    int current() const noexcept { return currentIndex.load (std::memory_order_relaxed); }
    juce::String nameOf (int index) const;

    // Message thread. The current program, or an index out of range, changes nothing.
    void select (int index, ParameterManager& parameters);

    // Any thread, after a saved state replaced the parameters.
    void stateRestored() noexcept
    {
        holdLeft.store (holdSeconds, std::memory_order_relaxed);
        holding.store (true, std::memory_order_release);
    }

    // Audio thread, once per block.
    void audioRan (int numSamples, double sampleRate) noexcept
    {
        if (! holding.load (std::memory_order_relaxed))
            return;

        const auto left = holdLeft.load (std::memory_order_relaxed) - numSamples / sampleRate;
        holdLeft.store (left, std::memory_order_relaxed);

        if (left <= 0.0)
            holding.store (false, std::memory_order_release);
    }

    // How long after a restore a program change still counts as the host's, in seconds of audio.
    static constexpr double holdSeconds = 2.0;

private:
    std::vector<Program> programs;
    std::atomic<int> currentIndex{ 0 };
    // Until the first audio, and for holdSeconds of audio after a restore; the first program change
    // in that time ends it.
    std::atomic<bool> holding{ true };
    std::atomic<double> holdLeft{ 0.0 };
};
