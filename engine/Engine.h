#pragma once

#include "Chunk.h"
#include "MeterDataSources.h"
#include "MultibandSection.h"
#include "OutputMeters.h"
#include "ParallelCompressor.h"
#include "ParameterSmoother.h"
#include "SimdPath.h"
#include "TransientSection.h"

namespace dsp
{
// The sound engine: transient shaping, four-band compression, parallel compression, output gain and a master
// cross-fade against the input, then the output meters.
//
// Blocks run stage by stage over chunks of up to chunkFrames frames in double precision, on scratch arrays
// inside the engine: nothing is allocated after construction. Every stage advances on every frame, bypassed
// or not, so a section switched back on resumes with warm state, and every control reaches the audio through
// a smoother. Targets set between blocks take effect from the next block's first frame.
class Engine final : public PeakMeterDataSource
{
public:
    // The widest vector path the CPU runs.
    Engine() noexcept;

    // A chosen vector path, for tests and benchmarks; an unavailable one falls back to the portable path.
    explicit Engine (SimdPath path) noexcept;

    // Every filter, follower and smoother keeps its frequency in Hz and its time in ms at the new rate.
    // Clears no state. Blocks of any length run, in chunks, so maxBlockSize only states what the host
    // promised; it allocates nothing.
    void prepare (double sampleRate, int maxBlockSize) noexcept;

    // Every filter, follower, detector and meter back to its fresh state, and every smoother settled at its
    // current target: after setting targets and reset(), the first block starts without a fade-in.
    void reset() noexcept;

    // Processes numFrames frames in place. left and right may be the same buffer (mono as dual mono): each
    // chunk is read whole before any of it is written, and equal channels come out equal.
    void process (float* left, float* right, int numFrames) noexcept;

    SimdPath getSimdPath() const noexcept { return simdPath; }

    // Targets, written by the processor's parameter mapping.
    void setPower (double processedShare) noexcept { power = processedShare; }
    void setTransientsAmount (double share) noexcept { transients.setAmount (share); }
    void setTransientsBypass (double bypassed) noexcept { transients.setBypass (bypassed); }
    void setMultibandAmount (double share) noexcept { multiband.setAmount (share); }
    void setMultibandBypass (double bypassed) noexcept { multiband.setBypass (bypassed); }
    void setParallelAmount (double share) noexcept { parallelCompressor.setAmount (share); }
    void setParallelBypass (double bypassed) noexcept { parallelCompressor.setBypass (bypassed); }
    void setGain (double linearGain) noexcept { gain = linearGain; }

    // The targets as last set, before smoothing: what the controls ask of the engine.
    struct Targets
    {
        double power, transientsAmount, transientsBypass, multibandAmount, multibandBypass, parallelAmount,
            parallelBypass, gain;
    };
    Targets getTargets() const noexcept;

    // Channel 0 is left, 1 right; other channels read as silent and unclipped.
    float getNormalizedMeterValue (int channel) const noexcept override;
    bool getChannelIsClipped (int channel) const noexcept override;
    float getMaxValue (int channel) const noexcept override;

private:
    // Runs the chain from inLeft/inRight to outLeft/outRight.
    void processChunk (int n) noexcept;

    SimdPath simdPath;
    const VectorMath* math;

    TransientSection transients;
    MultibandSection multiband;
    ParallelCompressor parallelCompressor;

    double power = 1.0;
    double gain = 1.0;
    ParameterSmoother powerSmoother;
    ParameterSmoother gainSmoother;

    OutputMeters meters;

    ChunkBuffer inLeft, inRight;
    ChunkBuffer shapedLeft, shapedRight;
    ChunkBuffer mixedLeft, mixedRight;
    ChunkBuffer gains, powers;
    ChunkBuffer outLeft, outRight;
};
} // namespace dsp
