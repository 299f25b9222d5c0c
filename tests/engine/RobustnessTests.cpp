/*
 * Checks that the engine survives broken input and runs without realtime hazards. A parameterised
 * test writes a 441-frame burst of NaN, infinities or the largest float into the left channel of a
 * music signal. It renders that at each host block size and compares the final frame with an
 * engine fed the clean signal. Direct tests pin down sanitiseFrame on either channel: ordinary
 * values pass bit for bit, non-finite ones become zero and magnitudes beyond 1e6 are clamped to
 * ±1e6. A watched test counts allocations, locks and system calls during prepare and process, and
 * static asserts keep every stage trivially destructible.
 */
#include "EngineTestSupport.h"
#include "RealtimeWatch.h"

#include "engine/BandSplit.h"
#include "engine/Compressor.h"
#include "engine/EnvelopeFollower.h"
#include "engine/FilterLowPassStereo.h"
#include "engine/FilterMono.h"
#include "engine/InputSanitiser.h"
#include "engine/LevelMeter.h"
#include "engine/ParallelCompressor.h"
#include "engine/ParameterSmoother.h"
#include "engine/TransientShaper.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

using namespace dsp;

namespace
{
using namespace EngineTestSupport;

// One broken sample value and the name its test instances carry.
struct BurstCase
{
    const char* name;
    float value;
};

class InputBurst : public ::testing::TestWithParam<std::tuple<BurstCase, int>>
{
};

// After a burst of broken input the engine keeps producing finite audio and returns to what an engine that
// never saw the burst produces.
TEST_P (InputBurst, EngineRecovers)
{
    const float broken = std::get<0> (GetParam()).value;
    const int blockSize = std::get<1> (GetParam());
    // The burst starts at frame 22050, half a second in at 44.1 kHz, and lasts 441 frames (10 ms).
    // The meters are read 441 frames after it ends, at frame 22932.
    const long burstStart = 22050;
    const long burstEnd = burstStart + 441;
    const long metersRead = burstEnd + 441;
    const auto clean = music (44100.0, 12.0);
    // Only the left channel is overwritten, so the right channel of hit stays identical to the
    // clean signal.
    auto hit = clean;
    std::fill (hit.left.begin() + burstStart, hit.left.begin() + burstEnd, broken);

    // Rendered in two parts, so the meters can be read shortly after the burst.
    const auto part = [] (const StereoSignal& s, long from, long to)
    {
        // Copies frames [from, to) of both channels into a new signal.
        return StereoSignal{ { s.left.begin() + from, s.left.begin() + to },
                             { s.right.begin() + from, s.right.begin() + to } };
    };

    Engine hitEngine;
    Engine cleanEngine;
    // Reading the meters right after the burst checks that they did not hold on to the non-finite
    // or huge value.
    const auto hitBefore = render (hitEngine, part (hit, 0, metersRead), blockSize);
    EXPECT_TRUE (std::isfinite (hitEngine.getNormalizedMeterValue (0)));
    EXPECT_TRUE (std::isfinite (hitEngine.getMaxValue (0)));
    const auto hitAfter = render (hitEngine, part (hit, metersRead, hit.size()), blockSize);
    // The reference engine renders the whole clean signal in one pass with the same block size, so
    // the burst is the only difference between the two runs.
    const auto cleanOut = render (cleanEngine, clean, blockSize);

    for (long i = 0; i < hit.size(); ++i)
    {
        // Frame i lies in the first render below metersRead, and at index i - metersRead in the
        // second.
        const auto out = i < metersRead ? frameOf (hitBefore, i) : frameOf (hitAfter, i - metersRead);
        ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right)) << "frame " << i;
    }

    const auto last = frameOf (hitAfter, hitAfter.size() - 1);
    const auto lastClean = frameOf (cleanOut, cleanOut.size() - 1);
    // By the end, the state the burst disturbed must have decayed: the last frame must be within
    // 1e-6 of the reference on both channels.
    EXPECT_LT (std::max (std::abs (last.left - lastClean.left), std::abs (last.right - lastClean.right)), 1e-6);
}

const BurstCase burstCases[] = {
    { "nan", std::numeric_limits<float>::quiet_NaN() },
    { "positiveInfinity", std::numeric_limits<float>::infinity() },
    { "negativeInfinity", -std::numeric_limits<float>::infinity() },
    { "largestFloat", std::numeric_limits<float>::max() },
    { "negativeLargestFloat", -std::numeric_limits<float>::max() },
};

// Each burst value is crossed with each host block size, and each instance is named after both.
INSTANTIATE_TEST_SUITE_P (BrokenInput, InputBurst,
                          ::testing::Combine (::testing::ValuesIn (burstCases), ::testing::ValuesIn (hostBlockSizes)),
                          nameOfCaseAndBlockSize<BurstCase>);

TEST (InputSanitiser, LeavesOrdinarySamplesBitForBit)
{
    // Covers signed zeros, subnormals, the limit ±1e6 itself and ordinary values. Each must come
    // back with the same bits, so subnormals are not flushed and -0.0 keeps its sign.
    const double ordinary[] = { 0.0, -0.0, 1.0e-310, -4.9e-324, 0.5, -1.0, 3.75, 1.0e6, -1.0e6, -123456.789 };

    for (const double value : ordinary)
    {
        SCOPED_TRACE (value);
        double left = value;
        // The right channel gets the negated value, so one call covers both channels and both
        // signs.
        double right = -value;
        dsp::sanitiseFrame (left, right);
        EXPECT_TRUE (TestSignals::sameBits (left, value));
        EXPECT_TRUE (TestSignals::sameBits (right, -value));
    }
}

TEST (InputSanitiser, ZeroesNonFiniteAndLimitsHugeSamples)
{
    // Non-finite inputs become 0.0. Finite magnitudes above 1e6, even 1.0000001e6, are clamped to
    // ±1e6 with their sign kept.
    const struct
    {
        double in;
        double expected;
    } cases[] = {
        { std::numeric_limits<double>::quiet_NaN(), 0.0 }, { std::numeric_limits<double>::infinity(), 0.0 },
        { -std::numeric_limits<double>::infinity(), 0.0 }, { 1.0e300, 1.0e6 },
        { -std::numeric_limits<double>::max(), -1.0e6 },   { 1.0000001e6, 1.0e6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        double broken = c.in;
        double ordinary = 0.25;
        dsp::sanitiseFrame (broken, ordinary);
        EXPECT_EQ (broken, c.expected);
        EXPECT_EQ (ordinary, 0.25) << "the other channel is left alone";

        // The same cases run again with the broken sample on the right, so the clamping and the
        // untouched partner are checked on each channel.
        ordinary = -0.75;
        broken = c.in;
        dsp::sanitiseFrame (ordinary, broken);
        EXPECT_EQ (broken, c.expected);
        EXPECT_EQ (ordinary, -0.75);
    }
}

TEST (Engine, NeitherAllocatesNorWaits)
{
    // When isActive is false the counters cannot be trusted, so the test is skipped rather than
    // failed.
    if (! RealtimeWatch::isActive())
        GTEST_SKIP() << "a sanitizer owns the allocation and lock functions; the plain build counts them";

    // Construction is the only place the engine may allocate; prepare() and everything after must not.
    Engine effect;
    std::vector<float> left (5000);
    std::vector<float> right (5000);
    TestSignals::Noise noise (0.5);
    // Counting starts after the engine, buffers and noise generator are built, and the counters
    // are read after the inner scope closes.
    const RealtimeWatch watch;
    {
        // prepare announces at most 4096 frames, yet a 5000-frame block is processed below.
        effect.prepare (48000.0, 4096);
        int frame = 0;

        // Every block length the host may hand in, down to single frames and past the engine's chunk.
        for (const int blockSize : { 1, 7, 64, 512, 4096, 5000, 3, 1000 })
        {
            effect.setPower (1.0);
            effect.setTransientsAmount (0.3);
            effect.setTransientsBypass (0.0);
            effect.setMultibandAmount (0.7);
            effect.setMultibandBypass (0.0);
            effect.setParallelAmount (0.4);
            // Parallel bypass switches between blocks above and below 100 frames, so bypass
            // changes happen under the watch.
            effect.setParallelBypass (blockSize > 100 ? 1.0 : 0.0);
            effect.setGain (0.8);

            for (int i = 0; i < blockSize; ++i, ++frame)
            {
                left[static_cast<std::size_t> (i)] = static_cast<float> (0.9 * noise());
                right[static_cast<std::size_t> (i)] =
                    frame == 20000 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float> (noise());
            }

            effect.process (left.data(), right.data(), blockSize);
            // Passing the same buffer for both channels runs the engine with aliased left and
            // right pointers.
            effect.process (left.data(), left.data(), blockSize);
        }

        // A reset and a second prepare at another rate and block size must also stay free of
        // allocation, locks and system calls.
        effect.reset();
        effect.prepare (96000.0, 64);
        effect.process (left.data(), right.data(), 64);
        // The getters are called inside the watched scope so that they are counted too.
        EXPECT_GE (effect.getNormalizedMeterValue (0) + effect.getMaxValue (1), -100.0f);
        EXPECT_FALSE (effect.getChannelIsClipped (2));
        EXPECT_EQ (effect.getTargets().gain, 0.8);
    }

    EXPECT_EQ (watch.allocations(), 0u);
    EXPECT_EQ (watch.deallocations(), 0u);
    EXPECT_EQ (watch.blockingLocks(), 0u);
    EXPECT_EQ (watch.systemCalls(), 0u);
}

// Every stage is held by value and releases nothing; only the interfaces' virtual destructors stand between
// the engine and a trivial destructor.
template <typename... Types> constexpr bool allTriviallyDestructible = (std::is_trivially_destructible_v<Types> && ...);

// A stage holding a member with a non-trivial destructor, such as a heap container, would fail
// this check at compile time.
static_assert (allTriviallyDestructible<ParameterSmoother, EnvelopeFollower, FilterHighPassMono, FilterLowPassMono,
                                        FilterLowPassStereo, BandSplit, Compressor, ParallelCompressor, TransientShaper,
                                        LevelMeter, dsp::ClipDetector<2>, dsp::MaxValueDetector<2, -96>>);
// Constructing an Engine must not throw.
static_assert (std::is_nothrow_default_constructible_v<Engine>);
static_assert (std::has_virtual_destructor_v<Engine>);
} // namespace
