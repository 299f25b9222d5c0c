/*
 * Drives DravlenProcessor through host-like abuse and checks every output block with expectSane.
 * StressSource produces one of four input kinds, and its frame counter carries on from one fill to
 * the next. automateRandomParameter moves one random parameter before each block. The
 * parameterised test runs every input at 25 pairs of sample rate and block size. The other two
 * tests vary the block length, re-prepare and restore state mid-run, and create and destroy fifty
 * instances one after another.
 */
#include "core/DravlenProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

// Works the processor the way a strict plug-in validator does: many rates and block sizes,
// re-preparing mid-stream, automation every block, state saved and restored while running, and
// hostile input. The output must stay finite and within a sane bound throughout.

namespace
{
// Full-scale input, +48 dB of output gain and the section makeups stay well below this.
constexpr float saneBound = 4096.0f;

enum class Input
{
    silence,
    noise,
    dc,
    nanBursts
};

class StressSource
{
public:
    StressSource (Input kindIn, unsigned seed)
        : kind (kindIn)
        , random (seed)
    {
    }

    // Fills frame by frame and calls next once per channel, so noise differs between channels
    // while position, counted per frame, is shared by both. Because position carries over between
    // calls, bursts fall at fixed points of the whole stream rather than of each block.
    void fill (juce::AudioBuffer<float>& buffer)
    {
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, i, next (sample));
    }

private:
    // Draws from the generator only for noise and for frames outside a burst, so the random
    // sequence differs between kinds even with the same seed.
    float next (std::uniform_real_distribution<float>& sample)
    {
        switch (kind)
        {
        case Input::silence:
            return 0.0f;
        case Input::noise:
            return sample (random);
        case Input::dc:
            return 0.9f;
        case Input::nanBursts:
            // Bursts cover the first 40 frames of every 4000. Inside a burst, frames divisible by
            // 3 get NaN and the rest get positive infinity, so frame 0 is NaN, frames 1 and 2 are
            // infinity and frame 3 is NaN again.
            if (position % 4000 < 40)
                return position % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                         : std::numeric_limits<float>::infinity();
            return sample (random);
        }
        return 0.0f;
    }

    Input kind;
    std::mt19937 random;
    // Counts frames, not samples, across every fill of this source.
    long position = 0;
};

void expectSane (const juce::AudioBuffer<float>& buffer, const std::string& where)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (ch, i);
            // A sample fails if it is NaN, infinite or at least saneBound in size, and the message
            // names the block, channel and sample.
            ASSERT_TRUE (std::isfinite (x) && std::abs (x) < saneBound)
                << where << " ch " << ch << " sample " << i << ": " << x;
        }
}

void automateRandomParameter (DravlenProcessor& processor, std::mt19937& random)
{
    const auto& parameters = processor.getParameters();
    // The processor must have at least one parameter; the distribution picks an index from 0 to
    // size - 1 inclusive.
    std::uniform_int_distribution<int> which (0, parameters.size() - 1);
    std::uniform_real_distribution<float> proportion (0.0f, 1.0f);
    // Sets a normalised value in [0, 1) through the host notification path, as automation would.
    parameters[which (random)]->setValueNotifyingHost (proportion (random));
}

class HostStress : public ::testing::TestWithParam<std::tuple<double, int>>
{
};
} // namespace

TEST_P (HostStress, EveryInputStaysFiniteAndBounded)
{
    const auto [sampleRate, blockSize] = GetParam();
    // Covers about a quarter second of audio but never fewer than four blocks: 44100 Hz with 512
    // gives 11025 / 512 = 21 blocks, while 44100 Hz with 4096 gives 2, which is raised to 4.
    const auto blocksPerRun = std::max (4, static_cast<int> (0.25 * sampleRate) / blockSize);

    for (const auto input : { Input::silence, Input::noise, Input::dc, Input::nanBursts })
    {
        // Each input gets a freshly prepared processor, not one carrying state from the previous
        // input.
        DravlenProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        StressSource source (input, 17);
        // Fixed seeds make every run repeatable, and each input sees the same sequence of
        // parameter moves.
        std::mt19937 random (5);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < blocksPerRun; ++block)
        {
            automateRandomParameter (processor, random);
            source.fill (buffer);
            processor.processBlock (buffer, midi);
            expectSane (buffer, "input " + std::to_string ((int)input) + " block " + std::to_string (block));
            // ASSERT_TRUE inside expectSane returns only from that helper, so the test checks for
            // a fatal failure itself and stops at the first bad block.
            if (HasFatalFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, HostStress,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 88200.0, 96000.0, 192000.0),
                                              ::testing::Values (1, 7, 64, 512, 4096)),
                          [] (const auto& instance) {
                              // Produces names such as "44100Hz_512". Casting the rate to int
                              // drops the ".0", so the name holds only letters, digits and
                              // underscores.
                              return std::to_string ((int)std::get<0> (instance.param)) + "Hz_"
                                     + std::to_string (std::get<1> (instance.param));
                          });

TEST (HostStressRun, VaryingBlocksReprepareAndStateRestoreMidStream)
{
    DravlenProcessor processor;
    processor.prepareToPlay (44100.0, 1024);
    StressSource source (Input::noise, 3);
    std::mt19937 random (9);
    // Lengths never exceed the 1024 passed to prepareToPlay.
    std::uniform_int_distribution<int> blockLength (1, 1024);
    juce::AudioBuffer<float> storage (2, 1024);
    juce::MidiBuffer midi;
    juce::MemoryBlock state;

    for (int block = 0; block < 600; ++block)
    {
        if (block == 200)
            processor.prepareToPlay (96000.0, 1024); // the host changes the rate mid-stream
        // Returns to the first rate for the last third of the run.
        if (block == 400)
            processor.prepareToPlay (44100.0, 1024);
        // Saves at blocks 10, 60, 110 and so on, then restores 25 blocks later at 35, 85 and so
        // on. The automation in between means each restore really changes values.
        if (block % 50 == 10)
            processor.getStateInformation (state);
        if (block % 50 == 35)
            processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

        automateRandomParameter (processor, random);
        // Wraps storage's channel pointers with this block's length, so the same memory is reused
        // and nothing is allocated per block.
        juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), 2, blockLength (random));
        source.fill (buffer);
        processor.processBlock (buffer, midi);
        expectSane (buffer, "block " + std::to_string (block));
        if (HasFatalFailure())
            return;
    }
}

TEST (HostStressRun, FiftyInstancesComeAndGo)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int i = 0; i < 50; ++i)
    {
        // unique_ptr destroys each instance at the end of its iteration, after releaseResources.
        auto processor = std::make_unique<DravlenProcessor>();
        processor->prepareToPlay (48000.0, 256);
        // A temporary source seeded with the loop index overwrites every sample, so the shared
        // buffer carries nothing over from the previous instance.
        StressSource (Input::noise, (unsigned)i).fill (buffer);
        processor->processBlock (buffer, midi);
        expectSane (buffer, "instance " + std::to_string (i));
        processor->releaseResources();
    }
}
