/*
 * Feeds each block to the levels, the loudness meter and, when one was made, the overview, so all
 * of them see the same blocks.
 */
#include "measure/SignalMeasurement.h"

SignalMeasurement::SignalMeasurement (int numChannels, double sampleRate, std::int64_t totalSamples, int plotColumns)
    : levels (numChannels)
    , loudness (numChannels, sampleRate)
{
    if (plotColumns > 1)
        overview.emplace (totalSamples, plotColumns);
}

void SignalMeasurement::add (const SampleBlock& block)
{
    levels.add (block);
    loudness.add (block);
    if (overview.has_value())
        overview->add (block);
}
