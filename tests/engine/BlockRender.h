#pragma once

#include "FloatUlps.h"
#include "engine/Engine.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace dsp
{
// Rendering helpers for comparing the block engine with the per-frame oracle.
namespace BlockRender
{
struct StereoSignal
{
    std::vector<float> left;
    std::vector<float> right;

    long size() const { return static_cast<long> (left.size()); }
};

// A programme that changes character every 0.1 to 0.6 s: noise bursts with a fast decay, low sines decaying
// over their segment, tremolo tones, silence and full-scale square waves, each channel a little different.
inline StereoSignal variedProgramme (double sampleRate, double seconds, std::uint32_t seed)
{
    constexpr double pi = 3.141592653589793;
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    std::uniform_real_distribution<double> symmetric (-1.0, 1.0);
    const long total = std::lround (seconds * sampleRate);

    StereoSignal s;
    s.left.reserve (static_cast<std::size_t> (total));
    s.right.reserve (static_cast<std::size_t> (total));

    while (s.size() < total)
    {
        const long length = std::min (total - s.size(), std::lround ((0.1 + 0.5 * unit (random)) * sampleRate));
        const int kind = static_cast<int> (unit (random) * 5.0);
        const double level = 0.05 + 0.95 * unit (random);
        const double frequency = kind == 1 ? 30.0 + 90.0 * unit (random) : 110.0 + 1500.0 * unit (random);

        for (long i = 0; i < length; ++i)
        {
            const double t = static_cast<double> (i) / sampleRate;
            double l = 0.0;
            double r = 0.0;

            switch (kind)
            {
            case 0: // noise burst
                l = level * std::exp (-t * 12.0) * symmetric (random);
                r = level * std::exp (-t * 9.0) * symmetric (random);
                break;
            case 1: // decaying low sine
                l = level * std::exp (-t * 4.0) * std::sin (2.0 * pi * frequency * t);
                r = 0.8 * l;
                break;
            case 2: // tremolo tone
                l = level * (0.5 + 0.5 * std::sin (2.0 * pi * 6.0 * t)) * std::sin (2.0 * pi * frequency * t);
                r = level * (0.5 + 0.5 * std::cos (2.0 * pi * 4.0 * t)) * std::sin (2.0 * pi * frequency * t);
                break;
            case 3: // silence
                break;
            default: // full-scale square, the right channel a quarter period behind
                l = std::sin (2.0 * pi * frequency * t) >= 0.0 ? 1.0 : -1.0;
                r = std::cos (2.0 * pi * frequency * t) >= 0.0 ? 1.0 : -1.0;
                break;
            }

            s.left.push_back (static_cast<float> (l));
            s.right.push_back (static_cast<float> (r));
        }
    }

    return s;
}

// Every target the processor sets, in the engine's own units.
struct Controls
{
    double power = 1.0;
    double transientsAmount = 1.0;
    double transientsBypass = 0.0;
    double multibandAmount = 1.0;
    double multibandBypass = 0.0;
    double parallelAmount = 1.0;
    double parallelBypass = 0.0;
    double gain = 1.0;
};

// For the block engine and the oracle alike.
template <typename AnyEngine> void apply (AnyEngine& engine, const Controls& c)
{
    engine.setPower (c.power);
    engine.setTransientsAmount (c.transientsAmount);
    engine.setTransientsBypass (c.transientsBypass);
    engine.setMultibandAmount (c.multibandAmount);
    engine.setMultibandBypass (c.multibandBypass);
    engine.setParallelAmount (c.parallelAmount);
    engine.setParallelBypass (c.parallelBypass);
    engine.setGain (c.gain);
}

// Targets that take effect from a given frame on.
struct Automation
{
    long frame;
    Controls controls;
};

// Renders in blocks of blockSize frames, cut short at every automation point and every checkpoint, so a
// change lands at a block boundary and the meters can be read where the oracle reads them. Calls
// atCheckpoint (frame) once the frames before each checkpoint are processed; checkpoints are ascending.
template <typename AtCheckpoint>
StereoSignal renderInBlocks (Engine& engine, const StereoSignal& input, int blockSize,
                             const std::vector<Automation>& automation, const std::vector<long>& checkpoints,
                             AtCheckpoint&& atCheckpoint)
{
    StereoSignal out = input;
    std::size_t nextChange = 0;
    std::size_t nextCheckpoint = 0;
    long frame = 0;

    while (true)
    {
        while (nextCheckpoint < checkpoints.size() && checkpoints[nextCheckpoint] == frame)
            atCheckpoint (checkpoints[nextCheckpoint++]);

        if (frame >= input.size())
            break;

        while (nextChange < automation.size() && automation[nextChange].frame <= frame)
            apply (engine, automation[nextChange++].controls);

        long end = std::min (input.size(), frame + blockSize);

        if (nextChange < automation.size())
            end = std::min (end, automation[nextChange].frame);

        if (nextCheckpoint < checkpoints.size())
            end = std::min (end, checkpoints[nextCheckpoint]);

        engine.process (out.left.data() + frame, out.right.data() + frame, static_cast<int> (end - frame));
        frame = end;
    }

    return out;
}

inline StereoSignal renderInBlocks (Engine& engine, const StereoSignal& input, int blockSize)
{
    return renderInBlocks (engine, input, blockSize, {}, {}, [] (long) {});
}
} // namespace BlockRender
} // namespace dsp
