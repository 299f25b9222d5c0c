/*
 * Checks the output level meter, the clip and maximum-hold detectors, and the engine's per-channel
 * meter getters. OutputMeters is fed as the engine feeds it and read back in dB through its 48 dB
 * normalised scale. The detectors take one sample at a time, after init has set their hold length
 * for a rate. The Engine tests process float audio and read the same three values for each
 * channel.
 */
#include "TestSignals.h"

#include "engine/Engine.h"
#include "engine/LevelMeter.h"
#include "engine/MeterDetectors.h"
#include "engine/OutputMeters.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace dsp;

namespace
{
using ClipDetector = dsp::ClipDetector<2>;
using MaxValueDetector = dsp::MaxValueDetector<2, -96>;

// The output meters as the engine runs them, one block at a time on its output.
class OutputLevel : public ::testing::Test
{
protected:
    void add (double left, double right) { meters.add (&left, &right, 1, vectorMathFor (bestSimdPath())); }

    // Maps the normalised value back to dB: 1 reads 0 dB and 0 reads -48 dB.
    double readingDb (int channel) const { return -48.0 * (1.0 - meters.getNormalizedMeterValue (channel)); }

    OutputMeters meters;
};

TEST_F (OutputLevel, ReadsTheMagnitudeOfNegativeSamples)
{
    add (-0.5, 0.5);

    // A sample of -0.5 reads 20·log10(0.5) ≈ -6.02 dB, the same as the +0.5 on the other channel.
    EXPECT_NEAR (readingDb (0), -6.020599913279624, 1e-5);
    EXPECT_EQ (meters.getNormalizedMeterValue (0), meters.getNormalizedMeterValue (1));
}

TEST_F (OutputLevel, RisesAtOnceAndFallsOverTwoAndAHalfSeconds)
{
    EXPECT_EQ (meters.getNormalizedMeterValue (0), 0.0f);

    add (1.0, 1.0);
    // A single full-scale sample takes the meter straight to 1.
    EXPECT_EQ (meters.getNormalizedMeterValue (0), 1.0f);

    const std::vector<double> silence (110250, 0.0);

    // 110250 frames is 2.5 s at 44.1 kHz, fed in pieces of at most chunkFrames.
    for (int first = 0; first < 110250; first += chunkFrames)
        meters.add (silence.data() + first, silence.data() + first, std::min (chunkFrames, 110250 - first),
                    vectorMathFor (bestSimdPath()));

    // Each silent frame scales the normalised value by (1 - release coefficient). After 110250
    // frames it is (1 - c)^110250 ≈ 0.010, which reads -48 + 48·0.010 ≈ -47.52 dB.
    const double expected = -48.0 + 48.0 * std::pow (1.0 - 4.176783518272664e-05, 110250);
    EXPECT_NEAR (readingDb (0), expected, 1e-5);
    EXPECT_NEAR (readingDb (0), -47.52, 0.001);
    EXPECT_NEAR (meters.getNormalizedMeterValue (0), 0.010, 0.0005);
}

TEST_F (OutputLevel, NewRateChangesTheReleaseButNotTheReading)
{
    add (0.25, 0.25);
    const float reading = meters.getNormalizedMeterValue (0);
    // Changing the rate keeps the current reading, while the release coefficient at 48 kHz comes
    // out smaller than at the default rate.
    meters.setSampleRate (48000.0);
    EXPECT_EQ (meters.getNormalizedMeterValue (0), reading);

    LevelMeter meter;
    EXPECT_DOUBLE_EQ (meter.getReleaseCoefficient(), 4.176783518272664e-05);
    meter.setSampleRate (48000.0);
    EXPECT_DOUBLE_EQ (meter.getReleaseCoefficient(), 3.837426368913377e-05);
}

struct HoldCase
{
    const char* name;
    double sampleRate;
    // Two seconds' worth of frames at sampleRate.
    int holdFrames;
};

// One output sample at a time, as a block of one.
template <typename Detector> void add (Detector& detector, double x)
{
    detector.addSamples (&x, 1);
}

class DetectorHold : public ::testing::TestWithParam<HoldCase>
{
protected:
    void SetUp() override
    {
        // init sets each detector's hold length for the row's rate before every test.
        clip.init (GetParam().sampleRate);
        maximum.init (GetParam().sampleRate);
    }

    ClipDetector clip;
    MaxValueDetector maximum;
};

TEST_P (DetectorHold, ClipFlagHoldsForTwoSecondsAfterTheLastOverload)
{
    add (clip, 1.0);
    add (clip, -1.0);
    // Only magnitudes strictly above 1 count as clipping.
    EXPECT_FALSE (clip.isClipped()) << "full scale itself is not a clip";

    add (clip, -1.0000001);
    EXPECT_TRUE (clip.isClipped());

    // The overload brought the counter to 1; it clears on the frame that brings it to the hold period.
    for (int i = 0; i < GetParam().holdFrames - 2; ++i)
    {
        add (clip, 0.5);
        ASSERT_TRUE (clip.isClipped()) << "frame " << i;
    }

    add (clip, 0.5);
    EXPECT_FALSE (clip.isClipped());
}

TEST_P (DetectorHold, MaximumHoldsForTwoSecondsThenFallsToTheFloor)
{
    EXPECT_EQ (maximum.getMaxValueDb(), -96.0);
    // The magnitude 0.5 sets the held level to -6.02 dB, and the lower samples that follow don't
    // replace it.
    add (maximum, -0.5);

    for (int i = 0; i < GetParam().holdFrames - 2; ++i)
    {
        add (maximum, i % 2 == 0 ? 0.25 : 0.0);
        ASSERT_NEAR (maximum.getMaxValueDb(), -6.020599913279624, 1e-12) << "frame " << i;
    }

    // The frame that ends the hold drops the reading to the -96 dB floor, not to the level of the
    // current sample.
    add (maximum, 0.0);
    EXPECT_EQ (maximum.getMaxValueDb(), -96.0);

    add (maximum, 0.25);
    EXPECT_NEAR (maximum.getMaxValueDb(), -12.041199826559248, 1e-12) << "after the reset the next level counts";
}

TEST_P (DetectorHold, AHigherLevelRestartsTheHold)
{
    add (maximum, 0.25);

    for (int i = 0; i < GetParam().holdFrames / 2; ++i)
        add (maximum, 0.0);

    // Arrives halfway through the first hold. The final check lands well after the 0.25 hold would
    // have run out, so it passes only if this louder sample restarted the hold.
    add (maximum, 0.5);

    for (int i = 0; i < GetParam().holdFrames - 2; ++i)
        add (maximum, 0.0);

    EXPECT_NEAR (maximum.getMaxValueDb(), -6.020599913279624, 1e-12);
}

INSTANTIATE_TEST_SUITE_P (HostRates, DetectorHold,
                          ::testing::Values (HoldCase{ "at44100Hz", 44100.0, 88200 },
                                             HoldCase{ "at48000Hz", 48000.0, 96000 },
                                             HoldCase{ "at96000Hz", 96000.0, 192000 }),
                          TestSignals::nameOfCase<HoldCase>);

TEST (MeterDetectors, NewRateKeepsTheReadings)
{
    ClipDetector clip;
    MaxValueDetector maximum;
    add (clip, 2.0);
    add (maximum, 0.5);

    // Running init at a new rate keeps both the clip flag and the held maximum.
    clip.init (48000.0);
    maximum.init (48000.0);

    EXPECT_TRUE (clip.isClipped());
    EXPECT_NEAR (maximum.getMaxValueDb(), -6.020599913279624, 1e-12);
}

TEST (MeterDataSource, FreshEngineReadsTheFloors)
{
    Engine effect;

    for (const int channel : { 0, 1 })
    {
        SCOPED_TRACE (channel);
        EXPECT_EQ (effect.getNormalizedMeterValue (channel), 0.0f);
        EXPECT_EQ (effect.getMaxValue (channel), -96.0f);
        EXPECT_FALSE (effect.getChannelIsClipped (channel));
    }
}

class MeterDataSourceChannels : public ::testing::Test
{
protected:
    // Power off, so the output equals the input and the meters see exactly what goes in.
    MeterDataSourceChannels()
    {
        effect.setPower (0.0);

        // Each test starts after one second of silence has been processed with power off.
        const std::vector<float> silence (44100, 0.0f);
        auto left = silence;
        auto right = silence;
        effect.process (left.data(), right.data(), 44100);
    }

    void process (float left, float right) { effect.process (&left, &right, 1); }

    Engine effect;
};

TEST_F (MeterDataSourceChannels, EachChannelReadsItsOwnOutput)
{
    process (1.5, 0.5);

    // 1.5 is above full scale, so the meter caps at 1, the clip flag is set and the maximum reads
    // 20·log10(1.5) ≈ 3.52 dB. The 0.5 on the right reads 6.02 dB down the 48 dB scale.
    EXPECT_EQ (effect.getNormalizedMeterValue (0), 1.0f);
    EXPECT_NEAR (effect.getNormalizedMeterValue (1), 1.0 - 6.020599913279624 / 48.0, 1e-6);
    EXPECT_TRUE (effect.getChannelIsClipped (0));
    EXPECT_FALSE (effect.getChannelIsClipped (1));
    EXPECT_NEAR (effect.getMaxValue (0), 3.5218251811136247, 1e-5);
    EXPECT_NEAR (effect.getMaxValue (1), -6.0206, 1e-4);
}

TEST_F (MeterDataSourceChannels, OtherChannelsReadSilentAndUnclipped)
{
    process (1.5, -1.5);

    for (const int channel : { 2, -1 })
    {
        SCOPED_TRACE (channel);
        // Channels outside 0 and 1 read 0 and unclipped, with a maximum of 0 rather than the -96
        // floor.
        EXPECT_EQ (effect.getNormalizedMeterValue (channel), 0.0f);
        EXPECT_FALSE (effect.getChannelIsClipped (channel));
        EXPECT_EQ (effect.getMaxValue (channel), 0.0f);
    }
}
} // namespace
