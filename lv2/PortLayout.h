#pragma once

#include <cstdint>

// The plug-in's LV2 ports by index. Hosts store port values by symbol, but the index order is what
// the Turtle description, the plug-in and its editor window all agree on.
namespace PortLayout
{
inline constexpr std::uint32_t audioInLeft = 0;
inline constexpr std::uint32_t audioInRight = 1;
inline constexpr std::uint32_t audioOutLeft = 2;
inline constexpr std::uint32_t audioOutRight = 3;

// One control input per parameter, in parameter table order; its symbol is the parameter id.
inline constexpr std::uint32_t firstParameter = 4;
inline constexpr std::uint32_t parameterCount = 8;

// The host's bypass (lv2:enabled): 1 runs the effect, 0 passes the input through.
inline constexpr std::uint32_t enabled = firstParameter + parameterCount;

// What the editor's meter shows, as control outputs (MeterPorts.h): added after every port hosts
// already knew, so none of theirs moved.
inline constexpr std::uint32_t firstMeter = enabled + 1;
inline constexpr std::uint32_t meterCount = 6;

inline constexpr std::uint32_t count = firstMeter + meterCount;

constexpr bool isParameter (std::uint32_t port) noexcept
{
    return port >= firstParameter && port < firstParameter + parameterCount;
}

constexpr bool isMeter (std::uint32_t port) noexcept
{
    return port >= firstMeter && port < firstMeter + meterCount;
}
} // namespace PortLayout
