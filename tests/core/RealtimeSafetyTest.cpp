#include "RealtimeWatch.h"
#include "core/DravlenProcessor.h"
#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace
{
constexpr int maxBlockSize = 512;

void fillWithNoise (juce::AudioBuffer<float>& buffer, std::mt19937& random)
{
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, sample (random));
}
} // namespace

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorWaits)
{
    DravlenProcessor processor;
    processor.prepareToPlay (44100.0, maxBlockSize);

    auto& manager = processor.getParameterManager();
    const auto& table = processor.getParameterTable();

    std::mt19937 random (1234);
    std::uniform_int_distribution<int> blockLength (1, maxBlockSize);
    std::uniform_int_distribution<size_t> whichParameter (0, table.size() - 1);
    std::uniform_real_distribution<float> proportion (0.0f, 1.0f);

    juce::AudioBuffer<float> storage (2, maxBlockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 400; ++block)
    {
        // Parameter changes arrive between blocks, as from the editor or the host.
        for (int change = 0; change < block % 3; ++change)
        {
            const auto& data = table[whichParameter (random)];
            manager.setRawValue (data.id, data.range.convertFrom0to1 (proportion (random)));
        }

        juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), 2, blockLength (random));
        fillWithNoise (buffer, random);

        const RealtimeWatch watch;
        processor.processBlock (buffer, midi);

        ASSERT_EQ (watch.allocations(), 0u) << "block " << block;
        ASSERT_EQ (watch.deallocations(), 0u) << "block " << block;
        ASSERT_EQ (watch.blockingLocks(), 0u) << "block " << block;
        ASSERT_EQ (watch.systemCalls(), 0u) << "block " << block;
    }
}

// Hosts such as VST3 ones send automation on their audio thread, between blocks and from inside
// their own process call, while the editor and preset loads change other parameters on other
// threads. Recording those changes must never make the audio thread wait or allocate. (The
// framework's parameter takes its own listener lock while it notifies; it is only ever held by a
// thread changing that same parameter, so here the other threads move other parameters.)
TEST (RealtimeSafety, ChangesMadeOnTheAudioThreadNeverWaitForOtherWriters)
{
    if (! RealtimeWatch::isActive())
        GTEST_SKIP() << "a sanitizer owns the lock functions; the plain build counts them";

    DravlenProcessor processor;
    processor.prepareToPlay (44100.0, maxBlockSize);
    const auto& parameters = processor.getParameters();
    auto* automatedByHost = parameters[static_cast<int> (ParameterIndex::gain)];
    auto* automatedToo = parameters[static_cast<int> (ParameterIndex::transients)];

    std::atomic<bool> running{ true };
    std::vector<std::thread> writers;
    for (const auto index : { ParameterIndex::multiband, ParameterIndex::parallel })
        writers.emplace_back (
            [&, index]
            {
                for (int i = 0; running.load (std::memory_order_relaxed); ++i)
                    parameters[static_cast<int> (index)]->setValueNotifyingHost ((i % 5) * 0.25f);
            });

    juce::AudioBuffer<float> storage (2, maxBlockSize);
    juce::MidiBuffer midi;
    std::mt19937 random (77);
    std::uniform_real_distribution<float> proportion (0.0f, 1.0f);
    std::size_t waits = 0, allocations = 0, locksInsideProcessBlock = 0;

    for (int block = 0; block < 3000; ++block)
    {
        juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), 2, 64);
        fillWithNoise (buffer, random);

        const RealtimeWatch hostCallback;
        automatedByHost->setValueNotifyingHost (proportion (random)); // between blocks
        {
            const RealtimeWatch insideProcessBlock;
            processor.processBlock (buffer, midi);
            locksInsideProcessBlock += insideProcessBlock.blockingLocks() + insideProcessBlock.allocations()
                                       + insideProcessBlock.deallocations() + insideProcessBlock.systemCalls();
        }
        automatedToo->setValueNotifyingHost (proportion (random)); // during the host's own process call
        waits += hostCallback.waits();
        allocations += hostCallback.allocations() + hostCallback.deallocations();
    }

    running = false;
    for (auto& writer : writers)
        writer.join();

    EXPECT_EQ (waits, 0u);
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locksInsideProcessBlock, 0u);

    // And the last values the audio thread set are what the engine works with after one more block.
    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    processor.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (static_cast<float> (processor.getEngineTargets().gain),
                     juce::Decibels::decibelsToGain (processor.getParameterManager().getRawValue (ParameterIds::gain)));
}
