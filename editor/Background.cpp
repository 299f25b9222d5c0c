/*
 * Paints the editor's static backdrop into an RGB image sized in physical pixels, and each paint
 * draws that image scaled back onto the component. paint compares a tuple of the scale, size,
 * three colours and five flags with the tuple stored at the last render. It re-renders only when
 * they differ, so callers just change a colour or flag and repaint. paintUncached runs the same
 * drawing without the cache. All coordinates are fixed design pixels.
 */
#include "editor/Background.h"

#include "editor/Palette.h"

#include <array>

namespace
{
// The guide lines span the waveform displays; the centre line is their vertical middle.
constexpr float guideLeft = 12.0f;
constexpr float guideRight = 495.0f;
constexpr float centreLineY = 127.0f;
// Two guides above and two below the centre line at 127, spaced 30 apart.
constexpr std::array<float, 4> outerGuideYs{ 97.0f, 67.0f, 157.0f, 187.0f };

constexpr std::array<float, 2> dividerXs{ 167.0f, 330.0f };
constexpr float dividerTop = 250.0f;
constexpr float dividerBottom = 370.0f;

juce::uint8 alphaFor (bool on) noexcept
{
    // A section that is off draws at the palette's dimmed alpha instead of opaque.
    return on ? 0xFF : Palette::dimmedAlphaByte;
}

void strokeOpenPath (juce::Graphics& g, std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    auto point = points.begin();
    // The first point starts the path and each later point extends it. Butt caps end the line
    // flush at its end points, and bevelled joins square off the corners.
    path.startNewSubPath (*point);

    while (++point != points.end())
        path.lineTo (*point);

    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));
}
} // namespace

// The panel covers every pixel, so the framework needn't paint what lies under it on every tick.
Background::Background()
{
    setOpaque (true);
}

Background::~Background() = default;

Background::Look Background::currentLook (float scale) const noexcept
{
    return { scale,
             getWidth(),
             getHeight(),
             bracketColour.getARGB(),
             titleColour.getARGB(),
             centreLineColour.getARGB(),
             mainPowerOn,
             transientsOn,
             multibandOn,
             parallelOn,
             showDividers };
}

void Background::renderCache (float scale)
{
    // The physical size, at least 1 by 1: a 600-wide component at scale 1.5 gives 900 pixels.
    const auto width = std::max (1, juce::roundToInt (static_cast<float> (getWidth()) * scale));
    const auto height = std::max (1, juce::roundToInt (static_cast<float> (getHeight()) * scale));
    // RGB with no alpha, because the panel fill covers every pixel; false skips clearing for the
    // same reason.
    cachedImage = juce::Image (juce::Image::RGB, width, height, false);

    juce::Graphics g (cachedImage);
    // Scales by the ratio of the rounded sizes rather than by scale itself, so the drawing fills
    // the image exactly.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (width) / static_cast<float> (getWidth()),
                                                  static_cast<float> (height) / static_cast<float> (getHeight())));
    paintUncached (g);
    // Recorded after painting, so later paints match it until something changes.
    cachedLook = currentLook (scale);
}

void Background::paintUncached (juce::Graphics& g) const
{
    paintPanel (g);
    paintTitles (g);

    if (showDividers)
        paintDividers (g);

    paintGuideLines (g);
}

void Background::paint (juce::Graphics& g)
{
    // A zero-sized component has nothing to draw and would make renderCache divide by zero.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The image is invalid before the first paint, which forces the first render.
    if (! cachedImage.isValid() || cachedLook != currentLook (scale))
        renderCache (scale);

    // Undoes the scale the image was drawn at: one image pixel lands on one screen pixel.
    g.drawImageTransformed (
        cachedImage,
        juce::AffineTransform::scale (static_cast<float> (getWidth()) / static_cast<float> (cachedImage.getWidth()),
                                      static_cast<float> (getHeight()) / static_cast<float> (cachedImage.getHeight())));
}

void Background::mouseDown (const juce::MouseEvent& event)
{
    // Only a popup-menu click calls the callback, and only when one is set; other clicks do
    // nothing.
    if (event.mods.isPopupMenu() && onContextMenu != nullptr)
        onContextMenu();
}

void Background::paintPanel (juce::Graphics& g) const
{
    g.fillAll (Palette::panel);
    g.setColour (Palette::topBar);
    g.fillRect (0, 0, getWidth(), topBarHeight);

    // Under the waveform displays, and over the gain knob.
    g.setColour (bracketColour.withAlpha (Palette::dimmedAlphaByte));
    // Each bracket is an open line whose ends turn down 10 pixels. Both brackets stay dimmed
    // whatever the power flags are.
    strokeOpenPath (g, { { 12, 220 }, { 12, 210 }, { 495, 210 }, { 495, 220 } });
    strokeOpenPath (g, { { 512, 292 }, { 512, 282 }, { 605, 282 }, { 605, 292 } });
}

void Background::paintTitles (juce::Graphics& g) const
{
    struct Title
    {
        const char* text;
        juce::Rectangle<int> area;
        bool on;
    };

    // Each title dims with its own section flag.
    const std::array<Title, 3> titles{ { { "TRANSIENTS", { 37, 368, 100, 20 }, transientsOn },
                                         { "MULTIBAND", { 199, 368, 100, 20 }, multibandOn },
                                         { "PARALLEL", { 355, 368, 111, 20 }, parallelOn } } };

    g.setFont (16.0f);

    for (const auto& title : titles)
    {
        g.setColour (titleColour.withAlpha (alphaFor (title.on)));
        // The final true lets drawText shorten the title with an ellipsis when it does not fit its
        // box.
        g.drawText (title.text, title.area, juce::Justification::centred, true);
    }
}

// Static because it reads no member state: the dividers' positions and colours are fixed.
void Background::paintDividers (juce::Graphics& g)
{
    const auto divider = [] (float x) { return juce::Line<float> (x, dividerTop, x, dividerBottom); };

    // A faint glow of two widths, then a dark hairline down the middle.
    g.setColour (juce::Colours::white.withAlpha (0.03f));
    // Each divider gets strokes of width 4 and 8 at 3% white, and their overlap makes the glow
    // brighter near the middle.
    const std::array<std::pair<float, float>, 4> glows{
        { { dividerXs[0], 4.0f }, { dividerXs[1], 8.0f }, { dividerXs[1], 4.0f }, { dividerXs[0], 8.0f } }
    };

    for (const auto& [x, width] : glows)
    {
        juce::Path line;
        // A segment of zero thickness only carries the geometry; strokePath supplies the width.
        line.addLineSegment (divider (x), 0.0f);
        g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (juce::Colour (0x7F000000));

    for (const auto x : dividerXs)
        g.drawLine (divider (x), 1.0f);
}

void Background::paintGuideLines (juce::Graphics& g) const
{
    // Only the centre line follows the master power; the outer guides stay a fixed faint white.
    g.setColour (centreLineColour.withAlpha (alphaFor (mainPowerOn)));
    g.drawLine (guideLeft, centreLineY, guideRight, centreLineY, 2.0f);

    g.setColour (juce::Colour (0x33FFFFFF));

    for (const auto y : outerGuideYs)
        g.drawLine (guideLeft, y, guideRight, y, 1.0f);
}
