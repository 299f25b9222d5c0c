/*
 * Checks that parameter changes made from several threads at once all reach the engine. An audio
 * thread processes noise blocks while an editor thread sets raw values, and a host thread sets
 * normalised values, restores a saved state and applies preset files from a temporary folder.
 * After the writers finish and audio stops, one more block must leave the engine targets equal to
 * those computed directly from the manager's final raw values.
 */
#include "core/DravlenProcessor.h"
#include "core/EngineParameterMapping.h"
#include "presets/PresetCodec.h"
#include "presets/PresetFiles.h"
#include "presets/PresetLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace
{
// A preset folder of its own for the test, removed afterwards.
struct PresetFolder
{
    PresetFolder()
    {
        folder.createDirectory();
        // In each preset text, the number after the header equals the count of name/value pairs
        // that follow.
        folder.getChildFile ("Loud.zlm2")
            .replaceWithText ("Dravlen2Lite\n8\npowerId\n1\ntransientsId\n1\ntransientsPowerId\n1\n"
                              "multibandId\n0.75\nmultibandPowerId\n1\nparallelId\n1\n"
                              "parallelPowerId\n1\ngainId\n0.6\n");
        folder.getChildFile ("Off.zlm2").replaceWithText ("Dravlen2Lite\n2\npowerId\n0\ngainId\n0.25\n");
    }

    ~PresetFolder() { folder.deleteRecursively(); }

    // createTempFile only picks an unused name; the constructor then creates a directory there.
    const juce::File folder = juce::File::createTempFile ("presets");
};

// As the editor applies a preset file.
void applyPresetFile (ParameterManager& manager, const std::string& path)
{
    const auto text = PresetFiles::read (path);
    const auto values =
        PresetCodec::decode (text.ok() ? text.value() : std::string(), static_cast<size_t> (manager.size()));
    ASSERT_TRUE (values.ok()) << path;
    manager.applySetting (values.value());
}

bool sameTargets (const dsp::Engine::Targets& a, const dsp::Engine::Targets& b)
{
    // Exact float comparison holds because both sides come from the same mapping of the same raw
    // values.
    return a.power == b.power && a.transientsAmount == b.transientsAmount && a.transientsBypass == b.transientsBypass
           && a.multibandAmount == b.multibandAmount && a.multibandBypass == b.multibandBypass
           && a.parallelAmount == b.parallelAmount && a.parallelBypass == b.parallelBypass && a.gain == b.gain;
}
} // namespace

// Editor, host, preset and state-restore threads change parameters while the audio thread runs.
// No change may be lost: one more block after the storm brings every final value to the engine.
TEST (Concurrency, ParameterStormWhileAudioRuns)
{
    DravlenProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto& manager = processor.getParameterManager();
    const auto& table = processor.getParameterTable();

    juce::MemoryBlock savedState;
    // The state is saved with a gain of -9, and the host thread restores it again and again during
    // the storm.
    manager.setRawValue ("gainId", -9.0f);
    processor.getStateInformation (savedState);

    PresetFolder presets;
    const PresetLibrary presetLibrary (presets.folder.getFullPathName().toStdString());
    const auto& presetFiles = presetLibrary.files();

    // About 21 s of audio at 48 kHz, with the writers busy throughout.
    constexpr int stormBlocks = 4000;
    std::atomic<bool> stop{ false };
    std::atomic<int> blocks{ 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            std::mt19937 random (1);
            std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
            while (! stop.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, sample (random));
                processor.processBlock (buffer, midi);
                blocks.fetch_add (1);
            }
        });

    std::thread editor (
        [&]
        {
            std::mt19937 random (2);
            std::uniform_real_distribution<float> proportion (0.0f, 1.0f);
            // Each writer runs at least 3000 iterations and keeps going until the audio thread has
            // done stormBlocks blocks, so writes overlap the whole run.
            for (int i = 0; i < 3000 || blocks.load() < stormBlocks; ++i)
            {
                const auto& data = table[(size_t)i % table.size()];
                manager.setRawValue (data.id, data.range.convertFrom0to1 (proportion (random)));
            }
        });

    std::thread host (
        [&]
        {
            std::mt19937 random (3);
            std::uniform_real_distribution<float> proportion (0.0f, 1.0f);
            const auto& parameters = processor.getParameters();
            for (int i = 0; i < 3000 || blocks.load() < stormBlocks; ++i)
            {
                parameters[i % parameters.size()]->setValueNotifyingHost (proportion (random));

                // Every hundred iterations, a state restore at offset 0 and a preset load at
                // offset 50 alternate, and the presets cycle by i / 100.
                if (i % 100 == 0)
                    processor.setStateInformation (savedState.getData(), (int)savedState.getSize());
                if (i % 100 == 50)
                    applyPresetFile (manager, presetFiles[(size_t)(i / 100) % presetFiles.size()]);
            }
        });

    // The writers are joined before audio stops, so no change can arrive after the final values
    // are read.
    editor.join();
    host.join();
    stop.store (true);
    audio.join();

    // The parameters' final values, as the engine should hold them after one more block.
    dsp::Engine expected;
    for (size_t index = 0; index < table.size(); ++index)
        applyParameterToEngine (expected, static_cast<int> (index), manager.getRawValue (table[index].id));

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    // Changes from the last writes may still be pending, so this block carries them into the
    // engine.
    processor.processBlock (buffer, midi);

    EXPECT_TRUE (sameTargets (processor.getEngineTargets(), expected.getTargets()));
    EXPECT_GE (blocks.load(), stormBlocks);
}
