#pragma once

#include "core/WaveformFeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// One of the two scrolling waveforms: the last pointsShown points of the processor's feed, the
// newest at the right, each drawn as the band from its low to its high value over the full height
// (-1 at the bottom, 1 at the top). It repaints only when new points arrive.
class WaveformDisplay : public juce::Component
{
public:
    explicit WaveformDisplay (juce::Colour waveformColour);
    ~WaveformDisplay() override;

    void paint (juce::Graphics& g) override;

    // Message thread: moves every waiting point of feed into the display; answers how many.
    int takeFrom (WaveformFeed& feed);

private:
    static constexpr size_t numPoints = static_cast<size_t> (WaveformFeed::pointsShown);

    const juce::Colour colour;
    std::array<WaveformFeed::Point, numPoints> points{}; // a ring; oldest at `oldest`
    size_t oldest = 0;
    juce::Path outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformDisplay)
};
