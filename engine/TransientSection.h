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

    // process() for one frame, with the building blocks' own std math: cheaper than a chunk of one.
    void processFrame (double& left, double& right) noexcept;

    // Filters and envelopes back to silence; cross-feed, amounts and bypass settled at their targets.
    void reset() noexcept;

private:
    void detect (const double* inLeft, const double* inRight, int n) noexcept;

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
    ChunkBuffer bypasses;
};
} // namespace dsp
