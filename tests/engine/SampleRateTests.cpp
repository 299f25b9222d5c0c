/*
 * Checks that the engine's output does not depend on when prepare is called or on the host sample
 * rate. One test calls prepare mid-stream and requires output and meters bit-identical to an
 * engine that was never re-prepared. Two tests compare 48 and 96 kHz with 44.1 kHz: the settled
 * RMS of music over its last second, and a 10 ms windowed level envelope around a tone burst. A
 * final suite runs noise and a full-scale 100 Hz sine at rates from 1 kHz to 768 kHz through
 * 512-frame blocks, and bounds the peak and the settled gain.
 */
#include "EngineTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace dsp;

namespace
{
using namespace EngineTestSupport;
using TestSignals::framesFor;

// Parameterised on the host block size alone.
class EngineAtBlockSize : public ::testing::TestWithParam<int>
{
};

TEST_P (EngineAtBlockSize, PrepareClearsNoState)
{
    Engine reinitialised;
    Engine untouched;
    const auto in = noise (0.8, 44100);
    // An extra prepare at the same rate is handed to render at 11025. Every frame and both meters
    // must then match the untouched engine bit for bit, so prepare must leave filter, envelope and
    // meter state as it was.
    const auto a = render (reinitialised, in, GetParam(), { { 11025, [] (Engine& e) { e.prepare (44100.0, 512); } } });
    const auto b = render (untouched, in, GetParam());

    for (long i = 0; i < in.size(); ++i)
    {
        // sameBits also separates -0.0 from 0.0, which == does not.
        ASSERT_TRUE (TestSignals::sameBits (frameOf (a, i).left, frameOf (b, i).left)) << "frame " << i;
        ASSERT_TRUE (TestSignals::sameBits (frameOf (a, i).right, frameOf (b, i).right)) << "frame " << i;
    }

    EXPECT_EQ (reinitialised.getMaxValue (0), untouched.getMaxValue (0));
    EXPECT_EQ (reinitialised.getNormalizedMeterValue (1), untouched.getNormalizedMeterValue (1));
}

INSTANTIATE_TEST_SUITE_P (HostBlocks, EngineAtBlockSize, ::testing::ValuesIn (hostBlockSizes), nameOfBlockSize);

// One host rate and the name its instances carry.
struct HostRateCase
{
    const char* name;
    double sampleRate;
};

// The same music at another host rate keeps its level through the chain: crossovers, detector filters and
// time constants all follow the rate.
class HostRate : public ::testing::TestWithParam<std::tuple<HostRateCase, int>>
{
protected:
    double sampleRate() const { return std::get<0> (GetParam()).sampleRate; }
    int blockSize() const { return std::get<1> (GetParam()); }
};

// Renders 3 s of music at the given rate and returns each channel's RMS over the last second only.
// For example, at 48 kHz the sum runs over the final 48000 frames.
Frame settledRms (double sampleRate, int blockSize)
{
    Engine effect;
    effect.prepare (sampleRate, blockSize);
    const auto out = render (effect, music (sampleRate, 3.0), blockSize);
    // framesFor rounds seconds times rate, so the window is a whole number of frames at every
    // rate.
    const long measured = framesFor (1.0, sampleRate);
    double left = 0.0;
    double right = 0.0;

    for (long i = out.size() - measured; i < out.size(); ++i)
    {
        left += frameOf (out, i).left * frameOf (out, i).left;
        right += frameOf (out, i).right * frameOf (out, i).right;
    }

    return { std::sqrt (left / static_cast<double> (measured)), std::sqrt (right / static_cast<double> (measured)) };
}

TEST_P (HostRate, SettledLevelMatchesFortyFourPointOneKilohertz)
{
    const auto reference = settledRms (44100.0, blockSize());
    const auto atRate = settledRms (sampleRate(), blockSize());

    // 0.05 dB is about 0.6 % in amplitude.
    EXPECT_NEAR (TestSignals::decibels (atRate.left), TestSignals::decibels (reference.left), 0.05);
    EXPECT_NEAR (TestSignals::decibels (atRate.right), TestSignals::decibels (reference.right), 0.05);
}

// Level of the left output in 10 ms windows around a half-second tone burst: the onset shows the shapers'
// envelopes, the body the compressors' attack and the parallel compressor's averaging, the end their release.
std::vector<double> burstEnvelopeDb (double sampleRate, int blockSize)
{
    Engine effect;
    effect.prepare (sampleRate, blockSize);

    // At 44.1 kHz, onset is 22050, end is 44100 and window is 441. The signal lasts end + onset
    // frames, so half a second of tail follows the burst.
    const long onset = framesFor (0.5, sampleRate);
    const long end = framesFor (1.0, sampleRate);
    const long window = framesFor (0.010, sampleRate);
    const auto in = generate (end + onset,
                              [&] (long i)
                              {
                                  const bool inBurst = i >= onset && i < end;
                                  // Outside the burst a 0.01 sine keeps every window's power above
                                  // zero, so its logarithm stays finite. The right channel is 0.7
                                  // times the left.
                                  const double x = inBurst ? TestSignals::sine (0.5, 200.0, sampleRate, i)
                                                                 + TestSignals::sine (0.3, 2000.0, sampleRate, i)
                                                           : TestSignals::sine (0.01, 200.0, sampleRate, i);
                                  return Frame{ x, 0.7 * x };
                              });
    const auto out = render (effect, in, blockSize);
    std::vector<double> levels;
    double sumOfSquares = 0.0;

    for (long i = onset - 4 * window; i < out.size(); ++i)
    {
        sumOfSquares += frameOf (out, i).left * frameOf (out, i).left;

        if ((i - onset) % window == window - 1)
        {
            // The sum is of squared samples, so 10·log10 gives decibels.
            levels.push_back (10.0 * std::log10 (sumOfSquares / static_cast<double> (window)));
            sumOfSquares = 0.0;
        }
    }

    return levels;
}

TEST_P (HostRate, ToneBurstEnvelopeMatchesFortyFourPointOneKilohertz)
{
    const auto reference = burstEnvelopeDb (44100.0, blockSize());
    const auto atRate = burstEnvelopeDb (sampleRate(), blockSize());
    // All lengths come from framesFor of the same durations, so both rates must give the same
    // number of windows for the comparison to line up.
    ASSERT_EQ (atRate.size(), reference.size());

    // Each window must agree within 0.2 dB, so the attack and release times must follow the rate.
    for (std::size_t i = 0; i < reference.size(); ++i)
        EXPECT_NEAR (atRate[i], reference[i], 0.2) << "window " << i;
}

const HostRateCase hostRates[] = { { "at48000Hz", 48000.0 }, { "at96000Hz", 96000.0 } };

INSTANTIATE_TEST_SUITE_P (Rates, HostRate,
                          ::testing::Combine (::testing::ValuesIn (hostRates), ::testing::ValuesIn (hostBlockSizes)),
                          nameOfCaseAndBlockSize<HostRateCase>);
} // namespace

namespace
{
// The name is a std::string because rateCases builds it at run time, e.g. "at11025Hz".
struct RateCase
{
    std::string name;
    double sampleRate;
};

class AnyRate : public ::testing::TestWithParam<RateCase>
{
};

// finite turns false once any output sample on either channel is NaN or infinite. peak covers all
// three seconds, and lastSecondRms is taken over both channels in the final second.
struct RenderLevels
{
    bool finite;
    double peak;
    double lastSecondRms;
};

// Two seconds of the signal through the block engine, then a third with the same signal, measured.
template <typename Signal> RenderLevels renderAtRate (double sampleRate, Signal&& signal, double& inputRms)
{
    Engine engine;
    engine.prepare (sampleRate, 512);
    const long total = framesFor (3.0, sampleRate);
    const long measuredFrom = total - framesFor (1.0, sampleRate);
    std::vector<float> left (512);
    std::vector<float> right (512);
    RenderLevels levels{ true, 0.0, 0.0 };
    double inputSquares = 0.0;

    for (long first = 0; first < total; first += 512)
    {
        // The last block is shorter when total is not a multiple of 512. At 1 kHz, total is 3000
        // frames: five full blocks and a last one of 440.
        const int n = static_cast<int> (std::min<long> (512, total - first));

        for (int i = 0; i < n; ++i)
        {
            const double x = signal (first + i);
            left[static_cast<std::size_t> (i)] = static_cast<float> (x);
            // The right channel is the negated left, so both carry the same magnitude.
            right[static_cast<std::size_t> (i)] = static_cast<float> (-x);

            // Input power is summed over the same frames as the output RMS.
            if (first + i >= measuredFrom)
                inputSquares += x * x;
        }

        engine.process (left.data(), right.data(), n);

        for (int i = 0; i < n; ++i)
        {
            for (const double y : { left[static_cast<std::size_t> (i)], right[static_cast<std::size_t> (i)] })
            {
                levels.finite = levels.finite && std::isfinite (y);
                levels.peak = std::max (levels.peak, std::abs (y));

                if (first + i >= measuredFrom)
                    levels.lastSecondRms += y * y / 2.0;
            }
        }
    }

    const auto measured = static_cast<double> (total - measuredFrom);
    levels.lastSecondRms = std::sqrt (levels.lastSecondRms / measured);
    // inputRms goes out through the reference parameter, which lets the caller form the
    // output-to-input gain.
    inputRms = std::sqrt (inputSquares / measured);
    return levels;
}

// From 1 kHz to 768 kHz the output stays finite and no more than 6 dB above the input's peak (the shapers lift
// onsets by up to about 5 dB at the lowest rates), and once the onset has passed it settles within 1 dB of where
// it settles at 44.1 kHz (0.6 dB at most is seen): no filter rings, grows or goes
// silent, even where the crossovers and detector filters would sit at or beyond the Nyquist frequency.
TEST_P (AnyRate, OutputStaysFiniteAndInProportion)
{
    const double rate = GetParam().sampleRate;

    for (const bool isNoise : { true, false })
    {
        SCOPED_TRACE (isNoise ? "noise at 0.5" : "full-scale sine at 100 Hz");
        // The noise is reseeded with seed 3 on each call, so the 44.1 kHz reference sees the same
        // noise sequence as the rate under test.
        const auto render = [isNoise] (double sampleRate)
        {
            TestSignals::Noise noise (0.5, 3);
            const auto signal = [&] (long frame)
            { return isNoise ? noise() : TestSignals::sine (1.0, 100.0, sampleRate, frame); };
            double inputRms = 0.0;
            const auto levels = renderAtRate (sampleRate, signal, inputRms);
            // Settled gain in dB is output RMS over input RMS for the last second.
            return std::make_pair (levels, TestSignals::decibels (levels.lastSecondRms / inputRms));
        };

        const auto [levels, settledGainDb] = render (rate);
        // The noise is uniform in [-0.5, 0.5], and the sine peaks at 1.0.
        const double inputPeak = isNoise ? 0.5 : 1.0;

        ASSERT_TRUE (levels.finite);
        // 6 dB is a factor of about 2 over the input's peak.
        EXPECT_LE (TestSignals::decibels (levels.peak / inputPeak), 6.0);
        EXPECT_NEAR (settledGainDb, render (44100.0).second, 1.0);
    }
}

std::vector<RateCase> rateCases()
{
    std::vector<RateCase> cases;

    // 44.1 kHz is included, so one instance compares the reference against itself.
    for (const double rate : { 1000.0, 2000.0, 3000.0, 4000.0, 5000.0, 5500.0, 8000.0, 11025.0, 22050.0, 44100.0,
                               192000.0, 384000.0, 768000.0 })
        cases.push_back ({ "at" + std::to_string (static_cast<long> (rate)) + "Hz", rate });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (Rates, AnyRate, ::testing::ValuesIn (rateCases()), TestSignals::nameOfCase<RateCase>);
} // namespace
