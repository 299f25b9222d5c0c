#pragma once

#include "engine/MeterDataSources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The two-channel output meter: a bar, a clip box and the held peak of each channel. It reads the
// engine through DataSource on the editor's refresh, which repaints only the parts whose reading
// changed (left alone, it reads whenever it paints); it keeps the readings, which it draws
// unchanged while it is disabled.
class PeakMeter : public juce::Component
{
public:
    using DataSource = dsp::PeakMeterDataSource;

    explicit PeakMeter (const DataSource* source);
    ~PeakMeter() override;

    void paint (juce::Graphics& g) override;

    // Reads the source and repaints if anything it shows changed; answers whether it did.
    bool refresh();

    // The text shown for a held peak in dB: "-inf" below the meter's floor.
    static juce::String peakText (float peakDecibels);

    juce::Colour textColour{ 0x00000000 };    // peak texts and bars
    juce::Colour captionColour{ 0x00000000 }; // "Left" and "Right"
    juce::Colour clipColour{ 0x00000000 };    // a lit clip box

private:
    void readSource();

    const DataSource* const source;
    std::array<float, 2> levels{ 0.0f, 0.0f };
    std::array<bool, 2> clipped{ false, false };
    std::array<float, 2> peaks{ -96.0f, -96.0f };
    bool readByRefresh = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakMeter)
};
