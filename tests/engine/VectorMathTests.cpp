#include "TestSignals.h"

#include "engine/AmplitudeConstants.h"
#include "engine/Biquad.h"
#include "engine/EnvelopeFollower.h"
#include "engine/VectorMath.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace dsp;

namespace
{

// Double ULPs between two finite values of the same sign, or 0 for equal ones.
double doubleUlpsApart (double a, double b)
{
    return a == b ? 0.0 : std::abs (a - b) / (std::nextafter (std::abs (b), INFINITY) - std::abs (b));
}

std::vector<double> padded (std::vector<double> values)
{
    values.resize (static_cast<std::size_t> (roundedToVectorSteps (static_cast<int> (values.size()))), 0.5);
    return values;
}

// The conversions agree with the per-frame std math within SLEEF's 1-ULP bound, on both sides of the floor,
// and the portable path exactly; values at or below the floor read the floor itself.
TEST (VectorMath, ConversionsMatchStdMathWithinOneUlp)
{
    const auto magnitudes = padded ({ 0.0, 1.0e-300, amp96dB, std::nextafter (amp96dB, 1.0), 1.0e-3, 0.25, 0.5,
                                      0.999999, 1.0, 1.5, 3.0e5, 1.0e6, 7.0e-5 });
    const auto decibels = padded ({ -150.0, -96.0, -40.0, -6.0, -1.0e-9, 0.0, 1.0e-9, 0.1, 6.0, 24.0, 120.0, 0.3 });

    for (const auto path : allSimdPaths)
    {
        if (! isSimdPathAvailable (path))
            continue;

        SCOPED_TRACE (nameOf (path));
        const auto& math = vectorMathFor (path);
        const double allowed = path == SimdPath::portable ? 0.0 : 1.0;
        auto levels = magnitudes;
        math.decibels (magnitudes.data(), levels.data(), 13, amp96dB, -96.0);

        for (std::size_t i = 0; i < 13; ++i)
        {
            SCOPED_TRACE (magnitudes[i]);
            const double expected = magnitudes[i] > amp96dB ? 20.0 * std::log10 (magnitudes[i]) : -96.0;
            EXPECT_LE (doubleUlpsApart (levels[i], expected), allowed) << levels[i] << " against " << expected;
        }

        for (const double divisor : { 20.0, -20.0 })
        {
            auto gains = decibels;
            math.powersOfTen (decibels.data(), gains.data(), 12, divisor);

            for (std::size_t i = 0; i < 12; ++i)
            {
                SCOPED_TRACE (std::to_string (decibels[i]) + " / " + std::to_string (divisor));
                const double expected = std::pow (10.0, decibels[i] / divisor);
                EXPECT_LE (doubleUlpsApart (gains[i], expected), allowed) << gains[i] << " against " << expected;
            }
        }
    }
}

// One follower step written out from its definition: a rise moves the attack share of the way to the input, a
// fall the release share. Guarded, the value handed on is flushed to zero below the smallest normal double,
// while the state keeps its exact value.
struct ReferenceFollower
{
    double current, attack, release;

    double step (double x, bool guarded)
    {
        if (x > current)
            current = current + (x - current) * attack;
        else if (x < current)
            current = current + (x - current) * release;

        return guarded && current != 0.0 && std::abs (current) < 2.22507e-308 ? 0.0 : current;
    }
};

// The lane kernels are the per-sample followers and biquads, bit for bit, on every path: rises, falls, held
// values, subnormal outputs flushed, with or without the guard.
TEST (VectorMath, LaneKernelsMatchThePerSampleBlocksBitForBit)
{
    constexpr int frames = 300;
    TestSignals::Noise noise (1.0, 9);
    std::vector<double> inputs (8 * frames);

    for (int i = 0; i < 8 * frames; ++i)
    {
        const int frame = i / 8;
        // Silences, a held value and values down in the subnormal range among the noise.
        inputs[static_cast<std::size_t> (i)] = frame % 50 < 10   ? 0.0
                                               : frame % 50 < 15 ? 0.25
                                               : frame % 50 < 18 ? 1.0e-310
                                                                 : noise();
    }

    for (const auto path : allSimdPaths)
    {
        if (! isSimdPathAvailable (path))
            continue;

        SCOPED_TRACE (nameOf (path));
        const auto& math = vectorMathFor (path);

        for (const int width : { 8, 4, 2 })
        {
            for (const bool guarded : { true, false })
            {
                SCOPED_TRACE (std::to_string (width) + (guarded ? " guarded" : " unguarded"));
                std::vector<ReferenceFollower> followers;
                FollowerLanes lanes;

                for (int lane = 0; lane < width; ++lane)
                {
                    const EnvelopeFollower follower (lane % 3 == 0 ? 0.0 : 1.0 + lane, 5.0 + 20.0 * lane, -4.605,
                                                     0.1 * lane);
                    follower.loadInto (lanes, lane);
                    followers.push_back (
                        { follower.getCurrent(), follower.getAttackCoefficient(), follower.getReleaseCoefficient() });
                }

                std::vector<double> laneInputs (static_cast<std::size_t> (width * frames));

                for (int i = 0; i < width * frames; ++i)
                    laneInputs[static_cast<std::size_t> (i)] = std::abs (inputs[static_cast<std::size_t> (i)]) * 1.0e-3;

                std::vector<double> out (laneInputs.size());
                const auto follow = width == 8 ? math.follow8 : width == 4 ? math.follow4 : math.follow2;
                follow (lanes, laneInputs.data(), out.data(), frames, guarded);

                for (int i = 0; i < width * frames; ++i)
                {
                    auto& follower = followers[static_cast<std::size_t> (i % width)];
                    const double x = laneInputs[static_cast<std::size_t> (i)];
                    const double expected = follower.step (x, guarded);
                    ASSERT_TRUE (TestSignals::sameBits (out[static_cast<std::size_t> (i)], expected)) << "value " << i;
                }
            }
        }

        BiquadLanes biquads;
        BiquadMemory memories[8];
        BiquadCoefficients coefficients[8];

        for (int lane = 0; lane < 8; ++lane)
        {
            coefficients[lane] = lane % 2 == 0 ? makeLowPassCoefficients (100.0 + 700.0 * lane, 0.7071, 44100.0)
                                               : makeHighPassCoefficients (49.0 * lane, 0.707, 48000.0);
            loadInto (biquads, lane, coefficients[lane], memories[lane]);
        }

        std::vector<double> out (inputs.size());
        math.filter8 (biquads, inputs.data(), out.data(), frames, singlePrecisionGuardBound);

        for (int i = 0; i < 8 * frames; ++i)
        {
            const auto lane = static_cast<std::size_t> (i % 8);
            const double expected =
                memories[lane].next<&guardSinglePrecision> (coefficients[lane], inputs[static_cast<std::size_t> (i)]);
            ASSERT_TRUE (TestSignals::sameBits (out[static_cast<std::size_t> (i)], expected)) << "value " << i;
        }

        for (int lane = 0; lane < 8; ++lane)
        {
            const auto kept = memoryOf (biquads, lane);
            EXPECT_TRUE (TestSignals::sameBits (kept.y1, memories[lane].y1));
            EXPECT_TRUE (TestSignals::sameBits (kept.x2, memories[lane].x2));
        }
    }
}
} // namespace
