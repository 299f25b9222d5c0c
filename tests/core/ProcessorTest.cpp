/*
 * Checks the processor's buses, the waveform feed that condenses audio into display points, and
 * that processBlock writes exactly the floats a bare dsp::Engine would. The feed tests push
 * constant blocks and collect points through drained, so each expected point can be worked out by
 * hand. The engine tests keep a reference engine in lockstep with the processor. prepareReference
 * gives it the processor's defaults and rate, and each block goes to both in the same order, so
 * any state either one carries from block to block must agree as well.
 */
#include "CaseNames.h"
#include "core/DravlenProcessor.h"
#include "core/EngineParameterMapping.h"
#include "core/ParameterTable.h"

#include <gtest/gtest.h>

TEST (Processor, StartsWithStereoBuses)
{
    DravlenProcessor processor;
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (WaveformFeed, PointsCoverFortyMillisecondsInSinglePrecision)
{
    // The expected counts sit one below rate × 0.04: 44100 × 0.04 = 1764 gives 1763, and 48000
    // gives 1919. A rate of 1 still gives one sample a point rather than zero.
    EXPECT_EQ (WaveformFeed::samplesPerPoint (44100.0), 1763);
    EXPECT_EQ (WaveformFeed::samplesPerPoint (48000.0), 1919);
    EXPECT_EQ (WaveformFeed::samplesPerPoint (1.0), 1);
}

namespace
{
// Collects every point drain hands out, in the order given; a later call returns only points
// completed since the previous one.
std::vector<WaveformFeed::Point> drained (WaveformFeed& feed)
{
    std::vector<WaveformFeed::Point> points;
    feed.drain ([&] (WaveformFeed::Point point) { points.push_back (point); });
    return points;
}

// Gives one channel per entry of channels, each holding one level for the whole block, so a
// point's value follows from the levels alone.
juce::AudioBuffer<float> constantBlock (const std::vector<float>& channels, int numSamples)
{
    juce::AudioBuffer<float> block (static_cast<int> (channels.size()), numSamples);
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), channels[(size_t)ch], numSamples);
    return block;
}
} // namespace

TEST (WaveformFeed, ShowsTheHalvedSumLiftedBySignedSquareRoot)
{
    struct Case
    {
        std::vector<float> channels;
        float shown;
    };
    // Each case fills exactly one point at 48 kHz. Worked: { -0.25, -0.25 } sums to -0.5, halves
    // to -0.25, and the signed square root gives -0.5. { 0.5, 0.5, 1.0 } sums to 2, halves to 1,
    // root 1. The single channel 0.125 halves to 0.0625, root 0.25.
    const Case cases[] = {
        { { 0.5f, -0.5f }, 0.0f },
        { { -0.25f, -0.25f }, -0.5f },
        { { 0.0625f, 0.0625f }, 0.25f },
        { { 0.125f }, 0.25f },                                       // one channel: half its level
        { { 0.5f, 0.5f, 1.0f }, 1.0f },                              // every channel counts
        { { std::numeric_limits<float>::quiet_NaN(), 0.0f }, 0.0f }, // no number shows as silence
    };

    for (const auto& c : cases)
    {
        WaveformFeed feed;
        feed.prepare (48000.0);
        feed.push (constantBlock (c.channels, WaveformFeed::samplesPerPoint (48000.0)));

        const auto points = drained (feed);
        ASSERT_EQ (points.size(), 1u);
        EXPECT_FLOAT_EQ (points[0].low, c.shown);
        EXPECT_FLOAT_EQ (points[0].high, c.shown);
    }
}

TEST (WaveformFeed, PointsSpanBlockBoundariesAndKeepTheirExtremes)
{
    WaveformFeed feed;
    feed.prepare (125.0); // 4 samples a point
    feed.push (constantBlock ({ 0.5f, 0.5f }, 3));
    feed.push (constantBlock ({ -0.25f, -0.25f }, 3));

    // The first point takes three samples of 0.5 + 0.5 (halved 0.5, root √0.5) and one of -0.25 +
    // -0.25 (-0.5), so its low and high come from different blocks. The other two samples wait for
    // the next push.
    auto points = drained (feed);
    ASSERT_EQ (points.size(), 1u);
    EXPECT_FLOAT_EQ (points[0].low, -0.5f);
    EXPECT_FLOAT_EQ (points[0].high, std::sqrt (0.5f));

    // Two silent samples complete the second point with the two waiting -0.5 samples, giving low
    // -0.5 and high 0.
    feed.push (constantBlock ({ 0.0f, 0.0f }, 2));
    points = drained (feed);
    ASSERT_EQ (points.size(), 1u);
    EXPECT_FLOAT_EQ (points[0].low, -0.5f);
    EXPECT_FLOAT_EQ (points[0].high, 0.0f);
}

TEST (WaveformFeed, FullRingDropsNewPointsAndKeepsTheOldOnes)
{
    WaveformFeed feed;
    feed.prepare (25.0); // one sample a point
    // Exactly capacity − 1 points fill the ring, so every point from the second push finds it
    // full.
    feed.push (constantBlock ({ 0.5f, 0.5f }, WaveformFeed::capacity - 1));
    feed.push (constantBlock ({ -0.5f, -0.5f }, 100));

    const auto points = drained (feed);
    // The last point drained is still √0.5 from the first push, so the -0.5 points were dropped
    // rather than overwriting older ones.
    ASSERT_EQ (points.size(), static_cast<size_t> (WaveformFeed::capacity - 1));
    EXPECT_FLOAT_EQ (points.back().low, std::sqrt (0.5f));
}

namespace
{
// An engine driven the way the processor drives its own: every parameter's default delivered,
// then prepared at the rate.
void prepareReference (dsp::Engine& engine, DravlenProcessor& processor, double sampleRate, int blockSize)
{
    // Table position is used as the engine's parameter index, so the table order must match the
    // numbering applyParameterToEngine expects.
    const auto& table = processor.getParameterTable();
    for (size_t index = 0; index < table.size(); ++index)
        applyParameterToEngine (engine, static_cast<int> (index), table[index].defaultValue);
    // Defaults go in before prepare, so both engines start from identical settings.
    engine.prepare (sampleRate, blockSize);
}

// Runs the reference engine over the same stereo block and checks the processor wrote the same floats.
void expectSameAsReference (dsp::Engine& reference, const juce::AudioBuffer<float>& input,
                            const juce::AudioBuffer<float>& output)
{
    // The reference processes a copy in place. Being stateful, it must see the same blocks as the
    // processor, in the same order, one call per block.
    auto expected = input;
    reference.process (expected.getWritePointer (0), expected.getWritePointer (1), expected.getNumSamples());

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        // Exact float equality, not a tolerance, so any extra arithmetic on the processor's path
        // fails here. A fatal failure inside this helper returns only from the helper.
        ASSERT_EQ (output.getSample (0, i), expected.getSample (0, i)) << "sample " << i;
        ASSERT_EQ (output.getSample (1, i), expected.getSample (1, i)) << "sample " << i;
    }
}

juce::AudioBuffer<float> noiseBlock (int numChannels, int numSamples, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> block (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    return block;
}
} // namespace

struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input, output;
    bool supported;
};

class ProcessorLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// A host offers the plug-in only where it is processed: mono and stereo, the same on both sides.
TEST_P (ProcessorLayout, IsAcceptedOnlyWhereEveryChannelIsProcessed)
{
    const auto& layoutCase = GetParam();
    DravlenProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    if (! layoutCase.input.isDisabled())
        layout.inputBuses.add (layoutCase.input);
    layout.outputBuses.add (layoutCase.output);

    ASSERT_EQ (processor.checkBusesLayoutSupported (layout), layoutCase.supported);
    if (! layoutCase.supported)
    {
        EXPECT_FALSE (processor.setBusesLayout (layout));
        return;
    }

    ASSERT_TRUE (processor.setBusesLayout (layout));
    const auto numChannels = layoutCase.input.size();
    processor.prepareToPlay (44100.0, 256);
    dsp::Engine reference;
    prepareReference (reference, processor, 44100.0, 256);
    juce::MidiBuffer midi;

    // Blocks 1, 4 and 7 are silent, so the state carried across silence is compared too.
    for (int blockIndex = 0; blockIndex < 8; ++blockIndex)
    {
        auto block = noiseBlock (numChannels, 256, blockIndex);
        if (blockIndex % 3 == 1)
            block.clear(); // silence still advances the engine
        // For stereo the engine's right side writes into its own copy, which is why channel 1 is
        // compared against right. For mono, right is a scratch copy whose output is never
        // compared.
        auto expected = block;
        // Mono runs as dual mono: both engine sides see the one channel.
        auto right = numChannels == 2 ? juce::AudioBuffer<float> (expected) : expected;
        reference.process (expected.getWritePointer (0), right.getWritePointer (numChannels - 1),
                           block.getNumSamples());

        processor.processBlock (block, midi);

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            ASSERT_EQ (block.getSample (0, i), expected.getSample (0, i)) << "block " << blockIndex << " sample " << i;
            if (numChannels == 2)
            {
                ASSERT_EQ (block.getSample (1, i), right.getSample (1, i)) << "block " << blockIndex << " sample " << i;
            }
        }
    }
}

// Only mono to mono and stereo to stereo are expected to pass. Mismatched sides, surround and an
// output with no input are all refused.
INSTANTIATE_TEST_SUITE_P (
    HostLayouts, ProcessorLayout,
    ::testing::Values (
        LayoutCase{ "Mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        LayoutCase{ "Stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        LayoutCase{ "MonoToStereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
        LayoutCase{ "StereoToMono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        LayoutCase{ "Surround51", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(),
                    false },
        LayoutCase{ "Surround71", juce::AudioChannelSet::create7point1(), juce::AudioChannelSet::create7point1(),
                    false },
        LayoutCase{ "NoInput", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false }),
    CaseName{});

TEST (Processor, StereoBlocksRunThroughTheEngineAsTheHostGivesThem)
{
    DravlenProcessor processor;
    processor.prepareToPlay (48000.0, 300);
    dsp::Engine reference;
    prepareReference (reference, processor, 48000.0, 300);
    juce::MidiBuffer midi;

    for (int blockIndex = 0; blockIndex < 6; ++blockIndex)
    {
        auto block = noiseBlock (2, 300, 10 + blockIndex);
        const auto input = block;
        processor.processBlock (block, midi);

        expectSameAsReference (reference, input, block);
    }
}

TEST (Processor, ParameterChangesReachTheEngineAtTheNextBlock)
{
    DravlenProcessor processor;
    processor.prepareToPlay (44100.0, 128);
    dsp::Engine reference;
    prepareReference (reference, processor, 44100.0, 128);
    juce::MidiBuffer midi;

    // The reference is given the same two changes before its block. Matching output therefore
    // shows the processor passes changes on before processing the next block, not after it.
    processor.getParameterManager().setRawValue ("gainId", -12.0f);
    processor.getParameterManager().setRawValue ("multibandPowerId", 0.0f);
    applyParameterToEngine (reference, static_cast<int> (ParameterIndex::gain), -12.0);
    applyParameterToEngine (reference, static_cast<int> (ParameterIndex::multibandPower), 0.0);

    auto block = noiseBlock (2, 128, 99);
    const auto input = block;
    processor.processBlock (block, midi);

    expectSameAsReference (reference, input, block);
}

TEST (Processor, BlockWithoutChannelsIsHarmless)
{
    DravlenProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> empty (0, 64);
    juce::MidiBuffer midi;
    // Passes as long as processBlock returns; nothing is checked in a buffer with zero channels.
    processor.processBlock (empty, midi);
    SUCCEED();
}

// A host's reset (and an offline render's start) begins at the settings, without the fade-in a new
// instance makes: with the power off the very first sample passes unchanged.
TEST (Processor, ResetStartsAtTheCurrentSettings)
{
    DravlenProcessor processor;
    processor.getParameterManager().setRawValue (ParameterIds::power, 0.0f);
    processor.prepareToPlay (44100.0, 64);
    // Without this call a new instance's fade-in would shape the first samples, so the exact
    // comparison below depends on it.
    processor.reset();

    auto block = noiseBlock (2, 64, 5);
    const auto input = block;
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
