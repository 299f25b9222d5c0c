#pragma once

#include "engine/MeterDataSources.h"
#include "lv2/PortLayout.h"

#include <array>

// The editor's output meter as control output ports, so a host, a headless rig or an editor window
// without the plug-in instance can read what the meter shows: per channel the bar's level (0 at the
// meter's floor to 1 at full scale, linear in dB), the clip flag (1 while lit) and the held peak in
// dB.
namespace MeterPorts
{
enum class Reading
{
    level,
    clip,
    peak
};

struct Port
{
    const char* symbol;
    const char* name;
    Reading reading;
    int channel;
};

// In port order from PortLayout::firstMeter.
inline constexpr std::array<Port, PortLayout::meterCount> ports{ {
    { "level_left", "Level Left", Reading::level, 0 },
    { "level_right", "Level Right", Reading::level, 1 },
    { "clip_left", "Clip Left", Reading::clip, 0 },
    { "clip_right", "Clip Right", Reading::clip, 1 },
    { "peak_left", "Peak Left", Reading::peak, 0 },
    { "peak_right", "Peak Right", Reading::peak, 1 },
} };

// What a silent meter reads, as the engine starts.
inline constexpr float silentPeakDecibels = -96.0f;
float silentValue (const Port& port) noexcept;

// The port's value for the source's reading now.
float valueOf (const dsp::PeakMeterDataSource& source, const Port& port) noexcept;

// The plug-in's side: the audio thread writes the engine's readings into the ports the host connected.
class Outputs
{
public:
    void connect (std::uint32_t meterIndex, float* port) noexcept;
    void publish (const dsp::PeakMeterDataSource& source) const noexcept;

private:
    std::array<float*, PortLayout::meterCount> ports{};
};

// A window's side, without the plug-in instance: the readings as the host's port events bring them.
// Only the window's thread, the message thread, writes and reads them.
class Readings final : public dsp::PeakMeterDataSource
{
public:
    Readings() noexcept;

    // Ignores every port but the meter's, and a value that is no number.
    void portChanged (std::uint32_t port, float value) noexcept;

    float getNormalizedMeterValue (int channel) const noexcept override;
    bool getChannelIsClipped (int channel) const noexcept override;
    float getMaxValue (int channel) const noexcept override;

private:
    // The value of the port for this reading and channel.
    float find (Reading reading, int channel) const noexcept;

    std::array<float, PortLayout::meterCount> values;
};
} // namespace MeterPorts
