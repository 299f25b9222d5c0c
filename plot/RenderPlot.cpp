/*
 * Paints one fixed-size image comparing an input and an output signal and encodes it as PNG. draw
 * stacks four panels from the top down: the input's envelope, the output's envelope over a faint
 * copy of the input's, their RMS level in decibels and their short-term loudness. A shared time
 * axis and a caption go under them. The envelope and level panels read one overview column per
 * pixel, which is why columnsNeeded returns the panel width; the loudness panel places the meter's
 * 100 ms readings by time instead.
 */
#include "plot/RenderPlot.h"

#include "editor/Palette.h"
#include "measure/Levels.h"
#include "measure/Loudness.h"
#include "measure/Overview.h"

#include <cmath>

namespace RenderPlot
{
namespace
{
// The editor's palette, so the picture looks like the plug-in.
const auto background = Palette::panel;
const auto titleBar = Palette::topBar;
const auto plotArea = Palette::topBar;
const auto gridLine = Palette::knobBody;
const auto captionGrey = Palette::caption;
const auto inputColour = Palette::grey;
const auto outputColour = Palette::accent;

constexpr int leftMargin = 70;
constexpr int rightMargin = 20;
constexpr int titleHeight = 44;
constexpr int panelHeight = 122;
constexpr int numPanels = 4;
constexpr int panelGap = 15;
// Panels start 16 px under the title bar; with these sizes panel 0 spans y 60 to 182, and each
// later one starts 137 px lower.
constexpr int firstPanelTop = titleHeight + 16;

// The decibel panels show -60 to +6 dB; anything outside is clamped to their edges.
constexpr double lowestDecibels = -60.0;
constexpr double highestDecibels = 6.0;
constexpr double decibelGridStep = 12.0;
constexpr double levelWindowSeconds = 0.05; // the RMS curve's averaging time, about a meter's

juce::Rectangle<int> panel (int index)
{
    return { leftMargin, firstPanelTop + index * (panelHeight + panelGap), width - leftMargin - rightMargin,
             panelHeight };
}

juce::Font font (float size, bool bold = false)
{
    return juce::Font (size, bold ? juce::Font::bold : juce::Font::plain);
}

void drawPanelFrame (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name)
{
    g.setColour (plotArea);
    g.fillRect (area);
    g.setColour (gridLine);
    g.drawRect (area);
    g.setColour (captionGrey);
    g.setFont (font (13.0f));
    g.drawText (name, area.reduced (8, 4), juce::Justification::topLeft);
}

// Lowest to highest sample as a faint bar, the RMS around the centre line as a strong one.
void drawEnvelope (juce::Graphics& g, juce::Rectangle<int> area, const SignalOverview& overview, juce::Colour colour,
                   float outerAlpha, float innerAlpha)
{
    const auto centre = static_cast<float> (area.getCentreY());
    // Two pixels are kept free so full scale stays inside the frame; samples past ±1 are clamped
    // to it.
    const auto halfHeight = static_cast<float> (area.getHeight()) * 0.5f - 2.0f;
    const auto yOf = [&] (float sample) { return centre - juce::jlimit (-1.0f, 1.0f, sample) * halfHeight; };

    // Columns past the panel's width, and pixels past the overview's columns, are left out.
    for (int x = 0; x < std::min (area.getWidth(), overview.getNumColumns()); ++x)
    {
        const auto column = overview.getColumn (x);
        const auto rms = static_cast<float> (std::sqrt (column.meanSquare));
        const auto px = area.getX() + x;

        g.setColour (colour.withAlpha (outerAlpha));
        // The extra pixel at the lower end keeps a column whose lowest equals its highest visible.
        g.drawVerticalLine (px, yOf (column.highest), yOf (column.lowest) + 1.0f);
        g.setColour (colour.withAlpha (innerAlpha));
        g.drawVerticalLine (px, yOf (rms), yOf (-rms) + 1.0f);
    }
}

float decibelY (juce::Rectangle<int> area, double decibels)
{
    const auto clamped = juce::jlimit (lowestDecibels, highestDecibels, decibels);
    // 0 dB gives (6 - 0) / 66, about 0.09 of the height, some 11 px below the top of a 122 px
    // panel; minus infinity clamps to the bottom.
    const auto proportion = (highestDecibels - clamped) / (highestDecibels - lowestDecibels);
    return static_cast<float> (area.getY() + proportion * area.getHeight());
}

void drawDecibelGrid (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setFont (font (12.0f));

    // Lines at 0, -12 … -60 dB, six in all; the +6 dB top edge gets none.
    for (auto decibels = 0.0; decibels >= lowestDecibels; decibels -= decibelGridStep)
    {
        const auto y = decibelY (area, decibels);
        g.setColour (gridLine);
        g.drawHorizontalLine (juce::roundToInt (y), static_cast<float> (area.getX()),
                              static_cast<float> (area.getRight()));
        g.setColour (captionGrey);
        g.drawText (juce::String (juce::roundToInt (decibels)) + " dB", 0, juce::roundToInt (y) - 8, leftMargin - 8, 16,
                    juce::Justification::centredRight);
    }
}

void strokeCurve (juce::Graphics& g, const std::vector<juce::Point<float>>& points, juce::Colour colour)
{
    // A path holding only its starting point still counts as empty, so the first point is marked apart.
    juce::Path curve;
    for (size_t i = 0; i < points.size(); ++i)
        if (i == 0)
            curve.startNewSubPath (points[i]);
        else
            curve.lineTo (points[i]);

    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.5f));
}

// The RMS level averaged over a short window around each column.
void drawLevelCurve (juce::Graphics& g, juce::Rectangle<int> area, const SignalOverview& overview, double seconds,
                     juce::Colour colour)
{
    const auto columns = std::min (area.getWidth(), overview.getNumColumns());
    const auto secondsPerColumn = seconds / std::max (1, overview.getNumColumns());
    // With 5 s over 1000 columns each column is 5 ms, so halfWindow is 5 and each point averages
    // up to 11 columns; once a column spans more than 50 ms, halfWindow is 0 and each column
    // stands alone.
    const auto halfWindow = std::max (0, juce::roundToInt (levelWindowSeconds / secondsPerColumn / 2.0));
    std::vector<juce::Point<float>> points;

    for (int x = 0; x < columns; ++x)
    {
        double sum = 0.0;
        int count = 0;
        // Near the edges the window is cut short, and count covers only the columns inside it,
        // never fewer than the column itself.
        for (int i = std::max (0, x - halfWindow); i <= std::min (columns - 1, x + halfWindow); ++i, ++count)
            sum += overview.getColumn (i).meanSquare;

        points.push_back (
            { static_cast<float> (area.getX() + x) + 0.5f, decibelY (area, toDecibels (std::sqrt (sum / count))) });
    }

    strokeCurve (g, points, colour);
}

// Short-term loudness, one point per meter step, on the same decibel scale as the level.
void drawLoudnessCurve (juce::Graphics& g, juce::Rectangle<int> area, const std::vector<double>& lufs, double seconds,
                        juce::Colour colour)
{
    std::vector<juce::Point<float>> points;
    for (size_t step = 0; step < lufs.size(); ++step)
    {
        // Each reading is placed at the end of its step, since it covers the time up to then:
        // reading 0 sits at 0.1 s.
        const auto time = static_cast<double> (step + 1) * LoudnessMeter::shortTermStepSeconds;
        // The floor on seconds keeps a zero length from dividing by zero.
        points.push_back ({ static_cast<float> (area.getX() + time / std::max (seconds, 1.0e-9) * area.getWidth()),
                            decibelY (area, lufs[step]) });
    }

    strokeCurve (g, points, colour);
}

void drawLegend (juce::Graphics& g, juce::Rectangle<int> area, const char* measure)
{
    // The legend takes 300 px at the panel's top right, as two 150 px entries side by side.
    auto row = area.reduced (10, 6).removeFromTop (16).removeFromRight (300);
    g.setFont (font (12.0f));

    for (const auto& [name, colour] : { std::pair{ juce::String ("input ") + measure, inputColour },
                                        std::pair{ juce::String ("output ") + measure, outputColour } })
    {
        auto entry = row.removeFromLeft (150);
        g.setColour (colour);
        // Each swatch is an 18 by 3 px line in its curve's colour.
        g.fillRect (entry.removeFromLeft (18).withSizeKeepingCentre (18, 3));
        g.setColour (captionGrey);
        g.drawText (name, entry.withTrimmedLeft (6), juce::Justification::centredLeft);
    }
}

// The smallest step of the 1-2-5 series that needs no more than a dozen ticks.
double tickStep (double seconds)
{
    // Tries 1, 2 and 5 of each decade from 1 ms up: for 30 s, steps of 1 and 2 s would give 30 and
    // 15 ticks, while 5 s gives 6, so the step is 5 s.
    for (auto decade = 0.001;; decade *= 10.0)
        for (const auto multiple : { 1.0, 2.0, 5.0 })
            if (seconds / (multiple * decade) <= 12.0)
                return multiple * decade;
}

// Enough decimal places to tell the ticks apart.
int decimalsFor (double step)
{
    // 0.5 gives one place, 0.02 two and 5 none; the tiny subtraction keeps a step like 0.1, whose
    // logarithm may come out a hair above 1, from getting a second place.
    return std::max (0, static_cast<int> (std::ceil (-std::log10 (step) - 1.0e-9)));
}

void drawTimeAxis (juce::Graphics& g, double seconds)
{
    const auto top = panel (0).getY();
    const auto bottom = panel (numPanels - 1).getBottom();
    const auto area = panel (numPanels - 1);
    const auto step = tickStep (seconds);
    g.setFont (font (12.0f));

    // The tolerance lets a last tick that falls exactly on the length still be drawn despite
    // rounding.
    for (int tick = 0; tick * step <= seconds + 1.0e-9; ++tick)
    {
        const auto time = tick * step;
        const auto x = area.getX() + juce::roundToInt (time / std::max (seconds, 1.0e-9) * area.getWidth());
        g.setColour (gridLine.withAlpha (0.6f));
        // Tick lines run across all four panels and the gaps between them.
        g.drawVerticalLine (x, static_cast<float> (top), static_cast<float> (bottom));
        g.setColour (captionGrey);
        g.drawText (juce::String (time, decimalsFor (step)) + " s", x - 30, bottom + 3, 60, 16,
                    juce::Justification::centred);
    }
}
} // namespace

int columnsNeeded() noexcept
{
    // One overview column per pixel of a panel's width.
    return width - leftMargin - rightMargin;
}

juce::Image draw (const Content& content)
{
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);

    g.setColour (titleBar);
    g.fillRect (0, 0, width, titleHeight);
    g.setColour (juce::Colours::white);
    g.setFont (font (19.0f, true));
    g.drawText (content.title, 20, 0, width - 40, titleHeight, juce::Justification::centredLeft);

    drawPanelFrame (g, panel (0), "input");
    drawEnvelope (g, panel (0), content.input, inputColour, 0.55f, 1.0f);

    drawPanelFrame (g, panel (1), "output over input");
    // The input is drawn first and faint so the output lies over it.
    drawEnvelope (g, panel (1), content.input, inputColour, 0.25f, 0.25f);
    drawEnvelope (g, panel (1), content.output, outputColour, 0.55f, 1.0f);

    drawPanelFrame (g, panel (2), "level");
    drawDecibelGrid (g, panel (2));
    drawLevelCurve (g, panel (2), content.input, content.seconds, inputColour);
    drawLevelCurve (g, panel (2), content.output, content.seconds, outputColour);
    drawLegend (g, panel (2), "RMS");

    drawPanelFrame (g, panel (3), "short-term loudness (LUFS)");
    drawDecibelGrid (g, panel (3));
    drawLoudnessCurve (g, panel (3), content.inputShortTermLufs, content.seconds, inputColour);
    drawLoudnessCurve (g, panel (3), content.outputShortTermLufs, content.seconds, outputColour);
    drawLegend (g, panel (3), "loudness");

    drawTimeAxis (g, content.seconds);

    g.setColour (captionGrey);
    g.setFont (font (13.0f));
    const auto captionTop = panel (numPanels - 1).getBottom() + 26;
    // The caption fills the space left below the time labels, wrapped onto at most three lines.
    g.drawFittedText (content.caption, leftMargin, captionTop, width - leftMargin - rightMargin,
                      height - captionTop - 8, juce::Justification::topLeft, 3);

    return image;
}

juce::Result writePng (const juce::Image& image, PendingFile& file)
{
    const auto stream = file.createStream();
    juce::PNGImageFormat png;
    // A failed encode is reported with the target's full path; otherwise the result is ok.
    if (! png.writeImageToStream (image, *stream))
        return juce::Result::fail ("cannot write plot \"" + file.getTarget().getFullPathName()
                                   + "\": the PNG encoder failed");
    return juce::Result::ok();
}
} // namespace RenderPlot
