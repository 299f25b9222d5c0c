#pragma once

#include "core/DravlenProcessor.h"
#include "lv2/BypassFade.h"
#include "lv2/MeterPorts.h"
#include "lv2/PortFollower.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <memory>

// One instance of the plug-in in an LV2 host: the same processor as in the other formats, fed from
// the host's ports. Audio runs in blocks of at most the host's announced maximum length, so a host
// that runs longer blocks than it announced (or announces none) is served in pieces. The ports may
// share buffers in any way LV2 allows (in place, crossed, an output on the other input): the input
// is copied aside before any output is written. After each run the meter's output ports hold what
// the editor's meter would show (MeterPorts.h).
class Lv2Plugin
{
public:
    // Fails (nullptr) only when the processor cannot be made. The framework must be up (a message
    // loop or a message manager), and no framework message may run meanwhile (PluginEntry.cpp).
    static std::unique_ptr<Lv2Plugin> create (double sampleRate, const LV2_Feature* const* features);

    void connect (std::uint32_t port, void* data) noexcept;
    void activate() noexcept;
    void run (std::uint32_t numFrames) noexcept;

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    // For an editor window in the same process.
    DravlenProcessor& getProcessor() noexcept { return *processor; }

    Lv2Plugin (std::unique_ptr<DravlenProcessor> processor, double sampleRate, int maxBlockSize,
               const LV2_URID_Map* map);

private:
    struct Urids
    {
        LV2_URID chunk = 0, string = 0, stateBlob = 0, legacyStateString = 0;
    };

    bool hostEnables() const noexcept;

    const std::unique_ptr<DravlenProcessor> processor;
    PortFollower follower;
    BypassFade bypass;
    const int maxBlockSize;
    const Urids urids;
    std::array<float*, 4> audio{};
    // Where a block is processed: the inputs copied aside, maxBlockSize frames each.
    juce::AudioBuffer<float> scratch;
    const float* enabledPort = nullptr;
    MeterPorts::Outputs meterPorts;
    juce::MidiBuffer noMidi;
};
