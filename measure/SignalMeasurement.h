#pragma once

#include "measure/Levels.h"
#include "measure/Loudness.h"
#include "measure/Overview.h"

#include <optional>

// Everything measured of one signal as it passes block by block: its levels and loudness, and its
// overview when a plot is to be drawn of it.
struct SignalMeasurement
{
    // No overview for fewer than two plot columns.
    SignalMeasurement (int numChannels, double sampleRate, std::int64_t totalSamples, int plotColumns);

    void add (const SampleBlock& block);

    SignalLevels levels;
    LoudnessMeter loudness;
    std::optional<SignalOverview> overview;
};
