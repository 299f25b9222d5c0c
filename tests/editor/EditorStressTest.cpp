/*
 * Runs the plug-in as a host would: audio blocks are processed on a second thread while the test
 * thread builds and destroys the editor ten times. Each editor must come up 625 pixels wide, and
 * every processed block must stay finite throughout.
 */
#include "core/DravlenProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The plug-in as a host creates it, through its entry point.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

TEST (EditorStress, OpensAndClosesWhileAudioRuns)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_TRUE (processor->hasEditor());
    // The audio thread fills exactly 2 channels of 256 samples, so the processor is prepared for
    // the same block size.
    processor->prepareToPlay (48000.0, 256);
    std::atomic<bool> stop{ false };
    std::atomic<bool> sane{ true };

    std::thread audio (
        [&]
        {
            // A fixed seed, so a failing run sees the same noise, uniform in [-1, 1), again.
            juce::Random random (11);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
                processor->processBlock (buffer, midi);
                // One NaN or infinity in a channel makes its magnitude non-finite, and that clears
                // the shared flag for good.
                for (int ch = 0; ch < 2; ++ch)
                    if (! std::isfinite (buffer.getMagnitude (ch, 0, 256)))
                        sane.store (false);
            }
        });

    for (int i = 0; i < 10; ++i)
    {
        // Each pass owns its editor, which is destroyed at the end of the pass, so creation and
        // destruction both overlap audio processing.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (snapshot.getWidth(), 625);
    }

    // The audio thread is stopped and joined before the flag is read, so every block it processed
    // has been checked.
    stop.store (true);
    audio.join();
    EXPECT_TRUE (sane.load());
}
