#pragma once

#include "BandSplit.h"
#include "Chunk.h"
#include "Compressor.h"
#include "ParameterSmoother.h"

namespace dsp
{
// The engine's second section: four bands, each through its own compressor and summed again, mixed with the
// section's input by the amount; a bypass cross-fades back to the input.
class MultibandSection
{
public:
    MultibandSection() noexcept;

    void setSampleRate (double sampleRate) noexcept;
    void setAmount (double share) noexcept { amount = share; }
    void setBypass (double bypassed) noexcept { bypass = bypassed; }
    double getAmount() const noexcept { return amount; }
    double getBypass() const noexcept { return bypass; }

    void process (const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n,
                  const VectorMath& math) noexcept;

    // Filters and compressors back to silence; amount and bypass settled at their targets.
    void reset() noexcept;

private:
    static constexpr int numBands = BandSplit::numBands;

    void measureLevels (int n, const VectorMath& math) noexcept;
    void followReductions (int n, const VectorMath& math) noexcept;
    void compress (int n, const VectorMath& math) noexcept;
    void mix (const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n) noexcept;

    double bypass = 0.0;
    double amount = 1.0;
    BandSplit bandSplit;
    ParameterSmoother bypassSmoother;
    ParameterSmoother amountSmoother;
    Compressor compressors[numBands];

    // Frame by frame, the four bands side by side, so one vector call converts a whole chunk's levels or
    // gains however short the chunk, and the per-band arithmetic runs over contiguous values.
    BandSplit::ChunkBands bandsLeft;
    BandSplit::ChunkBands bandsRight;
    BandSplit::ChunkBands levelsDb;
    BandSplit::ChunkBands thresholdsDb;
    // Reductions in dB, then their gains in place.
    BandSplit::ChunkBands reductions;
    BandSplit::ChunkBands makeups;
    ChunkBuffer amounts;
    ChunkBuffer bypasses;
};
} // namespace dsp
