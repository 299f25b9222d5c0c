#include "EngineTestSupport.h"

#include "engine/ParameterMapping.h"

#include <cmath>
#include <functional>

using namespace dsp;

namespace
{
using namespace EngineTestSupport;

class EngineBehaviour : public ::testing::TestWithParam<int>
{
protected:
    int blockSize() const { return GetParam(); }
};

TEST_P (EngineBehaviour, SilenceInGivesSilenceOut)
{
    Engine effect;
    const auto out = render (effect, generate (44100, [] (long) { return Frame{ 0.0, 0.0 }; }), blockSize());

    for (long i = 0; i < out.size(); ++i)
    {
        ASSERT_EQ (frameOf (out, i).left, 0.0) << "frame " << i;
        ASSERT_EQ (frameOf (out, i).right, 0.0) << "frame " << i;
    }

    EXPECT_EQ (effect.getNormalizedMeterValue (0), 0.0f);
    EXPECT_EQ (effect.getMaxValue (1), -96.0f);
}

TEST_P (EngineBehaviour, OutputRisesFromSilenceAfterConstruction)
{
    Engine effect;
    const auto in = noise (0.5, 8820);
    const auto out = render (effect, in, blockSize());

    // The parallel section's level starts at 0 and has covered one smoother step on the first frame.
    EXPECT_LT (std::abs (out.left[0]), 0.006 * std::abs (in.left[0]));
    EXPECT_LT (std::abs (out.right[0]), 0.006 * std::abs (in.right[0]));

    double sumOfSquares = 0.0;

    for (long i = 4410; i < out.size(); ++i)
        sumOfSquares += frameOf (out, i).left * frameOf (out, i).left;

    EXPECT_GT (std::sqrt (sumOfSquares / 4410.0), 0.05);
}

TEST_P (EngineBehaviour, PowerOffPassesTheInputBitForBitOnceSettled)
{
    Engine effect;
    effect.setPower (0.0);
    const auto in = noise (1.0, 66150);
    const auto out = render (effect, in, blockSize());

    for (long i = 22050; i < in.size(); ++i)
    {
        ASSERT_TRUE (TestSignals::sameBits (frameOf (out, i).left, frameOf (in, i).left)) << "frame " << i;
        ASSERT_TRUE (TestSignals::sameBits (frameOf (out, i).right, frameOf (in, i).right)) << "frame " << i;
    }
}

TEST_P (EngineBehaviour, ProcessesMusicWhenPowered)
{
    Engine effect;
    const auto in = music (44100.0, 1.0);
    const auto out = render (effect, in, blockSize());
    double largestChange = 0.0;

    for (long i = 0; i < in.size(); ++i)
        largestChange = std::max (largestChange, std::abs (frameOf (out, i).left - frameOf (in, i).left));

    EXPECT_GT (largestChange, 0.05);
}

TEST_P (EngineBehaviour, GainScalesTheOutput)
{
    Engine unity;
    Engine halved;
    halved.setGain (dsp::mapping::gainFromDecibels (-6.0));
    const auto in = music (44100.0, 1.0);
    const auto a = render (unity, in, blockSize());
    const auto b = render (halved, in, blockSize());

    // Both outputs are rounded to single precision: they agree to within one rounding of the larger.
    for (long i = 22050; i < in.size(); ++i)
    {
        const double expected = frameOf (a, i).left * std::pow (10.0, -6.0 / 20.0);
        ASSERT_NEAR (frameOf (b, i).left, expected, 1.2e-7 * std::abs (frameOf (a, i).left)) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (HostBlocks, EngineBehaviour, ::testing::ValuesIn (hostBlockSizes), nameOfBlockSize);

// Each section switched off through its amount and through its bypass passes its input, so both give the same
// output; switched on, it moves the level the way it is built to, on a signal that shows it: the shapers lift
// the onsets of bursts, and both compressors bring full-scale noise down (the band compressors by about
// 0.7 dB, their bands sharing the noise's energy; the parallel one by about 10 dB).
struct SectionCase
{
    const char* name;
    std::function<void (Engine&)> zeroAmount;
    std::function<void (Engine&)> bypass;
    std::function<StereoSignal()> showingSignal;
    bool onsetsOnly; // measure only the first 5 ms of each 200 ms burst
    bool raisesLevel;
};

StereoSignal noiseBursts()
{
    TestSignals::Noise n (0.3);
    return generate (2 * 44100,
                     [&n] (long i)
                     {
                         const bool on = (i / 8820) % 2 == 1;
                         return on ? Frame{ n(), n() } : Frame{ 0.0, 0.0 };
                     });
}

const SectionCase sectionCases[] = {
    { "transients", [] (auto& e) { e.setTransientsAmount (0.0); }, [] (auto& e) { e.setTransientsBypass (1.0); },
      noiseBursts, true, true },
    { "multiband", [] (auto& e) { e.setMultibandAmount (0.0); }, [] (auto& e) { e.setMultibandBypass (1.0); },
      [] { return noise (1.0, 3 * 44100); }, false, false },
    { "parallel", [] (auto& e) { e.setParallelAmount (0.0); }, [] (auto& e) { e.setParallelBypass (1.0); },
      [] { return noise (1.0, 3 * 44100); }, false, false },
};

class SectionSwitch : public ::testing::TestWithParam<std::tuple<SectionCase, int>>
{
protected:
    const SectionCase& section() const { return std::get<0> (GetParam()); }
    int blockSize() const { return std::get<1> (GetParam()); }

    // Largest distance in float ULPs between the outputs of two engines on the same noise, once the start-up
    // glide has left the compressors' memories: the parallel compressor's mean square takes seconds to forget
    // it.
    std::int64_t largestUlpDistance (Engine& a, Engine& b) const
    {
        const auto in = noise (0.7, 7 * 44100);
        const auto outA = render (a, in, blockSize());
        const auto outB = render (b, in, blockSize());
        std::int64_t largest = 0;

        for (auto i = static_cast<std::size_t> (6 * 44100); i < in.left.size(); ++i)
            largest = std::max (
                { largest, ulpDistance (outA.left[i], outB.left[i]), ulpDistance (outA.right[i], outB.right[i]) });

        return largest;
    }
};

// The bypass smoother settles within rounding of 1, the amount at exactly 0: the two differ by no more than the
// rounding to single precision.
TEST_P (SectionSwitch, AmountZeroAndBypassBothPassTheSection)
{
    Engine byAmount;
    Engine byBypass;
    section().zeroAmount (byAmount);
    section().bypass (byBypass);
    EXPECT_LE (largestUlpDistance (byAmount, byBypass), 1);
}

TEST_P (SectionSwitch, ActiveSectionMovesTheLevelItsWay)
{
    const auto in = section().showingSignal();
    const auto levelOf = [&] (Engine& engine)
    {
        const auto out = render (engine, in, blockSize());
        double sumOfSquares = 0.0;
        // Past the start-up glide; bursts start every 17640 frames from frame 8820.
        for (long i = 44100; i < out.size(); ++i)
            if (! section().onsetsOnly || (i % 17640) - 8820 < 220)
                sumOfSquares +=
                    frameOf (out, i).left * frameOf (out, i).left + frameOf (out, i).right * frameOf (out, i).right;
        return sumOfSquares;
    };

    Engine active;
    Engine bypassed;
    section().bypass (bypassed);
    const auto changeDb = 10.0 * std::log10 (levelOf (active) / levelOf (bypassed));

    if (section().raisesLevel)
        EXPECT_GT (changeDb, 0.5);
    else
        EXPECT_LT (changeDb, -0.5);
}

INSTANTIATE_TEST_SUITE_P (Sections, SectionSwitch,
                          ::testing::Combine (::testing::ValuesIn (sectionCases), ::testing::ValuesIn (hostBlockSizes)),
                          nameOfCaseAndBlockSize<SectionCase>);

// With the compressors out of the way, a hit on one channel alone changes the other channel's level through
// the cross-fed detector.
struct CrossfeedCase
{
    const char* name;
    bool hitOnRight;
};

const CrossfeedCase crossfeedCases[] = { { "rightDrivesLeft", true }, { "leftDrivesRight", false } };

class Crossfeed : public ::testing::TestWithParam<std::tuple<CrossfeedCase, int>>
{
protected:
    bool hitOnRight() const { return std::get<0> (GetParam()).hitOnRight; }
    int blockSize() const { return std::get<1> (GetParam()); }

    StereoSignal renderShapersOnly (const StereoSignal& in) const
    {
        Engine effect;
        effect.setMultibandBypass (1.0);
        effect.setParallelBypass (1.0);
        return render (effect, in, blockSize());
    }
};

TEST_P (Crossfeed, AHitOnOneChannelShapesTheOther)
{
    const bool onRight = hitOnRight();
    const auto steadyAnd = [onRight] (double hitLevel)
    {
        return generate (44100,
                         [onRight, hitLevel] (long i)
                         {
                             const double steady = TestSignals::sine (0.01, 300.0, 44100.0, i);
                             const double hit = i >= 22050 ? TestSignals::sine (hitLevel, 200.0, 44100.0, i) : 0.0;
                             return onRight ? Frame{ steady, hit } : Frame{ hit, steady };
                         });
    };

    const auto withHit = renderShapersOnly (steadyAnd (0.5));
    const auto without = renderShapersOnly (steadyAnd (0.0));
    double largestRatio = 0.0;

    for (long i = 0; i < withHit.size(); ++i)
    {
        const double shapedWithHit = onRight ? frameOf (withHit, i).left : frameOf (withHit, i).right;
        const double shapedWithout = onRight ? frameOf (without, i).left : frameOf (without, i).right;

        if (i < 22050)
        {
            ASSERT_EQ (shapedWithHit, shapedWithout) << "frame " << i;
        }
        else if (i < 22050 + 441 && std::abs (shapedWithout) > 0.002)
        {
            largestRatio = std::max (largestRatio, shapedWithHit / shapedWithout);
        }
    }

    EXPECT_GT (largestRatio, 2.0);
}

// A detector takes 74 % of the opposite channel and 26 % of its own: with the opposite channel at -26/74 of
// the own one, the detector hears only the input's rounding to single precision, far below the shapers'
// floor, and the own channel passes the shapers untouched, however much it moves.
TEST_P (Crossfeed, OppositeChannelCountsSeventyFourPercent)
{
    const bool ownIsLeft = hitOnRight();
    TestSignals::Noise noise (0.8);
    const auto in = generate (3 * 44100,
                              [&] (long i)
                              {
                                  const double burst = (i % 8820) < 2205 ? 1.0 : 0.05;
                                  const double own = burst * noise();
                                  const double opposite = -(0.26 / 0.74) * own;
                                  return ownIsLeft ? Frame{ own, opposite } : Frame{ opposite, own };
                              });
    const auto out = renderShapersOnly (in);
    const auto& ownIn = ownIsLeft ? in.left : in.right;
    const auto& ownOut = ownIsLeft ? out.left : out.right;

    for (auto i = static_cast<std::size_t> (2 * 44100); i < ownIn.size(); ++i)
        ASSERT_LE (ulpDistance (ownOut[i], ownIn[i]), 1) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P (Channels, Crossfeed,
                          ::testing::Combine (::testing::ValuesIn (crossfeedCases),
                                              ::testing::ValuesIn (hostBlockSizes)),
                          nameOfCaseAndBlockSize<CrossfeedCase>);

TEST (ParameterMapping, SwitchesAreOnFromOneHalfUpwards)
{
    using namespace dsp::mapping;
    EXPECT_EQ (switchOn (0.5), 1.0);
    EXPECT_EQ (switchOn (0.49), 0.0);
    EXPECT_EQ (bypassFromPowerSwitch (0.5), 0.0);
    EXPECT_EQ (bypassFromPowerSwitch (0.49), 1.0);
    EXPECT_EQ (shareFromPercent (50.0), 0.5);
    EXPECT_EQ (gainFromDecibels (0.0), 1.0);
    EXPECT_NEAR (gainFromDecibels (-6.0), 0.501187233627, 1e-12);
    EXPECT_NEAR (gainFromDecibels (20.0), 10.0, 1e-12);
}
} // namespace
