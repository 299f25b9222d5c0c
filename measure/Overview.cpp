/*
 * Keeps one accumulator per column and routes every frame to the column its sample position falls
 * in, folding all of that frame's channels into it. getColumn turns an accumulator into its
 * lowest, highest and mean square.
 */
#include "measure/Overview.h"

#include <algorithm>

// Both counts are kept at least one so columnOf never divides by zero or indexes an empty vector.
SignalOverview::SignalOverview (std::int64_t total, int numColumns)
    : totalSamples (std::max<std::int64_t> (1, total))
    , columns (static_cast<size_t> (std::max (1, numColumns)))
{
}

int SignalOverview::columnOf (std::int64_t sample) const noexcept
{
    // With 1000 samples and 100 columns, sample 995 lands in column 99; positions past the total
    // are clamped into the last column.
    const auto column = sample * static_cast<std::int64_t> (columns.size()) / totalSamples;
    return static_cast<int> (std::clamp<std::int64_t> (column, 0, static_cast<std::int64_t> (columns.size()) - 1));
}

void SignalOverview::add (const SampleBlock& block)
{
    for (int i = 0; i < block.numFrames; ++i)
    {
        auto& column = columns[(size_t)columnOf (position + i)];

        for (int channel = 0; channel < block.numChannels; ++channel)
        {
            const auto sample = block.channel (channel)[i];
            // The first sample of a column sets both extremes, since the zero they start at may
            // lie outside its range.
            column.lowest = column.count == 0 ? sample : std::min (column.lowest, sample);
            column.highest = column.count == 0 ? sample : std::max (column.highest, sample);
            column.sumOfSquares += static_cast<double> (sample) * sample;
            ++column.count;
        }
    }

    position += block.numFrames;
}

SignalOverview::Column SignalOverview::getColumn (int index) const noexcept
{
    const auto& column = columns[(size_t)index];

    // A column no sample reached reads as zeros.
    if (column.count == 0)
        return {};

    return { column.lowest, column.highest, column.sumOfSquares / static_cast<double> (column.count) };
}
