#pragma once

#include "editor/Background.h"
#include "editor/EditorServices.h"
#include "editor/FramePacer.h"
#include "editor/Knob.h"
#include "editor/PeakMeter.h"
#include "editor/PluginNameButton.h"
#include "editor/PowerSwitch.h"
#include "editor/PresetActions.h"
#include "editor/PresetButton.h"
#include "editor/PresetLabel.h"
#include "editor/TextLink.h"
#include "editor/WaveformView.h"
#include "editor/ZoomSetting.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>

class DravlenProcessor;

// The plug-in window: a fixed 625 x 395 panel of custom-drawn components, kept in step with the
// processor by a refresh that dims the controls of switched-off sections, shows every parameter's
// current value and moves the processor's new waveform points into the waveform view.
// The refresh rides on the display's frames, at most one per minimumRefreshIntervalMs, rather than
// on a timer of its own: the framework already wakes the window for every frame, so an idle window
// adds no wake-up, and the refresh repaints only what changed. The whole panel is scaled by the
// user's zoom (a right-click on the panel) times the host's scale factor, and Ctrl+Z, Ctrl+Shift+Z
// and Ctrl+Y undo and redo the user's changes in the processor's history.
class DravlenEditor : public juce::AudioProcessorEditor
{
public:
    explicit DravlenEditor (DravlenProcessor& processor, EditorServices services = {}, ZoomServices zoomServices = {});
    ~DravlenEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void setScaleFactor (float newScale) override;

    // The user's zoom, one of ZoomSetting::steps; setting it stores it for the next window too.
    float getZoom() const noexcept { return zoomSetting.get(); }
    void setZoom (float zoom);
    void showZoomMenu();

    // One refresh: new waveform points, the meter, then updateGuiFromProcessor().
    void refresh();

    // The power flags, the dimming and the values shown; repaints what changed.
    void updateGuiFromProcessor();

    static constexpr int editorWidth = 625;
    static constexpr int editorHeight = 395;
    // Every frame of a 60 Hz display, every other one at 100 Hz, every third at 144 Hz.
    static constexpr double minimumRefreshIntervalMs = 15.0;

    // The children, for tests.
    Background& getBackground() noexcept { return background; }
    CompanyLogo& getCompanyLogo() noexcept { return companyLogo; }
    FullVersionLink& getBuyLink() noexcept { return buyLink; }
    PluginNameButton& getPluginNameButton() noexcept { return pluginNameButton; }
    PresetButton& getPresetButton (PresetButton::Kind kind) noexcept { return presetButtons[(size_t)kind]; }
    PresetLabel& getPresetLabel() noexcept { return presetLabel; }
    Knob& getTransientsControl() noexcept { return transientsControl; }
    Knob& getMultibandControl() noexcept { return multibandControl; }
    Knob& getParallelControl() noexcept { return parallelControl; }
    Knob& getGainControl() noexcept { return gainControl; }
    PowerSwitch& getTransientsPowerButton() noexcept { return transientsPowerButton; }
    PowerSwitch& getMultibandPowerButton() noexcept { return multibandPowerButton; }
    PowerSwitch& getParallelPowerButton() noexcept { return parallelPowerButton; }
    PeakMeter& getPeakMeter() noexcept { return peakMeter; }
    WaveformView& getWaveforms() noexcept { return waveforms; }

private:
    void configureChildren (const EditorServices& services);
    void configureKnob (Knob& knob, const juce::String& caption, std::array<juce::String, 5> scaleLabels, int bipolar);
    void wirePresetButtons();
    void applyScale();

    DravlenProcessor& processor;
    const juce::Font displayFont;
    const juce::Font productNameFont;
    Background background;
    CompanyLogo companyLogo;
    FullVersionLink buyLink;
    PluginNameButton pluginNameButton;
    std::array<PresetButton, 4> presetButtons;
    PresetLabel presetLabel;
    PresetActions presetActions;
    Knob transientsControl, multibandControl, parallelControl;
    PowerSwitch transientsPowerButton, multibandPowerButton, parallelPowerButton;
    Knob gainControl;
    PeakMeter peakMeter;
    WaveformView waveforms;
    ZoomSetting zoomSetting;
    const ZoomServices::MenuLauncher showMenu;
    float hostScale = 1.0f;
    FramePacer refreshPacer{ minimumRefreshIntervalMs };
    juce::VBlankAttachment frameClock; // attached once everything else is built

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DravlenEditor)
};
