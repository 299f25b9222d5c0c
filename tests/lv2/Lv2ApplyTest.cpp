/*
 * Writes a test signal, runs lilv's lv2apply and the renderer on it with transientsId 75 and
 * gainId -6, and requires their outputs to have the same length and match within one float step
 * after the first second.
 */
#include "JuceScratchFolder.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <cstdlib>

// lilv's lv2apply drives the plug-in by port symbol, one frame per call, and must give what the
// renderer gives with the same settings.
TEST (Lv2Apply, RendersWhatTheRendererRenders)
{
    JuceScratchFolder scratch;
    const auto input = scratch / "input.wav";
    const auto applied = scratch / "lv2apply.wav";
    const auto rendered = scratch / "render.wav";
    TestAudio::writeSignal (input, 3);

    // Skipped before any tool runs when the build defines no lv2apply path.
    if (juce::String (DRAVLEN_LV2APPLY).isEmpty())
        GTEST_SKIP() << "no lv2apply built for the target of this cross build";

    ::setenv ("LV2_PATH", juce::File (DRAVLEN_LV2_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);
    // Each tool must finish with an empty result from runTarget before the outputs are read.
    ASSERT_EQ (TestAudio::runTarget ({ DRAVLEN_LV2APPLY, "-i", input.getFullPathName(), "-o", applied.getFullPathName(),
                                       "-c", "transientsId", "75", "-c", "gainId", "-6", DRAVLEN_LV2_URI }),
               "");
    ASSERT_EQ (TestAudio::runTarget ({ DRAVLEN_RENDERER, "--quiet", "--float", "--set", "transientsId=75", "--set",
                                       "gainId=-6", input.getFullPathName(), rendered.getFullPathName() }),
               "");

    const auto fromLv2 = TestAudio::read (applied);
    const auto fromRenderer = TestAudio::read (rendered);
    ASSERT_EQ (fromLv2.getNumSamples(), fromRenderer.getNumSamples());
    // Starts comparing at sampleRate samples, so the first second is left out.
    const auto distance =
        TestAudio::largestDistance (fromLv2, 0, fromRenderer, static_cast<int> (TestAudio::sampleRate));
    EXPECT_GE (distance, 0);
    EXPECT_LE (distance, 1) << "largest distance after the first second, in float steps";
}
