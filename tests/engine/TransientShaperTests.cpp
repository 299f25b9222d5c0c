#include "StageChunks.h"
#include "TestSignals.h"

#include "engine/EngineSettings.h"
#include "engine/TransientSection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace dsp;

namespace
{
using StageChunks::Frame;

struct Shaped
{
    std::vector<double> inLeft, inRight, outLeft, outRight;
};

// The transient section as the engine runs it, chunk by chunk, on frames frames of signal (i). The section is
// reset first, so its cross-feed, amounts, emphases and bypass start settled at their targets.
template <typename Signal>
Shaped shape (
    double sampleRate, long frames, Signal&& signal,
    const std::function<void (TransientSection&)>& setUp = [] (TransientSection&) {})
{
    TransientSection section;
    section.setSampleRate (sampleRate);
    setUp (section);
    section.reset();
    const auto& math = vectorMathFor (bestSimdPath());

    Shaped s;
    StageChunks::run ([&] (auto&&... args) { section.process (args..., math); }, frames, signal,
                      [&s] (long, Frame in, Frame out)
                      {
                          s.inLeft.push_back (in.left);
                          s.inRight.push_back (in.right);
                          s.outLeft.push_back (out.left);
                          s.outRight.push_back (out.right);
                      });
    return s;
}

struct OnsetCase
{
    const char* name;
    double sampleRate;
    Frame step;
    // The lift each channel gets: the onset shaper's envelope ratio to the power of its emphasis, or 1 where
    // the channel's detector stays silent.
    bool leftLifted;
    bool rightLifted;
};

class Onset : public ::testing::TestWithParam<OnsetCase>
{
};

// On the first frame after digital silence the onset shaper's fast envelope holds the detector's whole value
// and its slow one only its attack coefficient times it (1 - exp(-1.00239343 / 20 ms), 0.0011358549154367736
// at 44.1 kHz, a 58.9 dB difference), so with the emphasis of 0.5 the frame is lifted by 1/sqrt(coefficient),
// x29.67 at 44.1 kHz. The tail shaper's envelopes both rise at once and leave the frame alone. Detector A takes
// 26 % of the left channel and 74 % of the right and drives only the left channel; detector B the reverse: a
// right channel at -26/74 of the left silences detector A and leaves the left channel untouched.
TEST_P (Onset, FirstFrameIsLiftedByTheEnvelopeRatioToThePowerOfTheEmphasis)
{
    const auto& c = GetParam();
    const double slowAttack = 1.0 - std::exp (-1.00239343 / (0.020 * c.sampleRate));
    const double lift = 1.0 / std::sqrt (slowAttack);
    const auto s = shape (c.sampleRate, 1, [&] (long) { return c.step; });

    EXPECT_NEAR (s.outLeft[0] / c.step.left, c.leftLifted ? lift : 1.0, 1e-9 * lift);
    EXPECT_NEAR (s.outRight[0] / c.step.right, c.rightLifted ? lift : 1.0, 1e-9 * lift);
}

// A step of 100: the first output of the detector filters is only their leading coefficients times it, and the
// slow envelope must stay clear of the shaper's -96 dB floor.
INSTANTIATE_TEST_SUITE_P (
    Steps, Onset,
    ::testing::Values (OnsetCase{ "bothAt44k1", 44100.0, { 100.0, 100.0 }, true, true },
                       OnsetCase{ "bothAt96k", 96000.0, { 100.0, 100.0 }, true, true },
                       OnsetCase{ "detectorASilent", 44100.0, { 100.0, -100.0 * 0.26 / 0.74 }, false, true },
                       OnsetCase{ "detectorBSilent", 44100.0, { -100.0 * 0.26 / 0.74, 100.0 }, true, false }),
    TestSignals::nameOfCase<OnsetCase>);

// The gain the section applied to a sine's samples away from its zero crossings, largest per window of 5 ms.
std::vector<double> largestGainPerWindow (const Shaped& s, long from, long to, long window)
{
    std::vector<double> gains;

    for (long start = from; start + window <= to; start += window)
    {
        double largest = 0.0;

        for (long i = start; i < start + window; ++i)
        {
            const auto at = static_cast<std::size_t> (i);

            if (std::abs (s.inLeft[at]) > 0.05)
                largest = std::max (largest, s.outLeft[at] / s.inLeft[at]);
        }

        gains.push_back (largest);
    }

    return gains;
}

// A tone starting from silence is lifted at its onset, and the lift fades as the slow envelope catches up.
TEST (TransientSection, LiftsAnOnsetAndLetsTheLiftFade)
{
    const long onset = 4410;
    const auto s = shape (44100.0, onset + 22050,
                          [] (long i)
                          {
                              const double x = i >= onset ? TestSignals::sine (0.5, 200.0, 44100.0, i - onset) : 0.0;
                              return Frame{ x, x };
                          });
    const auto gains = largestGainPerWindow (s, onset, onset + 22050, 220);

    EXPECT_GT (gains.front(), 2.0);

    for (std::size_t w = 1; w < 20; ++w)
        EXPECT_LT (gains[w], gains[w - 1]) << "window " << w;

    EXPECT_LT (gains.back(), 1.6);
    EXPECT_GT (gains.back(), 0.9);
}

// When a loud burst gives way to a quiet tone the tail shaper's slow envelope stays up while its fast one
// falls, so the quiet tone right after the burst comes out lower than it went in.
TEST (TransientSection, DipsTheTailOfABurst)
{
    const long burstEnd = 22050;
    const auto s = shape (44100.0, burstEnd + 4410,
                          [] (long i)
                          {
                              const double x = TestSignals::sine (i < burstEnd ? 0.5 : 0.005, 200.0, 44100.0, i);
                              return Frame{ x, x };
                          });

    double lowest = 1.0;

    for (long i = burstEnd; i < burstEnd + 2205; ++i)
    {
        const auto at = static_cast<std::size_t> (i);

        if (std::abs (s.inLeft[at]) > 0.002)
            lowest = std::min (lowest, s.outLeft[at] / s.inLeft[at]);
    }

    EXPECT_LT (lowest, 0.9) << "lowest " << lowest;
}

struct PassCase
{
    const char* name;
    std::function<void (TransientSection&)> setUp;
};

class SectionPass : public ::testing::TestWithParam<PassCase>
{
};

// With the amount at 0, or the bypass on, from the start, the section passes its input bit for bit, however
// loud its detectors.
TEST_P (SectionPass, OutputEqualsInputBitForBit)
{
    TestSignals::Noise noise (1.0);
    const auto s = shape (
        44100.0, 44100,
        [&] (long) {
            return Frame{ noise(), noise() };
        },
        GetParam().setUp);

    for (std::size_t i = 0; i < s.inLeft.size(); ++i)
    {
        ASSERT_TRUE (TestSignals::sameBits (s.outLeft[i], s.inLeft[i])) << "frame " << i;
        ASSERT_TRUE (TestSignals::sameBits (s.outRight[i], s.inRight[i])) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Neutral, SectionPass,
                          ::testing::Values (PassCase{ "amountZero", [] (auto& section) { section.setAmount (0.0); } },
                                             PassCase{ "bypassed", [] (auto& section) { section.setBypass (1.0); } }),
                          TestSignals::nameOfCase<PassCase>);
} // namespace
