#pragma once

#include "core/FactoryPrograms.h"
#include "core/ParameterHistory.h"
#include "core/ParameterManager.h"
#include "core/StepHandBack.h"
#include "core/WaveformFeed.h"
#include "engine/Engine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The plug-in as the host sees it: eight parameters, the sound engine, the saved state, and the
// waveform and meter readings an editor may show. It knows no editor of its own: whoever builds
// it for a host hands it the function that creates one.
class DravlenProcessor : public juce::AudioProcessor
{
public:
    using EditorFactory = std::function<juce::AudioProcessorEditor*(DravlenProcessor&)>;

    // Without a factory the processor has no editor, as in the renderer and the tests. The factory
    // presets, when given, are the host's program list.
    explicit DravlenProcessor (EditorFactory createEditorFor = {},
                               std::vector<FactoryPrograms::Program> factoryPresets = {});
    ~DravlenProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    ParameterManager& getParameterManager() noexcept { return parameterManager; }
    // The user's undo history; it outlives any editor and is not part of the saved state.
    ParameterHistory& getHistory() noexcept { return history; }
    // The preset the editor named last, so a window opened again names it too. Message thread
    // only; not part of the saved state.
    std::string& getNamedPreset() noexcept { return namedPreset; }
    const std::vector<ParameterManager::ParamData>& getParameterTable() const noexcept { return parameterTable; }
    // The presets of the host's program list; fixed at construction.
    const std::vector<FactoryPrograms::Program>& getFactoryPresets() const noexcept { return programs.all(); }
    const dsp::PeakMeterDataSource& getMeterSource() const noexcept { return engine; }
    // Read only on the audio thread, or once it has stopped.
    dsp::Engine::Targets getEngineTargets() const noexcept { return engine.getTargets(); }

    // The editor drains these on its timer.
    WaveformFeed& getInputWaveform() noexcept { return inputWaveform; }
    WaveformFeed& getOutputWaveform() noexcept { return outputWaveform; }

private:
    void deliverParameterChanges() noexcept;
    void restore (juce::ValueTree newState);

    const std::vector<ParameterManager::ParamData> parameterTable;
    ParameterManager parameterManager;
    dsp::Engine engine;
    WaveformFeed inputWaveform, outputWaveform;
    EditorFactory editorFactory;
    ParameterHistory history;
    std::string namedPreset;
    FactoryPrograms programs;
    // Only where JUCE's wrapper passes the plug-in's edits on to a host that keeps the values it set.
    std::optional<StepHandBack> stepHandBack;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DravlenProcessor)
};
