#include "core/DravlenProcessor.h"
#include "core/EngineParameterMapping.h"
#include "core/ParameterTable.h"

#include <gtest/gtest.h>

TEST (Processor, AnswersTheHostsQuestions)
{
    DravlenProcessor processor;
    EXPECT_EQ (processor.getName(), "Dravlen 2 Lite");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_FALSE (processor.hasEditor()); // the plug-in's entry point gives it one
    EXPECT_EQ (processor.createEditor(), nullptr);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "anything");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
}

TEST (Processor, BusesDefaultToStereoAndAcceptMonoAndStereo)
{
    DravlenProcessor processor;
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);

    for (const auto& set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        EXPECT_TRUE (processor.checkBusesLayoutSupported (layout)) << set.getDescription();
    }
}

TEST (WaveformFeed, PointsCoverFortyMillisecondsInSinglePrecision)
{
    EXPECT_EQ (WaveformFeed::samplesPerPoint (44100.0), 1763);
    EXPECT_EQ (WaveformFeed::samplesPerPoint (48000.0), 1919);
    EXPECT_EQ (WaveformFeed::samplesPerPoint (1.0), 1);
}

namespace
{
std::vector<WaveformFeed::Point> drained (WaveformFeed& feed)
{
    std::vector<WaveformFeed::Point> points;
    feed.drain ([&] (WaveformFeed::Point point) { points.push_back (point); });
    return points;
}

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

    auto points = drained (feed);
    ASSERT_EQ (points.size(), 1u);
    EXPECT_FLOAT_EQ (points[0].low, -0.5f);
    EXPECT_FLOAT_EQ (points[0].high, std::sqrt (0.5f));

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
    feed.push (constantBlock ({ 0.5f, 0.5f }, WaveformFeed::capacity - 1));
    feed.push (constantBlock ({ -0.5f, -0.5f }, 100));

    const auto points = drained (feed);
    ASSERT_EQ (points.size(), static_cast<size_t> (WaveformFeed::capacity - 1));
    EXPECT_FLOAT_EQ (points.back().low, std::sqrt (0.5f));
}

namespace
{
// An engine driven the way the processor drives its own: every parameter's default delivered,
// then prepared at the rate.
void prepareReference (dsp::Engine& engine, DravlenProcessor& processor, double sampleRate, int blockSize)
{
    const auto& table = processor.getParameterTable();
    for (size_t index = 0; index < table.size(); ++index)
        applyParameterToEngine (engine, static_cast<int> (index), table[index].defaultValue);
    engine.prepare (sampleRate, blockSize);
}

// Runs the reference engine over the same stereo block and checks the processor wrote the same floats.
void expectSameAsReference (dsp::Engine& reference, const juce::AudioBuffer<float>& input,
                            const juce::AudioBuffer<float>& output)
{
    auto expected = input;
    reference.process (expected.getWritePointer (0), expected.getWritePointer (1), expected.getNumSamples());

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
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

class ProcessorChannels : public ::testing::TestWithParam<int>
{
};

TEST_P (ProcessorChannels, ChannelZeroRunsAsDualMonoAndOthersPassUntouched)
{
    const auto numChannels = GetParam();
    DravlenProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    dsp::Engine reference;
    prepareReference (reference, processor, 44100.0, 256);
    juce::MidiBuffer midi;

    for (int blockIndex = 0; blockIndex < 8; ++blockIndex)
    {
        auto block = noiseBlock (numChannels, 256, blockIndex);
        if (blockIndex % 3 == 1)
            block.clear(); // silence still advances the engine
        const auto input = block;

        processor.processBlock (block, midi);

        auto left = input, right = input;
        reference.process (left.getWritePointer (0), right.getWritePointer (0), input.getNumSamples());

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            ASSERT_EQ (block.getSample (0, i), left.getSample (0, i)) << "block " << blockIndex << " sample " << i;
            ASSERT_EQ (left.getSample (0, i), right.getSample (0, i)) << "dual mono sample " << i;
        }

        for (int ch = 1; ch < numChannels; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, i));
    }
}

INSTANTIATE_TEST_SUITE_P (MonoAndMultichannel, ProcessorChannels, ::testing::Values (1, 3, 4));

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
    processor.reset();

    auto block = noiseBlock (2, 64, 5);
    const auto input = block;
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
