/*
 * Tests that PortFollower passes values a host writes into the ports on to the processor's
 * parameters as automation. It leaves alone values set elsewhere, honours a restore and ignores
 * NaN. A last test checks that BypassFade glides from the processed signal to the dry input
 * without a jump.
 */
#include "lv2/PortFollower.h"
#include "core/DravlenProcessor.h"
#include "lv2/BypassFade.h"

#include <gtest/gtest.h>

// The plug-in's own side of the ports: values a host writes, and the host's bypass.
namespace
{
// Fills the array in parameter-table order, so entry i belongs to port i.
PortFollower::Parameters parametersOf (DravlenProcessor& processor)
{
    PortFollower::Parameters parameters{};
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i] = processor.getParameterManager().parameters.getParameter (processor.getParameterTable()[i].id);
    return parameters;
}

struct GestureCount : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override { ++gestures; }
    int changes = 0, gestures = 0;
};

// The tests assume port 7 is the parameter that gain() reads through "gainId".
constexpr size_t gainPort = 7;

class Ports : public ::testing::Test
{
protected:
    Ports()
    {
        for (size_t i = 0; i < ports.size(); ++i)
        {
            ports[i] = processor.getParameterManager().getRawDefaultValue (processor.getParameterTable()[i].id);
            follower.connect (static_cast<std::uint32_t> (i), &ports[i]);
        }
        // This first follow takes the default port values as the baseline that later moves are
        // measured against.
        follower.follow();
        parametersOf (processor)[gainPort]->addListener (&count);
    }
    // Runs before the members are destroyed, so the processor still exists when the listener is
    // removed.
    ~Ports() override { parametersOf (processor)[gainPort]->removeListener (&count); }

    float gain() { return processor.getParameterManager().getRawValue ("gainId"); }

    DravlenProcessor processor;
    std::array<float, PortLayout::parameterCount> ports{};
    // Must be declared after processor, because members are built in declaration order and
    // parametersOf needs a built processor.
    PortFollower follower{ parametersOf (processor) };
    GestureCount count;
};
} // namespace

TEST_F (Ports, AMovedPortSetsItsParameterAsAutomation)
{
    ports[gainPort] = -6.0f;
    follower.follow();
    EXPECT_FLOAT_EQ (gain(), -6.0f);
    // One value change, no gesture and nothing to undo: the port acts as automation, not as a user
    // edit.
    EXPECT_EQ (count.changes, 1);
    EXPECT_EQ (count.gestures, 0);
    EXPECT_FALSE (processor.getHistory().canUndo());

    // The parameter snaps and clamps as for any host value.
    ports[gainPort] = 100.0f;
    follower.follow();
    // 100 is clamped to 48, the top of the gain range.
    EXPECT_FLOAT_EQ (gain(), 48.0f);
}

TEST_F (Ports, AValueSetElsewhereHoldsUntilThePortMoves)
{
    processor.getParameterManager().setRawValue ("gainId", 3.0f);
    // The port still holds its default and has not moved, so follow leaves 3.0 in place.
    follower.follow();
    EXPECT_FLOAT_EQ (gain(), 3.0f);

    ports[gainPort] = -1.0f;
    follower.follow();
    EXPECT_FLOAT_EQ (gain(), -1.0f);
}

TEST_F (Ports, ARestoreKeepsItsValuesOverPortsThatDidNotMove)
{
    ports[gainPort] = 5.0f; // written by the host while restoring, before the plug-in's restore
    processor.getParameterManager().setRawValue ("gainId", -12.0f);
    // Takes the port's current 5.0 as its baseline, so the unmoved port does not override the
    // restored -12.
    follower.adoptPortValues();
    follower.follow();
    EXPECT_FLOAT_EQ (gain(), -12.0f);

    ports[gainPort] = 6.0f;
    follower.follow();
    EXPECT_FLOAT_EQ (gain(), 6.0f);
}

TEST_F (Ports, APortHoldingNoNumberIsIgnored)
{
    ports[gainPort] = std::numeric_limits<float>::quiet_NaN();
    follower.follow();
    // The NaN is skipped, so gain stays at its default of 0 and no change is reported.
    EXPECT_FLOAT_EQ (gain(), 0.0f);
    EXPECT_EQ (count.changes, 0);
}

TEST (Bypass, GlidesToTheInputWithoutAStepAndPassesItExactly)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    BypassFade fade;
    fade.prepare (rate, block);
    EXPECT_FALSE (fade.isFading());

    fade.setEnabled (false);
    std::vector<float> output;
    for (int b = 0; b < 8; ++b)
    {
        std::vector<float> left (block, 0.25f), right (block, -0.25f);
        ASSERT_TRUE (fade.isFading());
        // Keeps the dry input of 0.25 before the block is overwritten with the processed 1.0.
        fade.keepInput (left.data(), right.data(), block);
        std::fill (left.begin(), left.end(), 1.0f); // the processed signal
        std::fill (right.begin(), right.end(), 1.0f);
        fade.mix (left.data(), right.data(), block);
        output.insert (output.end(), left.begin(), left.end());
    }

    // 0.02 s at 48000 Hz is 960 frames; the 8 blocks give 2048 frames.
    const auto fadeFrames = static_cast<size_t> (0.02 * rate);
    float largestStep = 0.0f;
    for (size_t i = 1; i < output.size(); ++i)
        largestStep = std::max (largestStep, std::abs (output[i] - output[i - 1]));
    // The output moves 0.75, from 1.0 to 0.25, over 960 frames, so no step may exceed 0.75/960 ≈
    // 0.00078, with 1% slack.
    EXPECT_LE (largestStep, 0.75f / static_cast<float> (fadeFrames) * 1.01f);
    for (size_t i = fadeFrames; i < output.size(); ++i)
        ASSERT_EQ (output[i], 0.25f) << "frame " << i;
}
