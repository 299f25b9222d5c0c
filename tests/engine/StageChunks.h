#pragma once

#include "engine/Chunk.h"

#include <algorithm>

// Drives one stage of the engine the way the engine does: chunk by chunk, in double precision.
namespace StageChunks
{
// Frame i of a test signal, and the frame a stage made of it.
struct Frame
{
    double left;
    double right;
};

// Runs frames frames of signal (i) through a stage's chunk process, chunk by chunk, and hands each input and
// output frame to look (i, in, out).
template <typename ProcessChunk, typename Signal, typename Look>
void run (ProcessChunk&& processChunk, long frames, Signal&& signal, Look&& look)
{
    dsp::ChunkBuffer inLeft, inRight, outLeft, outRight;

    for (long first = 0; first < frames; first += dsp::chunkFrames)
    {
        const int n = static_cast<int> (std::min<long> (dsp::chunkFrames, frames - first));

        for (int i = 0; i < n; ++i)
        {
            const Frame in = signal (first + i);
            inLeft[i] = in.left;
            inRight[i] = in.right;
        }

        processChunk (inLeft, inRight, outLeft, outRight, n);

        for (int i = 0; i < n; ++i)
            look (first + i, Frame{ inLeft[i], inRight[i] }, Frame{ outLeft[i], outRight[i] });
    }
}
} // namespace StageChunks
