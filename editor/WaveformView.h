#pragma once

#include "editor/WaveformTrace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Both scrolling waveforms in one opaque component: the input band under the translucent output
// band, over what lies behind them (paintBackdrop: the editor's panel and guide lines), the bands
// at half opacity while the component is disabled.
//
// The picture is kept at the window's physical resolution. Points lie a whole number of pixels
// apart (pointSpacing at 100 %), the newest one spacing from the right edge, so a new point scrolls
// the picture left by whole pixels and only the strip it uncovers is drawn; the rest of a paint is a
// plain copy. For that, what paintBackdrop draws must not change along x left of the newest point.
class WaveformView : public juce::Component
{
public:
    WaveformView (juce::Colour inputBandColour, juce::Colour outputBandColour);
    ~WaveformView() override;

    static constexpr int pointSpacing = 4;

    // Paints what lies behind the waveforms, in the parent's coordinates.
    std::function<void (juce::Graphics&)> paintBackdrop;

    // Message thread: moves every waiting point of both feeds in and repaints if there were any.
    void takeFrom (WaveformFeed& inputFeed, WaveformFeed& outputFeed);

    // What paintBackdrop draws has changed.
    void backdropChanged();

    void paint (juce::Graphics& g) override;
    void enablementChanged() override;

private:
    void renderBackdrop (float scale);
    void composeAll();
    void scrollIn (int newPoints);
    void fillBands (juce::Rectangle<int> area);

    const juce::Colour inputColour, outputColour;
    WaveformTrace input, output;

    // Both at physical resolution; points step pixelStep apart, the newest at x = newestX.
    juce::Image backdrop, frame;
    float frameScale = 0.0f;
    int pixelStep = pointSpacing, newestX = 0;

    bool backdropStale = true, frameStale = true;
    int pointsToScrollIn = 0;
    juce::Path band; // reused, so drawing allocates no path storage

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformView)
};
