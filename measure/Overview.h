#pragma once

#include "measure/SampleBlock.h"

#include <cstdint>
#include <vector>

// A fixed number of columns spread evenly over a signal of known length: per column the lowest
// and highest sample of any channel and the mean square over all channels. What a plot of the
// whole signal needs, in memory that does not grow with the signal.
class SignalOverview
{
public:
    struct Column
    {
        float lowest = 0.0f;
        float highest = 0.0f;
        double meanSquare = 0.0;
    };

    SignalOverview (std::int64_t totalSamples, int numColumns);

    void add (const SampleBlock& block);

    int getNumColumns() const noexcept { return static_cast<int> (columns.size()); }
    Column getColumn (int index) const noexcept;

private:
    struct Accumulator
    {
        float lowest = 0.0f;
        float highest = 0.0f;
        double sumOfSquares = 0.0;
        std::int64_t count = 0;
    };

    int columnOf (std::int64_t sample) const noexcept;

    std::int64_t totalSamples;
    std::int64_t position = 0;
    std::vector<Accumulator> columns;
};
