#pragma once

#include "DenormalGuards.h"
#include "VectorMath.h"

namespace dsp
{
// A one-pole follower that rises with one rate and falls with another. A time of 0 ms follows at once.
class EnvelopeFollower
{
public:
    EnvelopeFollower (double attackMs, double releaseMs, double k, double initialValue) noexcept;

    // Keeps the attack and release lengths in milliseconds at the new rate.
    void setSampleRate (double newSampleRate) noexcept;
    void setAttackMs (double newAttackMs) noexcept;
    void setReleaseMs (double newReleaseMs) noexcept;

    // The follower's state and rates as plain locals, for a block loop: the compiler keeps them in registers,
    // where it would reload members after every store through an output pointer. Hand it back with keep().
    struct Stepper
    {
        double current;
        double attack;
        double release;

        double next (double x) noexcept
        {
            if (x == current)
                return x;

            if (x > current)
                current = current + (x - current) * attack;
            else if (x < current)
                current = current + (x - current) * release;

            return dsp::guardDoublePrecision (current);
        }
    };

    Stepper stepper() const noexcept { return { current, attackCoefficient, releaseCoefficient }; }

    // The same for VectorMath's follower kernels, as one lane of several.
    void loadInto (FollowerLanes& lanes, int lane) const noexcept
    {
        lanes.current[lane] = current;
        lanes.attack[lane] = attackCoefficient;
        lanes.release[lane] = releaseCoefficient;
    }

    void keepFrom (const FollowerLanes& lanes, int lane) noexcept { current = lanes.current[lane]; }
    void keep (const Stepper& s) noexcept { current = s.current; }

    // Back to the value it started from.
    void reset() noexcept { current = startValue; }

    double getCurrent() const noexcept { return current; }
    double getAttackCoefficient() const noexcept { return attackCoefficient; }
    double getReleaseCoefficient() const noexcept { return releaseCoefficient; }

private:
    double coefficientFor (double timeMs) const noexcept;
    void calculateCoefficients() noexcept;

    double sampleRate = 44100.0;
    double attackMs;
    double releaseMs;
    double attackCoefficient = 1.0;
    double releaseCoefficient = 1.0;
    double current;
    double startValue;
    double k;
};
} // namespace dsp
