#include "editor/WaveformDisplay.h"

WaveformDisplay::WaveformDisplay (juce::Colour waveformColour) : juce::AudioVisualiserComponent (1)
{
    setBufferSize (WaveformFeed::pointsShown);
    setSamplesPerBlock (2);
    setColours (juce::Colours::transparentWhite, waveformColour);
    setOpaque (false);
}

void WaveformDisplay::takeFrom (WaveformFeed& feed)
{
    feed.drain ([this] (WaveformFeed::Point point) {
        pushSample (&point.low, 1);
        pushSample (&point.high, 1);
    });
}

void WaveformDisplay::discardWaiting (WaveformFeed& feed)
{
    feed.drain ([] (WaveformFeed::Point) {});
}
