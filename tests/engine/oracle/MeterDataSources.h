#pragma once

namespace oracle
{
// What the editor's meters read from the engine. Implementations answer from values the audio
// thread writes whole (relaxed atomics), so a reader on the message thread needs no lock.
class PeakMeterDataSource
{
public:
    virtual ~PeakMeterDataSource() = default;
    virtual float getNormalizedMeterValue (int channel) const noexcept = 0;
    virtual bool getChannelIsClipped (int channel) const noexcept = 0;
    virtual float getMaxValue (int channel) const noexcept = 0;
};
} // namespace oracle
