/*
 * Shows two channels of level, clip state and held peak read from the source. refresh() snapshots
 * the last readings, reads afresh, and repaints only the bar well, clip box or peak text whose
 * reading changed; once it has read, paint draws those stored readings, otherwise paint reads for
 * itself. While disabled neither reads, so the last readings stay on screen.
 */
#include "editor/PeakMeter.h"

namespace
{
// The bars are linear in dB from here to 0 dB; a lower peak has no number worth showing.
constexpr float floorDecibels = -48.0f;

// Layout in pixels: the left channel sits leftX in from the edge and the right one at width - 25,
// which leaves the same 10 pixel margin for a 15 pixel channel; the text boxes hold the peak
// numbers at the top and the captions at the bottom.
constexpr int channelWidth = 15;
constexpr int leftX = 10;
constexpr int clipBoxTop = 15;
constexpr int clipBoxHeight = 12;
constexpr int wellTop = 30;
constexpr int textWidth = 35;
constexpr int textHeight = 15;

// A level that isn't a number in 0..1 would draw a bar outside its well.
float sanitisedLevel (float level) noexcept
{
    // A NaN fails the comparison and becomes 0, as does a negative level; anything above 1 is held
    // at 1.
    return level >= 0.0f ? std::min (level, 1.0f) : 0.0f;
}
} // namespace

PeakMeter::PeakMeter (const DataSource* meterSource)
    : source (meterSource)
{
}

PeakMeter::~PeakMeter() = default;

juce::String PeakMeter::peakText (float peakDecibels)
{
    // Written negated so a NaN peak also shows "-inf"; exactly -48 still shows "-48.0", and the
    // initial -96 shows "-inf".
    if (! (peakDecibels >= floorDecibels))
        return "-inf";

    return juce::String (peakDecibels, 1);
}

void PeakMeter::readSource()
{
    // Without a source the readings keep their initial values: empty bars, unlit clip boxes and
    // "-inf" peaks.
    if (source == nullptr)
        return;

    for (int channel = 0; channel < 2; ++channel)
        levels[(size_t)channel] = sanitisedLevel (source->getNormalizedMeterValue (channel));

    for (int channel = 0; channel < 2; ++channel)
        clipped[(size_t)channel] = source->getChannelIsClipped (channel);

    for (int channel = 0; channel < 2; ++channel)
        peaks[(size_t)channel] = source->getMaxValue (channel);
}

bool PeakMeter::refresh()
{
    if (! isEnabled())
        return false;

    const auto shownLevels = levels;
    const auto shownClips = clipped;
    const auto shownPeaks = peaks;
    readByRefresh = true;
    readSource();

    // Only the parts that show something new; the captions and the other channel stay.
    const auto width = getWidth();
    const std::array<int, 2> channelX{ leftX, width - 25 };
    const std::array<int, 2> textX{ 0, width - textWidth };
    auto anyNew = false;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        if (levels[channel] != shownLevels[channel])
            repaint (channelX[channel], wellTop, channelWidth, getHeight() - 45);

        if (clipped[channel] != shownClips[channel])
            repaint (channelX[channel], clipBoxTop, channelWidth, clipBoxHeight);

        if (peaks[channel] != shownPeaks[channel])
            repaint (textX[channel], 0, textWidth, textHeight);

        anyNew = anyNew || levels[channel] != shownLevels[channel] || clipped[channel] != shownClips[channel]
                 || peaks[channel] != shownPeaks[channel];
    }

    return anyNew;
}

void PeakMeter::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto wellHeight = height - 45;
    const std::array<int, 2> channelX{ leftX, width - 25 };

    g.setColour (juce::Colours::black);

    for (const auto x : channelX)
    {
        g.fillRect (x, clipBoxTop, channelWidth, clipBoxHeight);
        g.fillRect (x, wellTop, channelWidth, wellHeight);
    }

    // Driven by refresh(), a paint must draw the readings refresh() compared, or a part it did not
    // repaint could go stale.
    if (isEnabled() && ! readByRefresh)
        readSource();

    g.setColour (textColour);
    g.setFont (11.0f);
    g.drawText (peakText (peaks[0]), 0, 0, textWidth, textHeight, juce::Justification::centredTop, true);
    g.drawText (peakText (peaks[1]), width - textWidth, 0, textWidth, textHeight, juce::Justification::centredTop,
                true);

    g.setColour (clipColour);

    for (size_t channel = 0; channel < 2; ++channel)
        if (clipped[channel])
            g.fillRect (channelX[channel], clipBoxTop, channelWidth, clipBoxHeight);

    g.setColour (textColour.withAlpha (getAlpha() * 0.5f));

    for (size_t channel = 0; channel < 2; ++channel)
    {
        // A full level puts the top at wellTop, a zero level at height - 15, the well's bottom,
        // which gives no bar. With a height of 200 the well is 155 pixels, and level 0.5 gives top
        // 107.5 and a bar 77.5 tall.
        const auto top = static_cast<float> (wellTop) + (1.0f - levels[channel]) * static_cast<float> (wellHeight);
        const auto barHeight = std::max (0.0f, static_cast<float> (height - 15) - top);
        g.fillRect (juce::Rectangle<float> (static_cast<float> (channelX[channel]), top,
                                            static_cast<float> (channelWidth), barHeight));
    }

    g.setColour (captionColour);
    g.drawText ("Left", 0, height - textHeight, textWidth, textHeight, juce::Justification::centredBottom, true);
    g.drawText ("Right", width - textWidth, height - textHeight, textWidth, textHeight,
                juce::Justification::centredBottom, true);
}
