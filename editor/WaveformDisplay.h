#pragma once

#include "core/WaveformFeed.h"

#include <juce_audio_utils/juce_audio_utils.h>

// One of the two scrolling waveforms: the framework's visualiser, fed with the points the
// processor's feed has waiting. Each point arrives as its low and high value, two samples that the
// visualiser joins into the one range it draws.
class WaveformDisplay : public juce::AudioVisualiserComponent
{
public:
    explicit WaveformDisplay (juce::Colour waveformColour);

    // Message thread: moves every waiting point of feed into the display.
    void takeFrom (WaveformFeed& feed);

    // Message thread: throws away what feed has waiting, points from before this display existed.
    static void discardWaiting (WaveformFeed& feed);
};
