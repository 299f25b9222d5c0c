#pragma once

#include "audiofile/PendingFile.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

// The picture of a render: the input's and the output's waveform envelopes, both signals' RMS
// level in dB and short-term loudness over time, and the settings as a caption. Always 1200 x 700 pixels, drawn by the
// software renderer, so it looks the same with or without a display.
class SignalOverview;

namespace RenderPlot
{
inline constexpr int width = 1200;
inline constexpr int height = 700;

// The overview columns the picture draws: one per pixel of its plotting width.
int columnsNeeded() noexcept;

struct Content
{
    const SignalOverview& input;
    const SignalOverview& output;
    const std::vector<double>& inputShortTermLufs; // one value every LoudnessMeter::shortTermStepSeconds
    const std::vector<double>& outputShortTermLufs;
    double seconds = 0.0;
    juce::String title;
    juce::String caption;
};

juce::Image draw (const Content& content);

// The picture as a PNG into a pending file, to be moved into place by the caller.
juce::Result writePng (const juce::Image& image, PendingFile& file);
} // namespace RenderPlot
