#pragma once

#include "BlockRender.h"
#include "TestSignals.h"

#include "engine/Engine.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace dsp
{
namespace EngineTestSupport
{
using BlockRender::StereoSignal;

struct Frame
{
    double left;
    double right;
};

// The block lengths every behaviour test runs at: single frames, an odd length, exactly one of the engine's
// chunks, one frame past a chunk, and a usual host block of several chunks.
inline constexpr int hostBlockSizes[] = { 1, 7, 64, 65, 512 };

// A control change the host makes between blocks, before the frame it names.
struct Change
{
    long frame;
    std::function<void (Engine&)> make;
};

// Runs the input through the engine in blocks of blockSize frames, as a sample-accurate host does: every change
// is made between blocks, and the block before it is cut short so that the change lands on its frame.
inline StereoSignal render (Engine& engine, const StereoSignal& input, int blockSize,
                            const std::vector<Change>& changes = {})
{
    StereoSignal out = input;
    std::size_t nextChange = 0;

    for (long frame = 0; frame < input.size();)
    {
        while (nextChange < changes.size() && changes[nextChange].frame <= frame)
            changes[nextChange++].make (engine);

        long end = std::min (input.size(), frame + blockSize);

        if (nextChange < changes.size())
            end = std::min (end, changes[nextChange].frame);

        engine.process (out.left.data() + frame, out.right.data() + frame, static_cast<int> (end - frame));
        frame = end;
    }

    return out;
}

// frames frames of frameAt (frame), rounded to single precision as a host hands them in.
template <typename FrameAt> StereoSignal generate (long frames, FrameAt&& frameAt)
{
    StereoSignal s;
    s.left.reserve (static_cast<std::size_t> (frames));
    s.right.reserve (static_cast<std::size_t> (frames));

    for (long i = 0; i < frames; ++i)
    {
        const Frame f = frameAt (i);
        s.left.push_back (static_cast<float> (f.left));
        s.right.push_back (static_cast<float> (f.right));
    }

    return s;
}

inline Frame frameOf (const StereoSignal& s, long i)
{
    return { s.left[static_cast<std::size_t> (i)], s.right[static_cast<std::size_t> (i)] };
}

// Two tones per channel that land in different bands of the split.
inline Frame music (double sampleRate, long frame)
{
    return { TestSignals::sine (0.3, 110.0, sampleRate, frame) + TestSignals::sine (0.2, 2200.0, sampleRate, frame),
             TestSignals::sine (0.3, 440.0, sampleRate, frame) + TestSignals::sine (0.1, 6000.0, sampleRate, frame) };
}

inline StereoSignal music (double sampleRate, double seconds)
{
    return generate (TestSignals::framesFor (seconds, sampleRate),
                     [sampleRate] (long frame) { return music (sampleRate, frame); });
}

// Independent white noise on each channel.
inline StereoSignal noise (double amplitude, long frames, std::uint32_t seed = 1)
{
    TestSignals::Noise n (amplitude, seed);
    return generate (frames, [&n] (long) { return Frame{ n(), n() }; });
}

inline std::string blocksOf (int blockSize)
{
    return "blocksOf" + std::to_string (blockSize);
}

// Names a case of a suite run at every host block size: "blocksOf7".
inline std::string nameOfBlockSize (const ::testing::TestParamInfo<int>& info)
{
    return blocksOf (info.param);
}

// Names a case of a table run at every host block size after the case's name field: "gain_blocksOf7".
template <typename Case>
std::string nameOfCaseAndBlockSize (const ::testing::TestParamInfo<std::tuple<Case, int>>& info)
{
    return std::string (std::get<0> (info.param).name) + "_" + blocksOf (std::get<1> (info.param));
}
} // namespace EngineTestSupport
} // namespace dsp
