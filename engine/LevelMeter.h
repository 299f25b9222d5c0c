#pragma once

#include "EnvelopeFollower.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace dsp
{
// A level reading in dB with an instant rise and a 2.5 s fall. The envelope runs on decibels, so the reading
// falls by a constant share of its distance per frame, as a meter needle is expected to.
// The editor reads valueDb and floorDb from another thread; both are written whole.
class LevelMeter
{
public:
    LevelMeter() noexcept;

    // Keeps the fall time at 2.5 s; the reading stays as it is.
    void setSampleRate (double newSampleRate) noexcept;

    // The meter's steps for a block loop that runs both channels' meters together: levels in dB go to the
    // envelope, stepped without a guard, and the reading is published once, at the block's end. Magnitudes above
    // levelThreshold() read in dB, the others read floorDb.
    double levelThreshold() const noexcept { return justBelowFloorLin; }
    EnvelopeFollower& getEnvelope() noexcept { return envelope; }
    void publish() noexcept { valueDb.store (envelope.getCurrent(), std::memory_order_relaxed); }

    // Back to the reading of a new meter.
    void reset() noexcept
    {
        envelope.reset();
        valueDb.store (envelope.getCurrent(), std::memory_order_relaxed);
    }

    double getValueDb() const noexcept { return valueDb.load (std::memory_order_relaxed); }
    double getFloorDb() const noexcept { return floorDb.load (std::memory_order_relaxed); }

    // 0 at the floor, 1 at 0 dB and above, linear in dB between.
    double getNormalizedValue() const noexcept { return 1.0 - std::min (getValueDb(), 0.0) / getFloorDb(); }

    double getReleaseCoefficient() const noexcept { return envelope.getReleaseCoefficient(); }

private:
    static_assert (std::atomic<double>::is_always_lock_free, "meter readings must cross threads without a lock");

    std::atomic<double> valueDb{ -48.0 };
    EnvelopeFollower envelope;
    std::atomic<double> floorDb{ -48.0 };
    // Magnitudes at the floor itself read in dB, so a test for "above" starts one step lower.
    double justBelowFloorLin;
};
} // namespace dsp
