#pragma once

#include "lv2/PortParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// Hands the values a host writes into the control ports to the parameters, the way the host's
// automation reaches them in the other formats: the value is set and announced, with no gesture and
// no undo step, and the engine glides to it like to any change. Only a port whose value moved since
// the previous block counts, so a value set another way (the editor, a restored state) holds until
// the host moves that port.
class PortFollower
{
public:
    using Parameters = PortParameters;

    explicit PortFollower (const Parameters& parametersInPortOrder) noexcept;

    void connect (std::uint32_t parameterIndex, const float* port) noexcept;

    // Audio thread, before each block.
    void follow() noexcept;

    // Called by a state restore, which runs while no block does: the values the ports hold then count
    // as seen, so the next block keeps what the restore set instead of taking the ports' older values.
    void adoptPortValues() noexcept { adoptAtNextBlock.store (true, std::memory_order_release); }

private:
    const Parameters parameters;
    std::array<const float*, PortLayout::parameterCount> ports{};
    // Not a number until a block has seen the port, so the first block takes every port's value.
    std::array<float, PortLayout::parameterCount> seen;
    std::atomic<bool> adoptAtNextBlock{ false };
};
