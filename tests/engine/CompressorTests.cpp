#include "StageChunks.h"
#include "TestSignals.h"

#include "engine/Compressor.h"
#include "engine/EngineSettings.h"
#include "engine/MultibandSection.h"
#include "engine/ParallelCompressor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace dsp;

namespace
{
namespace settings = dsp::settings;

constexpr double sampleRate = 44100.0;

double amplitudeOf (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}

const VectorMath& math()
{
    return vectorMathFor (bestSimdPath());
}

using StageChunks::Frame;

// The multiband section with its amount, bypass, thresholds and makeups settled, so only the band compressors'
// reductions move. A constant level on both channels is all in the lowest band; a level alternating in sign
// from frame to frame, at the Nyquist frequency, is all in the highest, since every crossover low-pass has its
// zero there. Either way one band compressor sees a constant detector level.
class BandCompressor : public ::testing::TestWithParam<int>
{
protected:
    BandCompressor()
    {
        section.setSampleRate (sampleRate);
        section.reset();
    }

    const Compressor::Settings& band() const { return settings::bandCompressors[GetParam()]; }

    // Plus or minus one: the sign of frame i in the band under test.
    double signAt (long i) const { return GetParam() == 0 || i % 2 == 0 ? 1.0 : -1.0; }

    // Runs frames frames of (left, right) levels in the band and returns the gain reduction, in dB, that the
    // last frame received on the left, apart from the makeup.
    double reductionAfter (double left, double right, long frames)
    {
        double lastGain = 1.0;
        StageChunks::run ([this] (auto&&... args) { section.process (args..., math()); }, frames,
                          [&] (long i) {
                              return Frame{ signAt (i) * left, signAt (i) * right };
                          },
                          [&] (long, Frame in, Frame out) { lastGain = out.left / in.left; });
        return -TestSignals::decibels (lastGain / band().makeupGain);
    }

    MultibandSection section;
};

// The band compressors this test reaches alone: the lowest and the highest.
const int isolatedBands[] = { 0, 3 };

// Ten dB over the threshold becomes 10 × (1 - 1/ratio) dB of reduction.
double tenDecibelsOverReduction (double ratio)
{
    return 10.0 * (1.0 - 1.0 / ratio);
}

TEST_P (BandCompressor, LeavesALevelBelowThresholdUntouchedApartFromMakeup)
{
    EXPECT_NEAR (
        reductionAfter (amplitudeOf (band().thresholdDb - 20.0), amplitudeOf (band().thresholdDb - 20.0), 44100), 0.0,
        1e-9);
}

TEST_P (BandCompressor, SettlesToTheRatioAboveThreshold)
{
    const double level = amplitudeOf (band().thresholdDb + 10.0);
    EXPECT_NEAR (reductionAfter (level, -level, 88200), tenDecibelsOverReduction (band().ratio), 1e-9);
}

// The detector reads the mean of both magnitudes, so one loud channel compresses both.
TEST_P (BandCompressor, LinksTheChannelsByTheirMeanMagnitude)
{
    const double level = amplitudeOf (band().thresholdDb + 10.0);
    EXPECT_NEAR (reductionAfter (2.0 * level, 0.0, 88200), tenDecibelsOverReduction (band().ratio), 1e-9);
}

// The reduction follower covers 99 % of what remains of a change in the attack or release time. Timed from
// 40 ms after the level changes, once the crossovers' own ringing from the 30 dB step has died away (the
// slowest, at 149 Hz, decays by about 4 dB per ms).
TEST_P (BandCompressor, ReductionRisesWithTheAttackAndFallsWithTheRelease)
{
    const double quiet = amplitudeOf (band().thresholdDb - 20.0);
    const double loud = amplitudeOf (band().thresholdDb + 10.0);
    const double full = tenDecibelsOverReduction (band().ratio);
    const double leftAfterItsTime = std::exp (-4.605);
    const auto crossoversSettled = TestSignals::framesFor (0.040, sampleRate);

    reductionAfter (quiet, quiet, 44100);
    const double rising = full - reductionAfter (loud, loud, crossoversSettled);
    const auto attackFrames = TestSignals::framesFor (band().attackMs * 0.001, sampleRate);
    EXPECT_NEAR ((full - reductionAfter (loud, loud, attackFrames)) / rising, leftAfterItsTime, 1e-6);

    reductionAfter (loud, loud, 88200);
    const double falling = reductionAfter (quiet, quiet, crossoversSettled);
    const auto releaseFrames = TestSignals::framesFor (band().releaseMs * 0.001, sampleRate);
    EXPECT_NEAR (reductionAfter (quiet, quiet, releaseFrames) / falling, leftAfterItsTime, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (EngineBands, BandCompressor, ::testing::ValuesIn (isolatedBands),
                          [] (const auto& testInfo) { return "band" + std::to_string (testInfo.param); });

// Every band's static curve, reached alone or not: 10 dB over its threshold it reduces by 5, 7.5, 8.33 and
// 8.75 dB for its ratio of 2, 4, 6 and 8; at and below its threshold not at all.
TEST (Compressor, EachBandReducesByItsRatio)
{
    const double expectedTenOver[] = { 5.0, 7.5, 25.0 / 3.0, 8.75 };

    for (int band = 0; band < 4; ++band)
    {
        SCOPED_TRACE (band);
        const auto& s = settings::bandCompressors[band];
        const Compressor compressor (s);
        EXPECT_NEAR (Compressor::reductionFor (s.thresholdDb, s.thresholdDb + 10.0, compressor.getSlope()),
                     expectedTenOver[band], 1e-12);
        EXPECT_EQ (Compressor::reductionFor (s.thresholdDb, s.thresholdDb, compressor.getSlope()), 0.0);
        EXPECT_EQ (Compressor::reductionFor (s.thresholdDb, s.thresholdDb - 30.0, compressor.getSlope()), 0.0);
    }
}

TEST (Compressor, SilenceStaysSilentAndFinite)
{
    MultibandSection section;
    StageChunks::run ([&] (auto&&... args) { section.process (args..., math()); }, 4410, [] (long) { return Frame{}; },
                      [] (long i, Frame, Frame out)
                      {
                          ASSERT_EQ (out.left, 0.0) << "frame " << i;
                          ASSERT_EQ (out.right, 0.0) << "frame " << i;
                      });
}

// Feeds a constant frame through a parallel compressor and returns the gain reduction, in dB, that the last
// frame received on the left.
double reductionAfter (ParallelCompressor& compressor, double left, double right, long frames)
{
    double lastGain = 1.0;
    StageChunks::run (
        [&] (const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n)
        {
            std::copy_n (inLeft, n, outLeft);
            std::copy_n (inRight, n, outRight);
            compressor.process (outLeft, outRight, n, math());
        },
        frames,
        [&] (long) {
            return Frame{ left, right };
        },
        [&] (long, Frame in, Frame out) { lastGain = out.left / in.left; });
    return -TestSignals::decibels (lastGain);
}

struct KneeCase
{
    const char* name;
    double kneeDb;
    double levelDb;
    double expectedReductionDb;
};

class ParallelKnee : public ::testing::TestWithParam<KneeCase>
{
};

// Constant magnitude, so the RMS level equals it once the averager has settled.
TEST_P (ParallelKnee, ReductionAtASettledRmsLevel)
{
    const auto& c = GetParam();
    auto compressorSettings = settings::parallelCompressor;
    compressorSettings.kneeDb = c.kneeDb;
    ParallelCompressor compressor (compressorSettings);
    compressor.reset();

    const double level = amplitudeOf (c.levelDb);
    EXPECT_NEAR (reductionAfter (compressor, level, -level, 8 * 44100), c.expectedReductionDb, 1e-9);
}

const double parallelSlope = 1.0 - 1.0 / 6.8;

INSTANTIATE_TEST_SUITE_P (
    EngineSettings, ParallelKnee,
    ::testing::Values (KneeCase{ "wellBelowKnee", 5.0, -30.0, 0.0 }, KneeCase{ "kneeLowerEdge", 5.0, -22.5, 0.0 },
                       KneeCase{ "insideKneeAtThreshold", 5.0, -20.0, parallelSlope * 2.5 * 2.5 / 10.0 },
                       KneeCase{ "kneeUpperEdge", 5.0, -17.5, parallelSlope * 2.5 },
                       KneeCase{ "straightLineAboveKnee", 5.0, -10.0, parallelSlope * 10.0 },
                       KneeCase{ "noKneeAtThreshold", 0.0, -20.0, 0.0 },
                       KneeCase{ "noKneeAboveThreshold", 0.0, -18.0, parallelSlope * 2.0 }),
    TestSignals::nameOfCase<ParallelKnee::ParamType>);

TEST (ParallelCompressor, KneeExampleIsAboutHalfADecibel)
{
    EXPECT_NEAR (0.8529411764705882 * 2.5 * 2.5 / 10.0, 0.533, 0.0005);
    EXPECT_NEAR (parallelSlope, 0.8529411764705882, 1e-16);
}

class ParallelMix : public ::testing::Test
{
protected:
    // Runs loud noise, well into compression, and returns the largest deviation from input × expectedGain
    // after the smoothers have settled.
    double largestDeviation (double expectedGain)
    {
        TestSignals::Noise noise (0.9);
        double largest = 0.0;
        StageChunks::run (
            [&] (const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n)
            {
                std::copy_n (inLeft, n, outLeft);
                std::copy_n (inRight, n, outRight);
                compressor.process (outLeft, outRight, n, math());
            },
            2 * 44100,
            [&] (long) {
                return Frame{ noise(), noise() };
            },
            [&] (long i, Frame in, Frame out)
            {
                if (i > 44100)
                    largest = std::max ({ largest, std::abs (out.left - in.left * expectedGain),
                                          std::abs (out.right - in.right * expectedGain) });
            });

        return largest;
    }

    ParallelCompressor compressor{ settings::parallelCompressor };
};

TEST_F (ParallelMix, CompressesLoudNoiseWhenActive)
{
    EXPECT_GT (largestDeviation (1.0), 0.1);
}

TEST_F (ParallelMix, AmountZeroPassesTheInputTimesTheLevel)
{
    compressor.setAmount (0.0);
    EXPECT_LT (largestDeviation (1.0), 1e-13);
}

// The bypass smoother settles within rounding of 1 (about 1e-14 short), so the dry signal comes through to
// that precision, whatever the amount.
TEST_F (ParallelMix, BypassPassesTheInput)
{
    compressor.setAmount (1.0);
    compressor.setBypass (1.0);
    EXPECT_LT (largestDeviation (1.0), 1e-13);
}
} // namespace
