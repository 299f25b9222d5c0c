/*
 * Connects the editor's meter readings to control ports in both directions. Outputs copies a meter
 * source's level, clip flag and held peak into whichever ports the host connected. Readings does
 * the reverse: it stores the values that arrive from meter ports and answers meter queries by
 * finding the port for the requested reading and channel. Both sides use the order of the ports
 * table, so index i always means the same reading and channel.
 */
#include "lv2/MeterPorts.h"

#include <cmath>

namespace MeterPorts
{
float silentValue (const Port& port) noexcept
{
    // A silent meter reads -96 dB for the peak and 0 for level and clip.
    return port.reading == Reading::peak ? silentPeakDecibels : 0.0f;
}

float valueOf (const dsp::PeakMeterDataSource& source, const Port& port) noexcept
{
    switch (port.reading)
    {
    case Reading::level:
        return source.getNormalizedMeterValue (port.channel);
    case Reading::clip:
        // The flag becomes 1 or 0; Readings treats any value of 0.5 or more as lit.
        return source.getChannelIsClipped (port.channel) ? 1.0f : 0.0f;
    case Reading::peak:
        return source.getMaxValue (port.channel);
    }
    // Reached only for a reading value outside the enum.
    return silentValue (port);
}

void Outputs::connect (std::uint32_t meterIndex, float* port) noexcept
{
    // An out-of-range meter index is ignored.
    if (meterIndex < ports.size())
        ports[meterIndex] = port;
}

void Outputs::publish (const dsp::PeakMeterDataSource& source) const noexcept
{
    // Unconnected ports are skipped.
    for (size_t index = 0; index < ports.size(); ++index)
        if (ports[index] != nullptr)
            *ports[index] = valueOf (source, MeterPorts::ports[index]);
}

Readings::Readings() noexcept
{
    for (size_t index = 0; index < values.size(); ++index)
        values[index] = silentValue (ports[index]);
}

void Readings::portChanged (std::uint32_t port, float value) noexcept
{
    // A NaN would otherwise replace the last good reading; the meter then keeps showing the
    // previous value.
    if (PortLayout::isMeter (port) && ! std::isnan (value))
        values[port - PortLayout::firstMeter] = value;
}

float Readings::find (Reading reading, int channel) const noexcept
{
    // Linear search over the six ports. Example: level on channel 1 matches index 1, while channel
    // 2 matches nothing and returns 0.
    for (size_t index = 0; index < values.size(); ++index)
        if (ports[index].reading == reading && ports[index].channel == channel)
            return values[index];
    // Like the engine, which answers 0 for a channel it does not have.
    return 0.0f;
}

float Readings::getNormalizedMeterValue (int channel) const noexcept
{
    return find (Reading::level, channel);
}

bool Readings::getChannelIsClipped (int channel) const noexcept
{
    return find (Reading::clip, channel) >= 0.5f;
}

float Readings::getMaxValue (int channel) const noexcept
{
    return find (Reading::peak, channel);
}
} // namespace MeterPorts
