/*
 * Builds the plug-in window from custom components and binds each one to its parameter and to the
 * processor's undo history. It keeps them in step through refresh, which the display's frame
 * callback runs whenever the FramePacer says it is due. refresh moves waveform points into the
 * view and refreshes the meter. Then updateGuiFromProcessor sets the power flags, the dimming and
 * the shown values, repainting only what changed. The preset box's state is read from the
 * processor on opening and written back on closing, and the zoom and the host scale are multiplied
 * into the one editor transform.
 */
#include "editor/DravlenEditor.h"

#include "core/DravlenProcessor.h"
#include "core/ParameterTable.h"
#include "editor/Fonts.h"
#include "editor/Palette.h"

#include <cmath>
#include <utility>

namespace
{
// A switch counts as on from half-way up.
bool isOn (const ParameterManager& manager, const char* id)
{
    return manager.getRawValue (id) >= 0.5f;
}

// Both properties are set on every call, so switching back on restores full opacity as well as
// input.
void showEnabled (juce::Component& component, bool enabled)
{
    component.setEnabled (enabled);
    component.setAlpha (enabled ? 1.0f : Palette::dimmedAlpha);
}

// The host's program list, so the box names a program the host chose even where no preset file
// is installed.
std::vector<CurrentPreset::Preset> builtInPresets (const DravlenProcessor& processor)
{
    // Each factory program becomes a preset carrying its name and normalised values, with the
    // second field left empty and the last set to true.
    std::vector<CurrentPreset::Preset> presets;

    for (const auto& program : processor.getFactoryPresets())
        presets.push_back ({ program.name.toStdString(), {}, program.normalisedValues, true });

    return presets;
}

bool differs (float shown, float live) noexcept
{
    // Any NaN, on either side, counts as a change, so a NaN left in a shown value is always
    // replaced by the live one at the next refresh.
    return shown != live || std::isnan (shown) || std::isnan (live);
}

// Repaints the control only when it has something new to show.
void showValue (juce::Component& control, float& shown, float live)
{
    if (! differs (shown, live))
        return;

    // shown is the control's own field, so it is written before the repaint that reads it.
    shown = live;
    control.repaint();
}
} // namespace

// Members are built in their header order, not this list's, so presetLabel exists before
// presetActions is given it; peakMeter reads the injected source when one is given, else the
// processor's own, and frameClock only gets its callback at the end of the body.
DravlenEditor::DravlenEditor (DravlenProcessor& p, EditorServices services, ZoomServices zoomServices)
    : AudioProcessorEditor (p)
    , processor (p)
    , displayFont (EditorFonts::createDisplayFont())
    , productNameFont (EditorFonts::createProductNameFont())
    , companyLogo (displayFont)
    , buyLink (displayFont)
    , pluginNameButton (p.getParameterManager(), ParameterIds::power, productNameFont)
    , presetActions (p.getParameterManager(), services.presetFolder, presetLabel, services.factoryPresetFolders,
                     builtInPresets (p))
    , transientsControl (&p.getParameterManager(), ParameterIds::transients, {})
    , multibandControl (&p.getParameterManager(), ParameterIds::multiband, {})
    , parallelControl (&p.getParameterManager(), ParameterIds::parallel, {})
    , transientsPowerButton (p.getParameterManager(), ParameterIds::transientsPower)
    , multibandPowerButton (p.getParameterManager(), ParameterIds::multibandPower)
    , parallelPowerButton (p.getParameterManager(), ParameterIds::parallelPower)
    , gainControl (&p.getParameterManager(), ParameterIds::gain, {})
    , peakMeter (services.meterSource != nullptr ? services.meterSource : &p.getMeterSource())
    , waveforms (Palette::inputWaveform, Palette::outputWaveform)
    , zoomSetting (zoomServices.settingsFile)
    , showMenu (std::move (zoomServices.showMenu))
{
    // Points from while no window was open are old news.
    p.getInputWaveform().discardWaiting();
    p.getOutputWaveform().discardWaiting();

    // Keys the background does not use pass up to this editor's keyPressed, so the undo shortcuts
    // still work after a click on the panel.
    background.setWantsKeyboardFocus (true);
    setWantsKeyboardFocus (true);

    configureChildren (services);
    // Restores the preset the processor kept from the last window; the destructor stores it back.
    presetActions.resume (p.getNamedPreset());

    setSize (editorWidth, editorHeight);
    // Applies the stored zoom from the first frame on, times a host scale of 1 until the host sets
    // one.
    applyScale();

    // The first frame already shows the true state, before the first refresh.
    updateGuiFromProcessor();

    // The callback runs once per display frame; the pacer's first answer is always yes, then yes
    // only 15 ms or more after the last yes. At 144 Hz, frames at 0, 6.9, 13.9 and 20.8 ms give
    // refreshes at 0 and 20.8.
    frameClock = juce::VBlankAttachment (this,
                                         [this]
                                         {
                                             if (refreshPacer.isDue (juce::Time::getMillisecondCounterHiRes()))
                                                 refresh();
                                         });
}

DravlenEditor::~DravlenEditor()
{
    // The box's preset lives on in the processor, so the next window, through resume in the
    // constructor, names the same one.
    processor.getNamedPreset() = presetActions.namedPreset();
}

void DravlenEditor::configureChildren (const EditorServices& services)
{
    background.bracketColour = Palette::caption;
    background.titleColour = Palette::caption;
    background.centreLineColour = Palette::grey;
    // A right-click on the panel opens the zoom menu.
    background.onContextMenu = [this] { showZoomMenu(); };
    addAndMakeVisible (background);

    pluginNameButton.text = "DRAVLEN 2";
    pluginNameButton.textColour = Palette::accent;
    addAndMakeVisible (pluginNameButton);

    addAndMakeVisible (presetLabel);

    // Only a supplied service replaces what presetActions already holds; an empty one leaves it as
    // it is.
    if (services.launchFileDialog != nullptr)
        presetActions.launchFileDialog = services.launchFileDialog;

    if (services.confirmReplace != nullptr)
        presetActions.confirmReplace = services.confirmReplace;

    if (services.showError != nullptr)
        presetActions.showError = services.showError;

    // Must follow the launchFileDialog assignment above: it wraps the launcher present at this
    // moment, and a later assignment would replace the wrapper and lose the one-step undo of a
    // file load.
    wirePresetButtons();

    for (auto* knob : { &transientsControl, &multibandControl, &parallelControl })
    {
        // No caption, a 0 to 100 scale and a unipolar arc that grows from the track's start.
        configureKnob (*knob, {}, { "0", "25", "50", "75", "100" }, 0);
        addAndMakeVisible (*knob);
    }

    for (auto* button : { &transientsPowerButton, &multibandPowerButton, &parallelPowerButton })
    {
        button->onColour = Palette::accent;
        button->offColour = Palette::grey;
        addAndMakeVisible (*button);
    }

    // Bipolar: the value arc starts at the top of the track, so the middle label 0 shows no arc.
    configureKnob (gainControl, "GAIN", { "-48", "-24", "0", "24", "48" }, 1);
    addAndMakeVisible (gainControl);

    peakMeter.textColour = Palette::grey;
    peakMeter.captionColour = Palette::caption;
    peakMeter.clipColour = Palette::clip;
    addAndMakeVisible (peakMeter);

    // The view paints the panel behind its bands by having the background draw itself directly
    // into the view's graphics.
    waveforms.paintBackdrop = [this] (juce::Graphics& g) { background.paintUncached (g); };
    addAndMakeVisible (waveforms);

    buyLink.colour = Palette::accent;
    // Both links open their pages through the injected opener.
    buyLink.openPage = services.openPage;
    // Over the waveforms, which repaint with every new point: blitted, not typeset each time.
    buyLink.setBufferedToImage (true);
    addAndMakeVisible (buyLink);

    companyLogo.colour = Palette::grey;
    companyLogo.openPage = services.openPage;
    companyLogo.setBufferedToImage (true);
    addAndMakeVisible (companyLogo);

    // With history set, each knob's and button's gesture is recorded in the processor's undo
    // history, which keyPressed steps through.
    for (auto* knob : { &transientsControl, &multibandControl, &parallelControl, &gainControl })
        knob->gesture.history = &processor.getHistory();

    // The explicit list type lets the different button classes meet at their common base.
    for (auto* button : std::initializer_list<ParameterComponentDiscrete*>{
             &pluginNameButton, &transientsPowerButton, &multibandPowerButton, &parallelPowerButton })
        button->gesture.history = &processor.getHistory();
}

void DravlenEditor::configureKnob (Knob& knob, const juce::String& caption, std::array<juce::String, 5> scaleLabels,
                                   int bipolar)
{
    knob.caption = caption;
    knob.scaleLabels = std::move (scaleLabels);
    knob.bipolar = bipolar;
    knob.accentColour = Palette::accent;
    knob.trackColour = Palette::grey;
    knob.bodyColour = Palette::knobBody;
    knob.captionColour = Palette::caption;
    knob.valueTextColour = Palette::caption;
    knob.scaleColour = Palette::caption;
}

void DravlenEditor::wirePresetButtons()
{
    // A preset changes each parameter in a gesture of its own; the user undoes the load as one step.
    auto& history = processor.getHistory();
    // asOneStep turns a loading function into one that brackets it in a history transaction, so
    // all the parameter gestures it causes undo together.
    const auto asOneStep = [&history] (std::function<void()> load)
    {
        return [&history, load = std::move (load)]
        {
            history.beginTransaction ("Load preset");
            load();
            history.endTransaction();
        };
    };

    // A file load happens in the dialog's callback, after launch has returned, so the transaction
    // is opened around the result, not the launch; every result this launcher passes on, a
    // cancelled one included, is bracketed.
    presetActions.launchFileDialog = [asOneStep, launch = std::move (presetActions.launchFileDialog)] (
                                         const FileDialogRequest& request, FileDialogResult onResult)
    {
        launch (request, [asOneStep, onResult = std::move (onResult)] (const juce::File& chosen)
                { asOneStep ([&] { onResult (chosen); })(); });
    };

    // Index i is both the button's kind and its action, in the order previous, next, load, save;
    // load and save are not wrapped here because their work runs in the dialog callback wrapped
    // above.
    const std::array<std::function<void()>, 4> actions{ asOneStep ([this] { presetActions.previousPreset(); }),
                                                        asOneStep ([this] { presetActions.nextPreset(); }),
                                                        [this] { presetActions.loadPreset(); },
                                                        [this] { presetActions.savePreset(); } };

    for (size_t i = 0; i < presetButtons.size(); ++i)
    {
        presetButtons[i].kind = static_cast<int> (i);
        presetButtons[i].colour = Palette::accent;
        presetButtons[i].onClick = actions[i];
        addAndMakeVisible (presetButtons[i]);
    }
}

void DravlenEditor::paint (juce::Graphics& g)
{
    // Never seen: the background covers the whole window.
    g.fillAll (juce::Colours::white);
}

void DravlenEditor::resized()
{
    background.setBounds (getLocalBounds());
    pluginNameButton.setBounds (10, 0, 167, 37);
    companyLogo.setBounds (13, 40, 100, 30);
    buyLink.setBounds (420, 40, 100, 30);

    // Coordinates are in the unscaled 625 x 395 panel; the zoom and the host scale reach them only
    // through the editor's transform.
    presetButtons[PresetButton::previous].setBounds (313, 11, 8, 15);
    presetButtons[PresetButton::next].setBounds (564, 11, 8, 15);
    presetButtons[PresetButton::load].setBounds (532, 12, 18, 15);
    presetButtons[PresetButton::save].setBounds (590, 10, 16, 16);
    presetLabel.setBounds (329, 10, 227, 17);

    // The amount knobs reach 5 pixels below the window; that part is clipped.
    const std::array<std::pair<Knob*, int>, 3> amountKnobs{
        { { &transientsControl, 12 }, { &multibandControl, 174 }, { &parallelControl, 335 } }
    };

    for (const auto& [knob, x] : amountKnobs)
    {
        // Style 1 also keeps the readout to formatValue, per Knob::readoutText; the value field
        // area is in the knob's own coordinates.
        knob->setBounds (x, 240, 150, 160);
        knob->style = 1;
        knob->bottomInset = 10;
        knob->valueFieldArea = { 50, 94, 50, 18 };
    }

    transientsPowerButton.setBounds (19, 218, 20, 20);
    multibandPowerButton.setBounds (177, 218, 20, 20);
    parallelPowerButton.setBounds (342, 218, 20, 20);

    // Style 0 lets the readout use the parameter's own value text when paramData has one.
    gainControl.setBounds (501, 279, 115, 115);
    gainControl.style = 0;
    gainControl.bottomInset = 0;
    gainControl.valueFieldArea = { 38, 76, 40, 14 };

    waveforms.setBounds (12, 50, 487, 153);
    peakMeter.setBounds (518, 45, 80, 230);
}

bool DravlenEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    // Only Command (Ctrl outside macOS) without Alt is taken; returning false leaves every other
    // key to the parent and the host.
    if (! modifiers.isCommandDown() || modifiers.isAltDown())
        return false;

    // Lower-casing lets Shift+Z, reported as 'Z', match 'z'.
    const auto letter = juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (key.getKeyCode()));
    auto& history = processor.getHistory();

    // Command+Z undoes; Command+Shift+Z and Command+Y redo; Command+Shift+Y falls through to
    // false.
    if (letter == 'z' && ! modifiers.isShiftDown())
        history.undo();
    else if (letter == 'z' || (letter == 'y' && ! modifiers.isShiftDown()))
        history.redo();
    else
        return false;

    // Shows the undone values at once instead of at the next paced frame.
    updateGuiFromProcessor();
    return true;
}

void DravlenEditor::setZoom (float zoom)
{
    zoomSetting.set (zoom);
    applyScale();
}

void DravlenEditor::setScaleFactor (float newScale)
{
    // The host's scale is kept apart from the zoom, so either can change without losing the other.
    hostScale = newScale;
    applyScale();
}

// The framework's editor carries the one transform a host may set; the zoom rides on it.
void DravlenEditor::applyScale()
{
    // For a host scale of 1.5 and a zoom of 1.25, the editor is scaled by 1.875.
    AudioProcessorEditor::setScaleFactor (hostScale * zoomSetting.get());
}

void DravlenEditor::showZoomMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Zoom");

    for (size_t i = 0; i < ZoomSetting::steps.size(); ++i)
    {
        const auto step = ZoomSetting::steps[i];
        // Item ids start at 1 because a PopupMenu result of 0 means dismissed; a step of 1.25
        // reads "125 %", and the tick needs an exact match with the stored zoom.
        menu.addItem (static_cast<int> (i) + 1, juce::String (juce::roundToInt (step * 100.0f)) + " %", true,
                      step == getZoom());
    }

    // The SafePointer makes a choice arriving after the editor is gone do nothing, and the range
    // check drops 0 and any id outside the steps.
    showMenu (menu,
              [safeThis = juce::Component::SafePointer<DravlenEditor> (this)] (int chosen)
              {
                  if (safeThis != nullptr && chosen >= 1 && chosen <= static_cast<int> (ZoomSetting::steps.size()))
                      safeThis->setZoom (ZoomSetting::steps[static_cast<size_t> (chosen - 1)]);
              });
}

void DravlenEditor::refresh()
{
    // Waveforms and meter first, then the controls, so one pass brings them all up to date.
    waveforms.takeFrom (processor.getInputWaveform(), processor.getOutputWaveform());
    peakMeter.refresh();
    updateGuiFromProcessor();
}

void DravlenEditor::updateGuiFromProcessor()
{
    const auto& manager = processor.getParameterManager();
    // A section counts as on only when both the master power and its own switch are on.
    const auto master = isOn (manager, ParameterIds::power);
    const auto transients = master && isOn (manager, ParameterIds::transientsPower);
    const auto multiband = master && isOn (manager, ParameterIds::multibandPower);
    const auto parallel = master && isOn (manager, ParameterIds::parallelPower);

    for (const auto& [knob, on] : std::initializer_list<std::pair<Knob*, bool>>{ { &transientsControl, transients },
                                                                                 { &multibandControl, multiband },
                                                                                 { &parallelControl, parallel },
                                                                                 { &gainControl, master } })
        showEnabled (*knob, on);

    // The titles and the centre line dim with the power; the background redraws only then.
    const std::array<std::pair<bool*, bool>, 4> panelFlags{ { { &background.mainPowerOn, master },
                                                              { &background.transientsOn, transients },
                                                              { &background.multibandOn, multiband },
                                                              { &background.parallelOn, parallel } } };

    // Read before the loop below, which overwrites mainPowerOn.
    const auto masterChanged = background.mainPowerOn != master;

    // std::exchange stores the new flag and returns the old one, so only a flag that changed
    // triggers a repaint.
    for (const auto& [flag, on] : panelFlags)
        if (std::exchange (*flag, on) != on)
            background.repaint();

    // Of the panel behind the waveforms only the centre line changes, with the master power.
    if (masterChanged)
        waveforms.backdropChanged();

    // The view dims its bands itself, keeping the panel behind them as it is.
    waveforms.setEnabled (master);

    // The name button is never disabled: it is how the master power is switched back on.
    for (auto* component :
         std::initializer_list<juce::Component*>{ &transientsPowerButton, &multibandPowerButton, &parallelPowerButton })
        showEnabled (*component, master);

    // Each control's own shown value is compared with the manager's, and the control is repainted
    // only on a change.
    for (auto* button : std::initializer_list<ParameterComponentDiscrete*>{
             &pluginNameButton, &transientsPowerButton, &multibandPowerButton, &parallelPowerButton })
        showValue (*button, button->currentValue, manager.getRawValue (button->getParameterId()));

    for (auto* knob : std::initializer_list<ParameterComponentContinuous*>{ &transientsControl, &multibandControl,
                                                                            &parallelControl, &gainControl })
        showValue (*knob, knob->shownValue, manager.getRawValue (knob->getParameterId()));

    // Whoever set the values (a host's program or preset menu, a restored session), the box
    // names the preset they are.
    presetActions.showCurrentPreset();
}
