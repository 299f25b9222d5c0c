#pragma once

#include "Chunk.h"
#include "FilterLowPassStereo.h"

namespace dsp
{
// Splits a signal into four bands by three low-passes fed the same input. Each band is the difference of
// neighbouring low-pass outputs, so the bands add up to the input again whatever the filters' phase.
class BandSplit
{
public:
    static constexpr int numBands = 4;

    BandSplit (double lowHz, double midHz, double highHz) noexcept;

    void setSampleRate (double newSampleRate) noexcept;

    // Both channels of a chunk: per channel, frame by frame, the bands lowest first.
    using ChunkBands = ChunkValues<numBands>;
    void split (const double* left, const double* right, int n, ChunkBands& bandsLeft, ChunkBands& bandsRight,
                const VectorMath& math) noexcept;

    void reset() noexcept;

private:
    FilterLowPassStereo crossoverLow;
    FilterLowPassStereo crossoverMid;
    FilterLowPassStereo crossoverHigh;

    // Per frame, the inputs of low, mid and high for left then right, then their outputs in place.
    ChunkValues<8> lowPassed;
};
} // namespace dsp
