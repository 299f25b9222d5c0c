/*
 * Renders the same input and automation through the block-based Engine, on every available vector
 * path and at several block sizes, and through the per-frame oracle::Engine, then compares the
 * two. Output samples must lie within one float ULP of each other, or match exactly on the
 * portable path. At each checkpoint, clip flags and held maxima must match exactly and level
 * readings within the same ULP bound. The oracle is rendered once per case and reused for every
 * path and block size. Nonzero differences are tallied per path into a shared map, which a global
 * GoogleTest environment prints after all tests.
 */
#include "BlockRender.h"
#include "TestSignals.h"

#include "engine/Engine.h"
#include "oracle/Engine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace dsp;
using namespace dsp::BlockRender;

// Sanitizer builds run the same table on a tenth of the audio; the plain build renders over a minute.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DRAVLEN_ORACLE_SECONDS_PER_CASE 0.35
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define DRAVLEN_ORACLE_SECONDS_PER_CASE 0.35
#endif
#endif
#ifndef DRAVLEN_ORACLE_SECONDS_PER_CASE
#define DRAVLEN_ORACLE_SECONDS_PER_CASE 3.5
#endif

namespace
{
constexpr double secondsPerCase = DRAVLEN_ORACLE_SECONDS_PER_CASE;
// The sizes range from single frames through a prime size up to large blocks, so block boundaries
// fall at many different frames.
constexpr int blockSizes[] = { 1, 7, 64, 512, 4096 };

// A starting point and changes at shares of the render's length.
struct Setting
{
    const char* name;
    // When false, nothing is written at frame 0, and both engines start from their own initial
    // controls.
    bool setsTargetsAtStart;
    Controls start;
    // Each pair gives a share of the total length and the full set of controls to apply at that
    // point.
    std::vector<std::pair<double, Controls>> changes;
};

// Returns a copy of c with one member changed through the pointer to member, leaving the base
// constant as it was.
Controls with (Controls c, double Controls::*member, double value)
{
    c.*member = value;
    return c;
}

const Controls defaults{};
const Controls sectionsOff{ 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0 };
const Controls lightMix{ 1.0, 0.2, 0.0, 0.35, 0.0, 0.6, 0.0, 0.7079457843841379 };

const Setting settings[] = {
    { "defaults", false, defaults, { { 0.4, with (defaults, &Controls::transientsAmount, 0.5) }, { 0.7, defaults } } },
    { "sectionsOff", true, sectionsOff, { { 0.5, with (sectionsOff, &Controls::transientsBypass, 0.0) } } },
    { "powerOff",
      true,
      with (defaults, &Controls::power, 0.0),
      { { 0.5, defaults }, { 0.8, with (defaults, &Controls::power, 0.0) } } },
    { "hotGain", true, with (defaults, &Controls::gain, 2.0), { { 0.5, with (defaults, &Controls::gain, 0.5) } } },
    { "lightMix",
      true,
      lightMix,
      { { 0.4, with (lightMix, &Controls::multibandBypass, 1.0) },
        { 0.75, with (lightMix, &Controls::parallelBypass, 1.0) } } },
    { "switching",
      true,
      with (defaults, &Controls::parallelAmount, 0.25),
      { { 0.2, with (defaults, &Controls::multibandBypass, 1.0) },
        { 0.4, with (defaults, &Controls::transientsBypass, 1.0) },
        { 0.6, with (defaults, &Controls::multibandAmount, 0.0) },
        { 0.8, with (defaults, &Controls::parallelBypass, 1.0) } } },
};

// Change frames are rounded from shares of the length: for 154350 frames, a change at 0.4 lands on
// frame 61740.
std::vector<Automation> automationFor (const Setting& setting, long totalFrames)
{
    std::vector<Automation> automation;

    if (setting.setsTargetsAtStart)
        automation.push_back ({ 0, setting.start });

    for (const auto& change : setting.changes)
        automation.push_back ({ std::lround (change.first * static_cast<double> (totalFrames)), change.second });

    return automation;
}

// The meters are read every 4096 frames, at every automation point and at the end.
std::vector<long> checkpointsFor (const std::vector<Automation>& automation, long totalFrames)
{
    std::vector<long> checkpoints;

    for (long frame = 4096; frame < totalFrames; frame += 4096)
        checkpoints.push_back (frame);

    for (const auto& change : automation)
        if (change.frame > 0)
            checkpoints.push_back (change.frame);

    checkpoints.push_back (totalFrames);
    // For example, 10000 frames with a change at 4096 gives 4096, 8192 and 10000, with the
    // duplicate 4096 removed. Changes at frame 0 add no checkpoint.
    std::sort (checkpoints.begin(), checkpoints.end());
    checkpoints.erase (std::unique (checkpoints.begin(), checkpoints.end()), checkpoints.end());
    return checkpoints;
}

struct MeterReadings
{
    float normalised[2];
    bool clipped[2];
    float maximum[2];
};

template <typename AnyEngine> MeterReadings readMeters (const AnyEngine& engine)
{
    // Value-initialised, so every field starts at zero or false.
    MeterReadings r{};

    for (int channel = 0; channel < 2; ++channel)
    {
        r.normalised[channel] = engine.getNormalizedMeterValue (channel);
        r.clipped[channel] = engine.getChannelIsClipped (channel);
        r.maximum[channel] = engine.getMaxValue (channel);
    }

    return r;
}

struct Reference
{
    StereoSignal output;
    std::vector<MeterReadings> meters;
};

// The per-frame engine as the processor drove it: floats widened, processed, rounded back.
Reference renderOracle (const StereoSignal& input, double sampleRate, const std::vector<Automation>& automation,
                        const std::vector<long>& checkpoints)
{
    oracle::Engine engine;
    engine.init (sampleRate);
    // The output starts as a copy of the input, so it already has the right length and each frame
    // is overwritten in place.
    Reference reference{ input, {} };
    std::size_t nextChange = 0;
    std::size_t nextCheckpoint = 0;

    for (long i = 0;; ++i)
    {
        // The meters at checkpoint i are read before frame i is processed, so they reflect the
        // first i frames. The reading at totalFrames happens on the pass that then breaks.
        while (nextCheckpoint < checkpoints.size() && checkpoints[nextCheckpoint] == i)
        {
            reference.meters.push_back (readMeters (engine));
            ++nextCheckpoint;
        }

        if (i >= input.size())
            break;

        // Every change due at or before frame i is applied before that frame, in list order.
        while (nextChange < automation.size() && automation[nextChange].frame <= i)
            apply (engine, automation[nextChange++].controls);

        double l = input.left[static_cast<std::size_t> (i)];
        double r = input.right[static_cast<std::size_t> (i)];
        // process works on the two doubles in place, and the results are narrowed back to float
        // for the stored output.
        engine.process (l, r);
        reference.output.left[static_cast<std::size_t> (i)] = static_cast<float> (l);
        reference.output.right[static_cast<std::size_t> (i)] = static_cast<float> (r);
    }

    return reference;
}

// Values one ULP apart, per path, over the whole table: printed at the end of the run.
struct Differences
{
    // Counts of output samples and level readings that differed from the oracle, next to how many
    // were compared. Since at most one ULP is allowed, every difference counted is a one-ULP
    // difference.
    long samples = 0;
    long comparedSamples = 0;
    long meterReadings = 0;
    long comparedMeterReadings = 0;
};

std::map<std::string, Differences>& oneUlpDifferences()
{
    // Created on the first call, so it exists both when the tests fill it and when the environment
    // prints it.
    static std::map<std::string, Differences> counts;
    return counts;
}

class DifferenceReport : public ::testing::Environment
{
public:
    void TearDown() override
    {
        for (const auto& [path, d] : oneUlpDifferences())
            std::printf ("[ oracle   ] %s: %ld of %ld output samples and %ld of %ld level readings one float ULP from "
                         "the oracle\n",
                         path.c_str(), d.samples, d.comparedSamples, d.meterReadings, d.comparedMeterReadings);
    }
};

// GoogleTest takes ownership of the environment and runs its TearDown after every test has
// finished.
const auto* const report = ::testing::AddGlobalTestEnvironment (new DifferenceReport);

struct OracleCase
{
    std::string name;
    double sampleRate;
    const Setting* setting;
};

class BlockEngineAgainstOracle : public ::testing::TestWithParam<OracleCase>
{
};

// Every output sample of the block engine lies within one float ULP of the per-frame engine's, at every block
// size on every vector path. The clip flags and held maxima read exactly the same every 4096 frames, at every
// automation point and at the end, and the level readings within one float ULP. The portable path, plain std
// math, matches bit for bit.
TEST_P (BlockEngineAgainstOracle, MatchesWithinOneFloatUlp)
{
    const auto& c = GetParam();
    // The seed depends on the rate, for example 44107 at 44.1 kHz, so each rate renders different
    // input while all settings at one rate share the same input.
    const auto input = variedProgramme (c.sampleRate, secondsPerCase, 7u + static_cast<std::uint32_t> (c.sampleRate));
    const auto automation = automationFor (*c.setting, input.size());
    const auto checkpoints = checkpointsFor (automation, input.size());
    const auto reference = renderOracle (input, c.sampleRate, automation, checkpoints);

    for (const auto path : allSimdPaths)
    {
        // Paths this machine cannot run are skipped.
        if (! isSimdPathAvailable (path))
            continue;

        const long allowedUlps = path == SimdPath::portable ? 0 : 1;
        auto& differences = oneUlpDifferences()[nameOf (path)];

        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE (std::string (nameOf (path)) + ", blocks of " + std::to_string (blockSize));
            // A fresh engine for each block size, so no state carries over from one render to the
            // next.
            Engine engine (path);
            ASSERT_EQ (engine.getSimdPath(), path);
            engine.prepare (c.sampleRate, blockSize);
            std::vector<MeterReadings> meters;
            // renderInBlocks calls back once per checkpoint, so the number of readings must equal
            // the oracle's.
            const auto output = renderInBlocks (engine, input, blockSize, automation, checkpoints,
                                                [&] (long) { meters.push_back (readMeters (engine)); });

            for (long i = 0; i < input.size(); ++i)
            {
                const auto at = static_cast<std::size_t> (i);
                const auto l = ulpDistance (output.left[at], reference.output.left[at]);
                const auto r = ulpDistance (output.right[at], reference.output.right[at]);
                ASSERT_LE (std::max (l, r), allowedUlps)
                    << "frame " << i << ": " << output.left[at] << " " << output.right[at] << " against "
                    << reference.output.left[at] << " " << reference.output.right[at];
                // Each channel with a nonzero distance adds one to the tally.
                differences.samples += (l != 0) + (r != 0);
            }

            differences.comparedSamples += 2 * input.size();
            ASSERT_EQ (meters.size(), reference.meters.size());

            for (std::size_t k = 0; k < meters.size(); ++k)
            {
                SCOPED_TRACE ("meter reading " + std::to_string (k));

                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto level =
                        ulpDistance (meters[k].normalised[channel], reference.meters[k].normalised[channel]);
                    EXPECT_LE (level, allowedUlps);
                    differences.meterReadings += level != 0;
                    ++differences.comparedMeterReadings;
                    // Clip flags and held maxima must match exactly; only the level reading is
                    // allowed the ULP.
                    EXPECT_EQ (meters[k].clipped[channel], reference.meters[k].clipped[channel]);
                    EXPECT_EQ (meters[k].maximum[channel], reference.meters[k].maximum[channel]);
                }
            }
        }
    }
}

// Three rates by six settings gives 18 cases, with names such as hotGainAt48000. The pointers
// refer to the static settings array, so they stay valid for the whole run.
std::vector<OracleCase> oracleCases()
{
    std::vector<OracleCase> cases;

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& setting : settings)
            cases.push_back (
                { std::string (setting.name) + "At" + std::to_string (static_cast<int> (rate)), rate, &setting });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (Renders, BlockEngineAgainstOracle, ::testing::ValuesIn (oracleCases()),
                          TestSignals::nameOfCase<OracleCase>);
} // namespace
