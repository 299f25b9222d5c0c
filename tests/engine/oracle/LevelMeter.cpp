/*
 * Builds the level meter's envelope with instant attack, a 2500 ms release starting at -48 dB, and
 * the linear floor for -48 dB.
 */
#include "LevelMeter.h"

#include "AmplitudeConstants.h"
#include "OnePoleTiming.h"

namespace oracle
{
namespace
{
constexpr double releaseMs = 2500.0;
} // namespace

LevelMeter::LevelMeter() noexcept
    : envelope (0.0, releaseMs, oracle::covers99Percent, -48.0)
    , floorLin (oracle::amp48dB)
{
}

void LevelMeter::setSampleRate (double newSampleRate) noexcept
{
    envelope.setSampleRate (newSampleRate);
}
} // namespace oracle
