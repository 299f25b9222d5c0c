#pragma once

#include "AmplitudeConstants.h"

#include <atomic>
#include <cmath>

namespace dsp
{
// Counts frames toward a hold period of HoldSeconds; a detector restarts the count when it sees something new
// and starts a new loop once the period has passed without.
template <int HoldSeconds> class Counter
{
public:
    // Keeps the hold period in seconds; the current count and reading stay as they are.
    virtual void init (double sampleRate) noexcept { holdFrames = HoldSeconds * static_cast<int> (sampleRate); }

    virtual void newLoopStarted() noexcept = 0;

protected:
    Counter() = default;
    ~Counter() = default;
    Counter (const Counter&) = default;
    Counter& operator= (const Counter&) = default;

    // Every count and reading back to that of a new detector.
    void resetCount() noexcept { counter = 0; }

    // Block loops keep the count in a local.
    int getCount() const noexcept { return counter; }
    void setCount (int newCount) noexcept { counter = newCount; }
    int getHoldFrames() const noexcept { return holdFrames; }

private:
    int counter = 0;
    int holdFrames = HoldSeconds * 44100;
};

// Raises a flag on any sample beyond full scale and holds it for HoldSeconds after the last one.
// The editor reads the flag from another thread; it is written whole.
template <int HoldSeconds> class ClipDetector final : public Counter<HoldSeconds>
{
public:
    // A block of samples; the flag is written once, at the block's end.
    void addSamples (const double* x, int n) noexcept
    {
        bool flag = isClipped();
        int count = this->getCount();
        const int hold = this->getHoldFrames();

        for (int i = 0; i < n; ++i)
        {
            if (std::abs (x[i]) > 1.0)
            {
                flag = true;
                count = 1;
            }
            else
            {
                ++count;
            }

            if (count >= hold)
            {
                count = 0;
                flag = false;
            }
        }

        this->setCount (count);
        clipped.store (flag, std::memory_order_relaxed);
    }

    void reset() noexcept
    {
        this->resetCount();
        newLoopStarted();
    }

    void newLoopStarted() noexcept override { clipped.store (false, std::memory_order_relaxed); }

    bool isClipped() const noexcept { return clipped.load (std::memory_order_relaxed); }

private:
    static_assert (std::atomic<bool>::is_always_lock_free, "meter readings must cross threads without a lock");

    std::atomic<bool> clipped{ false };
};

// Holds the highest level in dB until HoldSeconds have passed without a higher one, then falls to FloorDb.
// The editor reads maxValueDb and floorDb from another thread; both are written whole.
template <int HoldSeconds, int FloorDb> class MaxValueDetector final : public Counter<HoldSeconds>
{
public:
    static_assert (dsp::hasAmplitudeConstant (FloorDb), "the floor must be a 6 dB step");

    // A block of samples. A magnitude no higher than one already measured this hold period cannot set a new
    // maximum, so the logarithm is taken only for the rare higher ones: std::log10, so every reading is
    // exactly 20·log10 of the highest magnitude.
    void addSamples (const double* x, int n) noexcept
    {
        double maxDb = getMaxValueDb();
        int count = this->getCount();
        const int hold = this->getHoldFrames();
        double highest = highestMagnitudeMeasured;

        for (int i = 0; i < n; ++i)
        {
            const double magnitude = std::abs (x[i]);

            if (magnitude > highest)
            {
                highest = magnitude;
                const double level = magnitude < floorLin ? getFloorDb() : 20.0 * std::log10 (magnitude);

                if (level > maxDb)
                {
                    maxDb = level;
                    count = 0;
                }
            }

            ++count;

            if (count >= hold)
            {
                count = 0;
                maxDb = static_cast<double> (FloorDb);
                highest = belowFloor;
            }
        }

        highestMagnitudeMeasured = highest;
        this->setCount (count);
        maxValueDb.store (maxDb, std::memory_order_relaxed);
    }

    void reset() noexcept
    {
        this->resetCount();
        newLoopStarted();
    }

    void newLoopStarted() noexcept override
    {
        highestMagnitudeMeasured = belowFloor;
        maxValueDb.store (static_cast<double> (FloorDb), std::memory_order_relaxed);
    }

    double getMaxValueDb() const noexcept { return maxValueDb.load (std::memory_order_relaxed); }
    double getFloorDb() const noexcept { return floorDb.load (std::memory_order_relaxed); }

private:
    static_assert (std::atomic<double>::is_always_lock_free, "meter readings must cross threads without a lock");

    std::atomic<double> maxValueDb{ static_cast<double> (FloorDb) };
    std::atomic<double> floorDb{ static_cast<double> (FloorDb) };
    double floorLin = dsp::amplitudeConstantFor (FloorDb);
    // Every magnitude up to here reads the floor itself, which is never above the maximum.
    double belowFloor = std::nextafter (floorLin, 0.0);
    double highestMagnitudeMeasured = belowFloor;
};
} // namespace dsp
