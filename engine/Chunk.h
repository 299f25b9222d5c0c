#pragma once

#include "VectorMath.h"

namespace dsp
{
// The engine works through every block in chunks of at most this many frames, stage by stage, on scratch
// arrays held inside the stages themselves. Nothing is allocated after construction, and one chunk's arrays
// stay close to the first-level cache; a longer chunk saves little, since every stage's per-chunk setup is
// already small against 64 frames of work.
inline constexpr int chunkFrames = 64;
static_assert (chunkFrames % VectorMath::step == 0, "the vector kernels run whole steps over a chunk");

// ValuesPerFrame values for each frame of a chunk, frame by frame. Zeroed at construction, so the padding the
// vector kernels read past a short chunk holds harmless values.
template <int ValuesPerFrame> struct alignas (64) ChunkValues
{
    double values[chunkFrames * ValuesPerFrame] = {};

    double* data() noexcept { return values; }
    const double* data() const noexcept { return values; }
    operator double*() noexcept { return values; }
    operator const double*() const noexcept { return values; }
};

// One value per frame.
using ChunkBuffer = ChunkValues<1>;
} // namespace dsp
