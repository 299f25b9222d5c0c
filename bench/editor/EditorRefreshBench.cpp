#include "RepaintRecorder.h"
#include "core/DravlenProcessor.h"
#include "core/ParameterTable.h"
#include "editor/DravlenEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// The editor as a host shows it, with a preset folder that holds nothing and settings of its own.
// Like a window, it paints after each tick only the areas the tick asked to repaint.
struct OpenEditor
{
    explicit OpenEditor (float windowScale = 1.0f)
        : scale (windowScale)
        , canvas (juce::Image::RGB, juce::roundToInt (DravlenEditor::editorWidth * windowScale),
                  juce::roundToInt (DravlenEditor::editorHeight * windowScale), true, juce::SoftwareImageType())
    {
        EditorServices services;
        services.presetFolder = folder.getFullPathName().toStdString();
        ZoomServices zoomServices;
        zoomServices.settingsFile = folder.getChildFile ("Dravlen2Lite.settings");
        editor = std::make_unique<DravlenEditor> (processor, std::move (services), std::move (zoomServices));
        editor->setVisible (true);
        recorder = &RepaintRecorder::attachTo (*editor);
        paintWholeWindow();
    }

    ~OpenEditor()
    {
        editor.reset();
        folder.deleteRecursively();
    }

    void paintWindow() { recorder->paintDirty (canvas, scale); }

    void paintWholeWindow()
    {
        recorder->take();
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, false);
    }

    const juce::File folder{ juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getNonexistentChildFile ("dravlen-editor-bench", {}, false) };
    DravlenProcessor processor;
    std::unique_ptr<DravlenEditor> editor;
    RepaintRecorder* recorder = nullptr;
    // Physical pixels per pixel of the editor: zoom times the display's scale.
    const float scale;
    // An opaque window's pixels, as the X11 window holds them.
    juce::Image canvas;
};

// Nothing changes between ticks: the cost of an idle, open window, with what the tick asked to
// repaint painted, and for comparison with the whole window painted whatever changed.
void idleRefreshTick (benchmark::State& state, bool wholeWindow)
{
    OpenEditor open;

    for (auto _ : state)
    {
        open.editor->refresh();

        if (wholeWindow)
            open.paintWholeWindow();
        else
            open.paintWindow();

        benchmark::DoNotOptimize (open.canvas.getPixelAt (300, 200));
    }
}
BENCHMARK_CAPTURE (idleRefreshTick, repaintedOnly, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (idleRefreshTick, wholeWindow, true)->Unit (benchmark::kMicrosecond);

// A host automates the gain and flips a section on and off: every tick has something new to show.
void automatedRefreshTick (benchmark::State& state)
{
    OpenEditor open;
    auto& manager = open.processor.getParameterManager();
    int tick = 0;

    for (auto _ : state)
    {
        manager.setRawValue (ParameterIds::gain, static_cast<float> (tick % 96 - 48));
        manager.setRawValue (ParameterIds::multibandPower, static_cast<float> (tick % 2));
        open.editor->refresh();
        open.paintWindow();
        benchmark::DoNotOptimize (open.canvas.getPixelAt (300, 200));
        ++tick;
    }
}
BENCHMARK (automatedRefreshTick)->Unit (benchmark::kMicrosecond);

// Audio playing: between two ticks the processor renders a point's worth of a tone whose level
// moves, so every tick brings new waveform points and a new meter reading. Only the tick and the
// paint are timed. The argument is the window's scale in percent.
void audioRefreshTick (benchmark::State& state)
{
    OpenEditor open (static_cast<float> (state.range (0)) / 100.0f);
    constexpr double sampleRate = 44100.0;
    const auto blockSize = WaveformFeed::samplesPerPoint (sampleRate);
    open.processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int tick = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto level = 0.2f + 0.7f * static_cast<float> (tick % 10) / 10.0f;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (channel, i, level * std::sin (0.05f * static_cast<float> (i + tick * blockSize)));

        open.processor.processBlock (block, midi);
        ++tick;
        state.ResumeTiming();

        open.editor->refresh();
        open.paintWindow();
        benchmark::DoNotOptimize (open.canvas.getPixelAt (300, 200));
    }
}
BENCHMARK (audioRefreshTick)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
} // namespace

// The editor's components and timers need JUCE running, with this thread as the message thread.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
