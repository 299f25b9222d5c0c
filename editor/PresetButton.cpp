/*
 * Draws the preset selector's symbol buttons and passes presses on. Entering and leaving set
 * isMouseOver and repaint, so paint can choose between colour and grey. A press calls onClick, and
 * paint picks the symbol from kind.
 */
#include "editor/PresetButton.h"

namespace
{
constexpr float dotSize = 4.5f;

void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path triangle;
    triangle.addTriangle (a, b, c);
    g.fillPath (triangle);
}
} // namespace

PresetButton::PresetButton() = default;

PresetButton::~PresetButton() = default;

void PresetButton::mouseEnter (const juce::MouseEvent&)
{
    isMouseOver = true;
    repaint();
}

void PresetButton::mouseExit (const juce::MouseEvent&)
{
    isMouseOver = false;
    repaint();
}

void PresetButton::mouseDown (const juce::MouseEvent&)
{
    // A button whose onClick is still empty ignores presses.
    if (onClick != nullptr)
        onClick();
}

void PresetButton::paint (juce::Graphics& g)
{
    g.setColour (isMouseOver ? colour : juce::Colours::grey);

    // Halves in integer arithmetic, as the symbols are laid out on whole pixels.
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // The halves are taken in integer division before conversion, so a 25-pixel wide button gets
    // halfW 12, not 12.5.
    const auto halfW = static_cast<float> (getWidth() / 2);
    const auto halfH = static_cast<float> (getHeight() / 2);

    switch (kind)
    {
    case previous:
        fillTriangle (g, { w, 0.0f }, { 0.0f, halfH }, { w, h });
        break;

    case next:
        fillTriangle (g, { 0.0f, 0.0f }, { w, halfH }, { 0.0f, h });
        break;

    case load:
        // The three dots sit on one row: flush left, starting half a dot left of halfW, and flush
        // right. A 24-pixel width puts them at x 0, 9.75 and 19.5.
        for (const auto x : { 0.0f, halfW - dotSize / 2.0f, w - dotSize })
            g.fillEllipse (x, halfH - dotSize / 2.0f, dotSize, dotSize);
        break;

    case save:
        drawSaveSymbol (g, w, h);
        break;

    // Because kind is a plain int, any value outside the four kinds paints nothing.
    default:
        break;
    }
}

void PresetButton::drawSaveSymbol (juce::Graphics& g, float w, float h) const
{
    // The tray is open at the top and five pixels deep, inset one pixel from the sides and bottom.
    // The stem runs from y 1 to 7 and ends in a triangle down to y 12. These coordinates are fixed
    // and don't follow the height.
    const auto halfW = static_cast<float> (getWidth() / 2);
    // Mitered joins keep the tray's corners square, and butt caps end each stroke exactly at its
    // endpoints.
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path tray;
    tray.startNewSubPath (1.0f, h - 6.0f);
    tray.lineTo (1.0f, h - 1.0f);
    tray.lineTo (w - 1.0f, h - 1.0f);
    tray.lineTo (w - 1.0f, h - 6.0f);
    g.strokePath (tray, stroke);

    juce::Path stem;
    stem.startNewSubPath (halfW, 1.0f);
    stem.lineTo (halfW, 7.0f);
    g.strokePath (stem, stroke);

    fillTriangle (g, { halfW - 4.0f, 7.0f }, { halfW + 4.0f, 7.0f }, { halfW, 12.0f });
}
