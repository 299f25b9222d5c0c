/*
 * Checks the engine's smallest building blocks: the decibel-step amplitude constants, the denormal
 * guards, the parameter smoother and the envelope follower. Coefficient tables compare each
 * filter's coefficient with a stored value for a given time, coverage constant and rate. Timing
 * tests run a one-pole filter for its full time at several host rates and compare what is left
 * with exp(-5), about 0.7 %, or exp(-4.605), about 1 %. The follower tests step a stepper taken
 * from the follower and write its state back with keep, so the value a step returns and the state
 * kept can differ.
 */
#include "TestSignals.h"

#include "engine/AmplitudeConstants.h"
#include "engine/DenormalGuards.h"
#include "engine/EnvelopeFollower.h"
#include "engine/OnePoleTiming.h"
#include "engine/ParameterSmoother.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace dsp;

namespace
{
namespace utility = dsp;

TEST (AmplitudeConstants, EachIsTheLinearLevelOfItsDecibelStep)
{
    const double constants[] = { utility::amp6dB,  utility::amp12dB, utility::amp18dB, utility::amp24dB,
                                 utility::amp30dB, utility::amp36dB, utility::amp42dB, utility::amp48dB,
                                 utility::amp54dB, utility::amp60dB, utility::amp66dB, utility::amp72dB,
                                 utility::amp78dB, utility::amp84dB, utility::amp90dB, utility::amp96dB };

    for (int step = 0; step < 16; ++step)
    {
        // Step 0 is -6 dB and step 15 is -96 dB; -6 dB gives pow(10, -0.3), about 0.501.
        const int decibels = -6 * (step + 1);
        SCOPED_TRACE (decibels);
        EXPECT_DOUBLE_EQ (constants[step], std::pow (10.0, decibels / 20.0));
        // Exact equality: the lookup must hand back the very constant in the table, not a
        // recomputed near value.
        EXPECT_EQ (utility::amplitudeConstantFor (decibels), constants[step]);
    }

    // Pins two constants to exact doubles, beyond the tolerance EXPECT_DOUBLE_EQ allows above.
    EXPECT_EQ (utility::amp48dB, 0.003981071705534973);
    EXPECT_EQ (utility::amp96dB, 1.584893192461114e-05);
}

struct GuardCase
{
    const char* name;
    double (*guard) (double);
    double input;
    double expected;
};

class DenormalGuard : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P (DenormalGuard, FlushesOnlyValuesStrictlyInsideItsBound)
{
    const auto& c = GetParam();
    // Plain == would treat -0.0 and 0.0 as equal, so the negative-zero case needs a comparison
    // that can tell them apart.
    EXPECT_TRUE (TestSignals::sameBits (c.guard (c.input), c.expected)) << c.input << " became " << c.guard (c.input);
}

constexpr double smallestNormalDouble = std::numeric_limits<double>::min();

// Each guard's cases sit on both sides of its bound: a magnitude just under it is flushed to zero,
// while one at or above it passes unchanged. The double guard leaves 1.0e-39 alone even though the
// single guard flushes it.
INSTANTIATE_TEST_SUITE_P (
    Bounds, DenormalGuard,
    ::testing::Values (
        GuardCase{ "singleTinyPositive", utility::guardSinglePrecision, 1.0e-39, 0.0 },
        GuardCase{ "singleTinyNegative", utility::guardSinglePrecision, -1.0e-39, 0.0 },
        GuardCase{ "singleJustBelowBound", utility::guardSinglePrecision, 1.175494350e-38, 0.0 },
        GuardCase{ "singleAtBound", utility::guardSinglePrecision, 1.175494351e-38, 1.175494351e-38 },
        GuardCase{ "singleAboveBound", utility::guardSinglePrecision, -1.2e-38, -1.2e-38 },
        GuardCase{ "singleKeepsNegativeZero", utility::guardSinglePrecision, -0.0, -0.0 },
        GuardCase{ "doubleSubnormal", utility::guardDoublePrecision, 1.0e-310, 0.0 },
        GuardCase{ "doubleSubnormalNegative", utility::guardDoublePrecision, -4.9e-324, 0.0 },
        GuardCase{ "doubleJustBelowBound", utility::guardDoublePrecision, 2.225069e-308, 0.0 },
        GuardCase{ "doubleSmallestNormal", utility::guardDoublePrecision, smallestNormalDouble, smallestNormalDouble },
        GuardCase{ "doubleLeavesSinglePrecisionRange", utility::guardDoublePrecision, 1.0e-39, 1.0e-39 }),
    TestSignals::nameOfCase<DenormalGuard::ParamType>);

struct CoefficientCase
{
    double timeMs;
    double k;
    double sampleRate;
    double expected;
};

TEST (ParameterSmoother, CoefficientsUseTheSinglePrecisionMillisecond)
{
    const CoefficientCase cases[] = {
        { 20.0, utility::covers99Point3Percent, 44100.0, 0.005652895885512876 },
        { 25.0, utility::covers63Percent, 44100.0, 0.0009087871494385391 },
        { 151.0, utility::covers63Percent, 44100.0, 0.00015051852969727442 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.timeMs);
        // No rate is set here, yet the 44.1 kHz values are expected.
        ParameterSmoother smoother (c.timeMs, c.k, 0.0);
        EXPECT_DOUBLE_EQ (smoother.getCoefficient(), c.expected);

        // Setting 44.1 kHz explicitly must not change the coefficient by even one bit.
        smoother.setSampleRate (44100.0);
        EXPECT_EQ (smoother.getCoefficient(), ParameterSmoother (c.timeMs, c.k, 0.0).getCoefficient());
    }
}

class SmootherAtRate : public ::testing::TestWithParam<double>
{
};

// A switch moved at any host rate glides over the same 20 ms.
TEST_P (SmootherAtRate, CoversNinetyNinePointThreePercentInTwentyMilliseconds)
{
    const double sampleRate = GetParam();
    ParameterSmoother smoother (20.0, utility::covers99Point3Percent, 0.0);
    smoother.setSampleRate (sampleRate);

    // Starting at 0 and heading for 1, the gap left after 20 ms of steps is exp(-5) whatever the
    // rate.
    const long frames = TestSignals::framesFor (0.020, sampleRate);
    std::vector<double> glide (static_cast<std::size_t> (frames));
    smoother.fill (1.0, glide.data(), static_cast<int> (frames));

    EXPECT_NEAR (1.0 - glide.back(), std::exp (-5.0), 1e-8);
}

INSTANTIATE_TEST_SUITE_P (HostRates, SmootherAtRate, ::testing::Values (44100.0, 48000.0, 96000.0),
                          TestSignals::nameOfRate);

TEST (ParameterSmoother, LandsExactlyOnZeroThroughTheGuard)
{
    ParameterSmoother smoother (20.0, utility::covers99Point3Percent, 1.0);
    double value = 1.0;
    long steps = 0;

    // The step cap turns a smoother that never reaches zero into a failure rather than a hang.
    while (value != 0.0 && steps < 100000)
    {
        smoother.fill (0.0, &value, 1);
        ++steps;
        // On the way down no value lies between zero and the guard bound, so the output never
        // holds a denormal.
        ASSERT_TRUE (value == 0.0 || value >= utility::singlePrecisionGuardBound) << value;
    }

    EXPECT_EQ (value, 0.0);
    // Once at zero it stays there.
    smoother.fill (0.0, &value, 1);
    EXPECT_EQ (value, 0.0);
}

TEST (ParameterSmoother, SettlesWithinRoundingOfANonZeroTarget)
{
    ParameterSmoother smoother (20.0, utility::covers99Point3Percent, 0.0);
    std::vector<double> glide (44100);
    // One second is fifty of its 20 ms times, so only rounding separates the output from the
    // target.
    smoother.fill (0.5, glide.data(), 44100);

    EXPECT_NEAR (glide.back(), 0.5, 1e-13);
}

TEST (EnvelopeFollower, CoefficientsAtFortyFourPointOneKilohertz)
{
    const CoefficientCase cases[] = {
        { 50.0, utility::covers99Percent, 44100.0, 0.0020862561103415223 },
        { 100.0, utility::covers99Percent, 44100.0, 0.0010436726815038488 },
        { 40.0, utility::covers99Percent, 44100.0, 0.0026071397103142324 },
        { 90.0, utility::covers99Percent, 44100.0, 0.0011595690541604808 },
        { 30.0, utility::covers99Percent, 44100.0, 0.0034746749204643823 },
        { 80.0, utility::covers99Percent, 44100.0, 0.0013044206117232005 },
        { 20.0, utility::covers99Percent, 44100.0, 0.005207482243159367 },
        { 70.0, utility::covers99Percent, 44100.0, 0.0014906274625688942 },
        { 49.0, utility::covers99Percent, 44100.0, 0.00212878741546052 },
        { 2500.0, utility::covers99Percent, 44100.0, 4.176783518272664e-05 },
        { 2500.0, utility::covers99Percent, 48000.0, 3.837426368913377e-05 },
        { 100.0, utility::covers63Percent, 44100.0, 0.00022727426679569618 },
        { 10.0, utility::covers63Percent, 44100.0, 0.002270419664484602 },
        { 20.0, utility::covers63Percent, 44100.0, 0.0011358549154367736 },
        { 70.0, utility::covers63Percent, 44100.0, 0.00032466171098499697 },
        { 3.5, utility::covers63Percent, 44100.0, 0.006473246184863779 },
        { 0.0, utility::covers63Percent, 44100.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.timeMs << " ms at " << c.sampleRate << " Hz, k " << c.k);
        // One follower times only its attack and the other only its release; for the same time
        // both coefficients must match the same value. A time of 0 gives a coefficient of 1, an
        // instant move.
        EnvelopeFollower attack (c.timeMs, 0.0, c.k, 0.0);
        EnvelopeFollower release (0.0, c.timeMs, c.k, 0.0);
        attack.setSampleRate (c.sampleRate);
        release.setSampleRate (c.sampleRate);
        EXPECT_DOUBLE_EQ (attack.getAttackCoefficient(), c.expected);
        EXPECT_DOUBLE_EQ (release.getReleaseCoefficient(), c.expected);
    }
}

TEST (EnvelopeFollower, InstantAttackRisesAtOnceAndFallsAtTheReleaseRate)
{
    const EnvelopeFollower follower (0.0, 100.0, utility::covers99Percent, 0.0);
    auto stepper = follower.stepper();

    // A zero attack time jumps straight to any higher input.
    EXPECT_EQ (stepper.next (0.75), 0.75);
    EXPECT_EQ (stepper.next (1.0), 1.0);
    // Falling from 1.0 toward 0 takes one release step, leaving 1 minus the coefficient.
    EXPECT_EQ (stepper.next (0.0), 1.0 - follower.getReleaseCoefficient());
    EXPECT_EQ (stepper.next (2.0), 2.0) << "a rise after a fall is instant too";
}

TEST (EnvelopeFollower, GuardsTheValueUsedButKeepsTheStoredState)
{
    EnvelopeFollower follower (0.0, 0.0, utility::covers99Percent, 0.0);
    auto stepper = follower.stepper();

    // With instant attack the state becomes the double subnormal 1.0e-310 itself; the value
    // returned is flushed to 0.
    EXPECT_EQ (stepper.next (1.0e-310), 0.0);
    // keep writes the stepper's state back, and the raw subnormal survives there unguarded.
    follower.keep (stepper);
    EXPECT_EQ (follower.getCurrent(), 1.0e-310);
}

class FollowerAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (FollowerAtRate, ReleaseCoversNinetyNinePercentInItsTime)
{
    const double sampleRate = GetParam();
    EnvelopeFollower follower (0.0, 100.0, utility::covers99Percent, 0.0);
    follower.setSampleRate (sampleRate);
    auto stepper = follower.stepper();
    // Charges the follower to 1 at once through the instant attack, so the release starts from a
    // known level.
    stepper.next (1.0);

    double value = 1.0;
    const long frames = TestSignals::framesFor (0.100, sampleRate);

    for (long i = 0; i < frames; ++i)
        value = stepper.next (0.0);

    // After the release time about 1 % of the starting level is left at every host rate.
    EXPECT_NEAR (value, std::exp (-4.605), 1e-8);
}

INSTANTIATE_TEST_SUITE_P (HostRates, FollowerAtRate, ::testing::Values (44100.0, 48000.0, 96000.0),
                          TestSignals::nameOfRate);
} // namespace
