/*
 * Builds the transient shaper's four envelope followers and two smoothers from Settings and keeps
 * them at the host's sample rate. Every one of them is timed with the same exponent k.
 */
#include "TransientShaper.h"

#include "OnePoleTiming.h"

namespace oracle
{
namespace
{
// With this exponent, each millisecond time below is the span in which a follower or smoother
// covers that constant's share of a change.
constexpr double k = oracle::covers63Percent;
constexpr double smoothingMs = 25.0;
} // namespace

TransientShaper::TransientShaper() noexcept
    : TransientShaper (Settings{})
{
}

// The A pair and the B pair take identical attack and release times from settings. All six start
// from 0, so the smoothers glide up to their first targets.
TransientShaper::TransientShaper (const Settings& settings) noexcept
    : emphasis (settings.emphasis)
    , envelopeA1 (settings.envelope1AttackMs, settings.envelope1ReleaseMs, k, 0.0)
    , envelopeA2 (settings.envelope2AttackMs, settings.envelope2ReleaseMs, k, 0.0)
    , envelopeB1 (settings.envelope1AttackMs, settings.envelope1ReleaseMs, k, 0.0)
    , envelopeB2 (settings.envelope2AttackMs, settings.envelope2ReleaseMs, k, 0.0)
    , emphasisSmoother (smoothingMs, k, 0.0)
    , amountSmoother (smoothingMs, k, 0.0)
{
}

// Each of the six members gets the rate; one left behind would glide over a different length than
// its milliseconds say.
void TransientShaper::setSampleRate (double newSampleRate) noexcept
{
    envelopeA1.setSampleRate (newSampleRate);
    envelopeA2.setSampleRate (newSampleRate);
    envelopeB1.setSampleRate (newSampleRate);
    envelopeB2.setSampleRate (newSampleRate);
    emphasisSmoother.setSampleRate (newSampleRate);
    amountSmoother.setSampleRate (newSampleRate);
}
} // namespace oracle
