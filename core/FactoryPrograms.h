#pragma once

#include "core/ParameterManager.h"

#include <algorithm>
#include <atomic>
#include <limits>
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
    const std::vector<Program>& all() const noexcept { return programs; }

    // Message thread. The current program, or an index out of range, changes nothing.
    void select (int index, ParameterManager& parameters);

    // Any thread, after a saved state replaced the parameters.
    void stateRestored() noexcept { holdLeft.store (holdSeconds, std::memory_order_release); }

    // Audio thread, once per block. One atomic holds the whole hold, so a restore that lands while
    // a block counts down is never undone by it.
    void audioRan (int numSamples, double sampleRate) noexcept
    {
        auto left = holdLeft.load (std::memory_order_relaxed);

        while (left > 0.0
               && ! holdLeft.compare_exchange_weak (left, std::max (0.0, left - numSamples / sampleRate),
                                                    std::memory_order_acq_rel))
        {
        }
    }

    // How long after a restore a program change still counts as the host's, in seconds of audio.
    static constexpr double holdSeconds = 2.0;

private:
    std::vector<Program> programs;
    std::atomic<int> currentIndex{ 0 };
    // Seconds of audio during which a program change only becomes the current program; the first
    // such change ends it. It starts just above zero: held until the first block of audio.
    std::atomic<double> holdLeft{ std::numeric_limits<double>::min() };
};
