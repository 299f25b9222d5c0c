#include "BandSplit.h"

namespace dsp
{
BandSplit::BandSplit (double lowHz, double midHz, double highHz) noexcept
    : crossoverLow (lowHz)
    , crossoverMid (midHz)
    , crossoverHigh (highHz)
{
}

// All six sections in one loop on local copies, so their recursions overlap instead of running one
// filter's dependency chain at a time.
void BandSplit::split (const double* left, const double* right, int n, ChunkBands& bandsLeft,
                       ChunkBands& bandsRight) noexcept
{
    const BiquadCoefficients low = crossoverLow.getCoefficients();
    const BiquadCoefficients mid = crossoverMid.getCoefficients();
    const BiquadCoefficients high = crossoverHigh.getCoefficients();
    BiquadMemory lowLeft = crossoverLow.getMemory (0);
    BiquadMemory lowRight = crossoverLow.getMemory (1);
    BiquadMemory midLeft = crossoverMid.getMemory (0);
    BiquadMemory midRight = crossoverMid.getMemory (1);
    BiquadMemory highLeft = crossoverHigh.getMemory (0);
    BiquadMemory highRight = crossoverHigh.getMemory (1);
    constexpr auto guard = &dsp::guardDoublePrecision;

    for (int i = 0; i < n; ++i)
    {
        const double l = left[i];
        const double r = right[i];
        const double loL = lowLeft.next<guard> (low, l);
        const double loR = lowRight.next<guard> (low, r);
        const double midL = midLeft.next<guard> (mid, l);
        const double midR = midRight.next<guard> (mid, r);
        const double hiL = highLeft.next<guard> (high, l);
        const double hiR = highRight.next<guard> (high, r);
        double* const outLeft = bandsLeft.values + numBands * i;
        double* const outRight = bandsRight.values + numBands * i;
        outLeft[0] = loL;
        outLeft[1] = midL - loL;
        outLeft[2] = hiL - midL;
        outLeft[3] = l - hiL;
        outRight[0] = loR;
        outRight[1] = midR - loR;
        outRight[2] = hiR - midR;
        outRight[3] = r - hiR;
    }

    crossoverLow.setMemory (0, lowLeft);
    crossoverLow.setMemory (1, lowRight);
    crossoverMid.setMemory (0, midLeft);
    crossoverMid.setMemory (1, midRight);
    crossoverHigh.setMemory (0, highLeft);
    crossoverHigh.setMemory (1, highRight);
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
