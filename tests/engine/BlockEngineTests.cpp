#include "BlockRender.h"
#include "TestSignals.h"

#include "engine/Engine.h"

#include <string>
#include <vector>

using namespace dsp;
using namespace dsp::BlockRender;

namespace
{
// Renders a signal in blocks of 512 with the given targets already set.
StereoSignal render (Engine& engine, const StereoSignal& input)
{
    return renderInBlocks (engine, input, 512);
}

StereoSignal silence (double seconds, double sampleRate)
{
    const auto frames = static_cast<std::size_t> (TestSignals::framesFor (seconds, sampleRate));
    return { std::vector<float> (frames, 0.0f), std::vector<float> (frames, 0.0f) };
}

StereoSignal concatenated (StereoSignal a, const StereoSignal& b)
{
    a.left.insert (a.left.end(), b.left.begin(), b.left.end());
    a.right.insert (a.right.end(), b.right.begin(), b.right.end());
    return a;
}

::testing::AssertionResult sameBits (const StereoSignal& a, const StereoSignal& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "lengths " << a.size() << " and " << b.size();

    for (std::size_t i = 0; i < a.left.size(); ++i)
        if (ulpDistance (a.left[i], b.left[i]) != 0 || ulpDistance (a.right[i], b.right[i]) != 0
            || std::signbit (a.left[i]) != std::signbit (b.left[i])
            || std::signbit (a.right[i]) != std::signbit (b.right[i]))
            return ::testing::AssertionFailure() << "frame " << i << ": " << a.left[i] << " " << a.right[i]
                                                 << " against " << b.left[i] << " " << b.right[i];

    return ::testing::AssertionSuccess();
}

struct ResetCase
{
    const char* name;
    double sampleRate;
    Controls controls;
};

const ResetCase resetCases[] = {
    { "defaults", 44100.0, {} },
    { "lightMix", 48000.0, { 1.0, 0.2, 0.0, 0.35, 0.0, 0.6, 0.0, 0.7 } },
    { "sectionsOff", 96000.0, { 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0 } },
    { "hotGain", 44100.0, { 1.0, 1.0, 0.0, 1.0, 0.0, 0.5, 0.0, 2.0 } },
};

class EngineReset : public ::testing::TestWithParam<ResetCase>
{
};

// Every filter, follower, detector, meter and smoother goes back to the state of a fresh engine reset with the
// same targets: the silence after a loud passage, and the music after that silence, come out bit for bit
// alike, and so do the meters.
TEST_P (EngineReset, AfterALoudPassageMatchesAFreshResetEngine)
{
    const auto& c = GetParam();
    const auto loud = variedProgramme (c.sampleRate, 2.0, 3);
    const auto after = concatenated (silence (0.5, c.sampleRate), variedProgramme (c.sampleRate, 1.0, 5));

    Engine used;
    used.prepare (c.sampleRate, 512);
    apply (used, c.controls);
    render (used, loud);
    used.reset();

    Engine fresh;
    fresh.prepare (c.sampleRate, 512);
    apply (fresh, c.controls);
    fresh.reset();

    EXPECT_TRUE (sameBits (render (used, after), render (fresh, after)));

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (used.getNormalizedMeterValue (channel), fresh.getNormalizedMeterValue (channel));
        EXPECT_EQ (used.getChannelIsClipped (channel), fresh.getChannelIsClipped (channel));
        EXPECT_EQ (used.getMaxValue (channel), fresh.getMaxValue (channel));
    }
}

// Reset settles every smoother at its target: with power off the input passes bit for bit from the very first
// frame, with no glide out of the processed signal.
TEST_P (EngineReset, WithPowerOffPassesTheInputFromTheFirstFrame)
{
    const auto& c = GetParam();
    const auto input = variedProgramme (c.sampleRate, 1.0, 11);
    Engine engine;
    engine.prepare (c.sampleRate, 512);
    auto controls = c.controls;
    controls.power = 0.0;
    apply (engine, controls);
    engine.reset();

    EXPECT_TRUE (sameBits (render (engine, input), input));
}

// Reset leaves the targets as they were set.
TEST_P (EngineReset, KeepsTheTargets)
{
    const auto& c = GetParam();
    Engine engine;
    apply (engine, c.controls);
    engine.reset();
    const auto t = engine.getTargets();

    EXPECT_EQ (t.power, c.controls.power);
    EXPECT_EQ (t.transientsAmount, c.controls.transientsAmount);
    EXPECT_EQ (t.transientsBypass, c.controls.transientsBypass);
    EXPECT_EQ (t.multibandAmount, c.controls.multibandAmount);
    EXPECT_EQ (t.multibandBypass, c.controls.multibandBypass);
    EXPECT_EQ (t.parallelAmount, c.controls.parallelAmount);
    EXPECT_EQ (t.parallelBypass, c.controls.parallelBypass);
    EXPECT_EQ (t.gain, c.controls.gain);
}

INSTANTIATE_TEST_SUITE_P (Settings, EngineReset, ::testing::ValuesIn (resetCases), TestSignals::nameOfCase<ResetCase>);

// Mono runs as dual mono with one buffer for both channels: the result is the left output of a stereo pass
// with both channels equal.
TEST (BlockEngine, OneBufferForBothChannelsRunsAsDualMono)
{
    for (const int blockSize : { 1, 7, 64, 1000 })
    {
        SCOPED_TRACE (blockSize);
        const auto programme = variedProgramme (48000.0, 1.5, 17);
        const StereoSignal dualMono{ programme.left, programme.left };

        Engine stereo;
        stereo.prepare (48000.0, blockSize);
        const auto expected = renderInBlocks (stereo, dualMono, blockSize);

        Engine mono;
        mono.prepare (48000.0, blockSize);
        auto buffer = programme.left;

        for (std::size_t first = 0; first < buffer.size(); first += static_cast<std::size_t> (blockSize))
        {
            const auto n = std::min (static_cast<std::size_t> (blockSize), buffer.size() - first);
            mono.process (buffer.data() + first, buffer.data() + first, static_cast<int> (n));
        }

        EXPECT_TRUE (sameBits ({ buffer, buffer }, { expected.left, expected.left }));
        EXPECT_TRUE (sameBits ({ expected.right, expected.right }, { expected.left, expected.left }))
            << "equal channels come out equal";
    }
}

// Asking for a path the CPU lacks gives the portable path rather than instructions it cannot run.
TEST (BlockEngine, RunsOnlyAvailablePaths)
{
    for (const auto path : allSimdPaths)
    {
        SCOPED_TRACE (nameOf (path));
        const Engine engine (path);
        EXPECT_EQ (engine.getSimdPath(), isSimdPathAvailable (path) ? path : SimdPath::portable);
    }

    EXPECT_TRUE (isSimdPathAvailable (SimdPath::portable));
    EXPECT_TRUE (isSimdPathAvailable (bestSimdPath()));
    EXPECT_EQ (Engine().getSimdPath(), bestSimdPath());
}

// A 64-bit ARM build carries the Advanced SIMD path and prefers it, as an x86 build prefers its widest unit;
// no other architecture offers it.
TEST (BlockEngine, ArmBuildsPreferAdvancedSimd)
{
#if defined(__aarch64__)
    EXPECT_TRUE (isSimdPathAvailable (SimdPath::neon));
    EXPECT_EQ (bestSimdPath(), SimdPath::neon);
#else
    EXPECT_FALSE (isSimdPathAvailable (SimdPath::neon));
#endif
}
} // namespace
