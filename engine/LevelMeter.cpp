/*
 * Sets up the meter's envelope with an instant rise, a 2.5 s fall and a start at -48 dB. The
 * linear threshold is set one representable step below the -48 dB amplitude.
 */
#include "LevelMeter.h"

#include "AmplitudeConstants.h"
#include "OnePoleTiming.h"

namespace dsp
{
namespace
{
constexpr double releaseMs = 2500.0;
} // namespace

LevelMeter::LevelMeter() noexcept
    : envelope (0.0, releaseMs, dsp::covers99Percent, -48.0)
    , justBelowFloorLin (std::nextafter (dsp::amp48dB, 0.0))
{
}

void LevelMeter::setSampleRate (double newSampleRate) noexcept
{
    envelope.setSampleRate (newSampleRate);
}
} // namespace dsp
