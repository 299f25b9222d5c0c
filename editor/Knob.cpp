/*
 * Draws a rotary control for a continuous parameter from a RotaryLayout computed on every paint:
 * scale labels, caption, a gradient track, a body and a disc cut open at the bottom, the value
 * arc, a dot and a readout. A double-click inside valueFieldArea opens a text field, and anywhere
 * else it resets to the default. The field is committed by Return or by losing focus, and the
 * typed number is set inside the knob's gesture. bipolar and style choose how the arc starts and
 * which text the readout uses.
 */
#include "editor/Knob.h"

#include "core/NumberText.h"

#include "editor/RotaryLayout.h"

namespace
{
constexpr juce::uint8 scaleAlpha = 0xA6;

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float width)
{
    // A layout too small to give a positive radius draws nothing rather than a degenerate path.
    if (radius <= 0.0f)
        return;

    juce::Path arc;
    // Angles follow JUCE's convention, in radians clockwise from twelve o'clock, so 0 is the top
    // of the knob.
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

// A disc with its bottom quarter cut out, matching the track's opening.
void fillWedge (juce::Graphics& g, const RotaryLayout::Circle& circle)
{
    const auto r = circle.radius;
    juce::Path wedge;
    // An inner radius of 0 makes a solid wedge from the track's start angle to its end angle.
    wedge.addPieSegment (circle.centre.x - r, circle.centre.y - r, 2.0f * r, 2.0f * r, RotaryAngles::start,
                         RotaryAngles::end, 0.0f);
    g.fillPath (wedge);
}
} // namespace

Knob::Knob (ParameterManager* parameterManager, juce::String id, ParameterManager::ParamData data)
    : ParameterComponentContinuous (*parameterManager, std::move (id))
    , paramData (std::move (data))
{
    setWantsKeyboardFocus (true);
}

Knob::~Knob() = default;

void Knob::mouseDoubleClick (const juce::MouseEvent& event)
{
    // A knob dimmed by its section's power ignores double-clicks altogether.
    if (! isEnabled())
        return;

    // The field area is in the knob's own coordinates, like the event position.
    if (valueFieldArea.contains (event.x, event.y))
        openValueField();
    else
        resetToDefault();
}

void Knob::openValueField()
{
    // A second double-click while the field is open does nothing.
    if (valueField != nullptr)
        return;

    repaint();
    valueField = std::make_unique<ValueField>();
    valueField->addListener (this);
    valueField->setBounds (valueFieldArea);
    // The field starts with the current value, formatted as the readout formats it.
    valueField->setText (formatValue (getLiveValue()), juce::dontSendNotification);
    addAndMakeVisible (*valueField);
    // Focusing selects the old text, so typing replaces it.
    valueField->grabKeyboardFocus();
}

void Knob::textEditorReturnKeyPressed (juce::TextEditor&)
{
    commitValueField();
}

void Knob::textEditorFocusLost (juce::TextEditor&)
{
    commitValueField();
}

// Called from the field's own notification; the framework's listener call notices that the field
// is gone, as it does for the label's editor.
void Knob::commitValueField()
{
    // Deleting the focused field takes its focus away, which may report here a second time.
    if (valueField == nullptr)
        return;

    // Moving the field out first means the re-entrant call from its focus loss finds null and
    // returns; the field is destroyed when closing leaves scope.
    const auto closing = std::move (valueField);
    closing->removeListener (this);
    const auto typed = static_cast<float> (leadingNumber (closing->getText().toStdString()));
    repaint();
    // The value is set inside the knob's gesture, the one whose history the editor points at the
    // processor's undo history.
    gesture.around ([this, typed] { clampAndUpdateParameter (typed); });
}

juce::String Knob::readoutText (float value) const
{
    // The parameter's own text is used only for style 0 and only when paramData supplies it; the
    // unit label is appended either way.
    const auto useOwnText = style == 0 && paramData.valueToText != nullptr;
    return (useOwnText ? paramData.valueToText (value) : formatValue (value)) + getUnitLabel();
}

void Knob::drawComponent (juce::Graphics& g, float v)
{
    const auto layout = RotaryLayout::create (style, getWidth(), getHeight(), bottomInset, valueFieldArea);

    g.setFont (10.0f);
    g.setColour (scaleColour.withAlpha (scaleAlpha));

    for (size_t i = 0; i < scaleLabels.size(); ++i)
        g.drawText (scaleLabels[i], layout.scaleLabels[i], RotaryLayout::scaleLabelJustification (i), true);

    g.setFont (layout.captionHeight);
    g.setColour (captionColour);
    g.drawText (caption, layout.caption, juce::Justification::centred, true);

    g.setGradientFill ({ trackColour.withBrightness (layout.trackStartBrightness), layout.trackGradientStart,
                         trackColour, layout.trackGradientEnd, false });
    strokeArc (g, layout.track.centre, layout.track.radius, RotaryAngles::start, RotaryAngles::end,
               layout.trackStrokeWidth);

    g.setColour (bodyColour);
    fillWedge (g, layout.body);

    g.setGradientFill ({ accentColour.withBrightness (0.6f),
                         { layout.disc.centre.x, layout.discGradientTop },
                         accentColour,
                         { layout.disc.centre.x, layout.discGradientBottom },
                         false });
    fillWedge (g, layout.disc);

    const auto angle = RotaryAngles::forValue (v);
    // Unipolar arcs run from the track's start to the value. Bipolar ones run between the top (0)
    // and the value's angle, from 0 for v above 0.5 and towards 0 otherwise, so v = 0.8 draws
    // clockwise from the top and v = 0.3 draws from its angle up to the top.
    const auto arcFrom = bipolar == 0 ? RotaryAngles::start : (v > 0.5f ? 0.0f : angle);
    const auto arcTo = bipolar == 0 ? angle : (v > 0.5f ? angle : 0.0f);
    g.setColour (accentColour.withBrightness (layout.valueArcBrightness));
    strokeArc (g, layout.track.centre, layout.valueArcRadius, arcFrom, arcTo, 2.0f);

    // The dot sits on the value arc's radius at the value's angle.
    const auto dot = RotaryAngles::pointOnCircle (layout.disc.centre, layout.valueArcRadius, angle);
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (layout.dotDiameter, layout.dotDiameter).withCentre (dot));

    // The readout is left out while the value is being typed.
    if (! isEditingValue())
    {
        g.setColour (valueTextColour);
        g.setFont (layout.readoutHeight);
        g.drawText (readoutText (getLiveValue()), layout.readout, juce::Justification::centred, true);
    }
}
