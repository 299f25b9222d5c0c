/*
 * Splits a stereo chunk into four bands. Three stereo low-passes run on the same input as six
 * lanes of one eight-lane biquad call, and neighbouring outputs are then subtracted. split()
 * copies each filter's coefficients and per-channel memory into the lanes, filters the frames in
 * place, and copies the memory back. The filter objects therefore carry their state from chunk to
 * chunk. setSampleRate() and reset() forward to all three filters.
 */
#include "BandSplit.h"

namespace dsp
{
BandSplit::BandSplit (double lowHz, double midHz, double highHz) noexcept
    : crossoverLow (lowHz)
    , crossoverMid (midHz)
    , crossoverHigh (highHz)
{
}

// All six sections as six lanes of one biquad kernel: per frame, low, mid and high for left then right.
void BandSplit::split (const double* left, const double* right, int n, ChunkBands& bandsLeft, ChunkBands& bandsRight,
                       const VectorMath& math) noexcept
{
    FilterLowPassStereo* const crossovers[] = { &crossoverLow, &crossoverMid, &crossoverHigh };
    BiquadLanes lanes;

    // Lane 2 * filter + channel puts low L, low R, mid L, mid R, high L and high R in lanes 0 to
    // 5, the same order as the frame slots filled below.
    for (int filter = 0; filter < 3; ++filter)
        for (int channel = 0; channel < 2; ++channel)
            loadInto (lanes, 2 * filter + channel, crossovers[filter]->getCoefficients(),
                      crossovers[filter]->getMemory (channel));

    for (int i = 0; i < n; ++i)
    {
        // Each frame spans eight doubles, and only the first six get an input copy.
        double* const frame = lowPassed + 8 * i;
        frame[0] = frame[2] = frame[4] = left[i];
        frame[1] = frame[3] = frame[5] = right[i];
    }

    math.filter8 (lanes, lowPassed, lowPassed, n, dsp::doublePrecisionGuardBound);

    // Copying the memory back after filtering lets the next chunk continue exactly where this one
    // stopped.
    for (int filter = 0; filter < 3; ++filter)
        for (int channel = 0; channel < 2; ++channel)
            crossovers[filter]->setMemory (channel, memoryOf (lanes, 2 * filter + channel));

    for (int i = 0; i < n; ++i)
    {
        const double* const y = lowPassed + 8 * i;
        double* const outLeft = bandsLeft.values + numBands * i;
        double* const outRight = bandsRight.values + numBands * i;
        outLeft[0] = y[0];
        // The bands telescope: y0 + (y2 - y0) + (y4 - y2) + (left - y4) equals left, so the four
        // bands always sum back to the input.
        outLeft[1] = y[2] - y[0];
        outLeft[2] = y[4] - y[2];
        outLeft[3] = left[i] - y[4];
        outRight[0] = y[1];
        outRight[1] = y[3] - y[1];
        outRight[2] = y[5] - y[3];
        outRight[3] = right[i] - y[5];
    }
}

void BandSplit::reset() noexcept
{
    crossoverLow.reset();
    crossoverMid.reset();
    crossoverHigh.reset();
}

void BandSplit::setSampleRate (double newSampleRate) noexcept
{
    crossoverLow.setSampleRate (newSampleRate);
    crossoverMid.setSampleRate (newSampleRate);
    crossoverHigh.setSampleRate (newSampleRate);
}
} // namespace dsp
