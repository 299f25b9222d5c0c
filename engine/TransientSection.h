#pragma once

#include "Chunk.h"
#include "FilterMono.h"
#include "ParameterSmoother.h"
#include "TransientShaper.h"

namespace dsp
{
// The engine's first section: two band-limited transient detectors, each mostly one channel with some of
// the other, drive an onset shaper and then a tail shaper; a bypass cross-fades back to the input.
class TransientSection
{
public:
    TransientSection() noexcept;

    void setSampleRate (double sampleRate) noexcept;
    void setAmount (double share) noexcept;
    void setBypass (double bypassed) noexcept { bypass = bypassed; }
    double getAmount() const noexcept { return onsetShaper.getAmount(); }
    double getBypass() const noexcept { return bypass; }

    void process (const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n,
                  const VectorMath& math) noexcept;

    // Filters and envelopes back to silence; cross-feed, amounts and bypass settled at their targets.
    void reset() noexcept;

private:
    static constexpr int numShapers = 2;
    static constexpr int envelopesPerFrame = 4 * numShapers;
    static constexpr int gainsPerFrame = 2 * numShapers;

    void detect (const double* inLeft, const double* inRight, int n) noexcept;
    void followEnvelopes (int n, const VectorMath& math) noexcept;
    void computeGains (int n, const VectorMath& math) noexcept;
    void shape (const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n) noexcept;

    double bypass = 0.0;
    double crossfeed;
    ParameterSmoother bypassSmoother;
    ParameterSmoother crossfeedSmoother;
    TransientShaper onsetShaper;
    TransientShaper tailShaper;
    FilterHighPassMono highPassA;
    FilterHighPassMono highPassB;
    FilterLowPassMono lowPassA;
    FilterLowPassMono lowPassB;

    ChunkBuffer crossfeeds;
    ChunkBuffer magnitudesA;
    ChunkBuffer magnitudesB;
    // Frame by frame, so one vector call converts all of a chunk's values however short the chunk: the
    // onset shaper's envelopes A1, A2, B1, B2 then the tail shaper's, in dB in place; then per frame the
    // gains for onset left, onset right, tail left, tail right.
    ChunkValues<envelopesPerFrame> envelopes;
    ChunkValues<gainsPerFrame> gains;
    ChunkBuffer emphases[numShapers];
    ChunkBuffer amounts[numShapers];
    ChunkBuffer bypasses;
};
} // namespace dsp
