/*
 * Sets up and maintains the shaper's state: four envelope followers, two per detector, and two
 * smoothers for emphasis and amount. A section that runs several shapers together copies the
 * followers into lanes with loadInto before a chunk and back with keepFrom after it. Both calls
 * must use the same firstLane and the same order A1, A2, B1, B2.
 */
#include "TransientShaper.h"

#include "OnePoleTiming.h"

#include <initializer_list>

namespace dsp
{
namespace
{
// The same constant goes to all six followers and smoothers built below.
constexpr double k = dsp::covers63Percent;
constexpr double smoothingMs = 25.0;
} // namespace

TransientShaper::TransientShaper() noexcept
    : TransientShaper (Settings{})
{
}

// B's followers repeat A's times, so both detectors are shaped alike; every follower starts from
// silence.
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

void TransientShaper::loadInto (FollowerLanes& lanes, int firstLane) const noexcept
{
    envelopeA1.loadInto (lanes, firstLane);
    envelopeA2.loadInto (lanes, firstLane + 1);
    envelopeB1.loadInto (lanes, firstLane + 2);
    envelopeB2.loadInto (lanes, firstLane + 3);
}

void TransientShaper::keepFrom (const FollowerLanes& lanes, int firstLane) noexcept
{
    envelopeA1.keepFrom (lanes, firstLane);
    envelopeA2.keepFrom (lanes, firstLane + 1);
    envelopeB1.keepFrom (lanes, firstLane + 2);
    envelopeB2.keepFrom (lanes, firstLane + 3);
}

void TransientShaper::reset() noexcept
{
    for (auto* envelope : { &envelopeA1, &envelopeA2, &envelopeB1, &envelopeB2 })
        envelope->reset();

    // Snaps each smoother to its target, so no glide follows a reset.
    emphasisSmoother.setCurrent (emphasis);
    amountSmoother.setCurrent (amount);
}

// All six time-based members must see the new rate.
void TransientShaper::setSampleRate (double newSampleRate) noexcept
{
    envelopeA1.setSampleRate (newSampleRate);
    envelopeA2.setSampleRate (newSampleRate);
    envelopeB1.setSampleRate (newSampleRate);
    envelopeB2.setSampleRate (newSampleRate);
    emphasisSmoother.setSampleRate (newSampleRate);
    amountSmoother.setSampleRate (newSampleRate);
}
} // namespace dsp
