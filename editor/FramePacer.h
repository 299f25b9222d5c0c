#pragma once

#include <limits>

// Paces work driven by the display's frames: due on the first frame, then on the first frame at
// least the minimum interval after the last due one. Displays run at 60, 100 or 144 frames a
// second and more; what follows the frames needs only so many of them.
class FramePacer
{
public:
    explicit constexpr FramePacer (double minimumIntervalMs) noexcept
        : minimumInterval (minimumIntervalMs)
    {
    }

    bool isDue (double nowMs) noexcept
    {
        if (nowMs - lastDue < minimumInterval)
            return false;

        lastDue = nowMs;
        return true;
    }

private:
    double minimumInterval;
    double lastDue = -std::numeric_limits<double>::infinity();
};
