#include "EngineTestSupport.h"

#include <cmath>
#include <functional>

using namespace dsp;

namespace
{
using namespace EngineTestSupport;
using TestSignals::framesFor;

// How far a moved control has glided, read off one frame as part / whole.
struct GlideReading
{
    double part;
    double whole;
};

// The output gain and the master cross-fade sit after every stage, so an engine whose control moves differs
// from an identical engine only by the control's glide; the glide can be read off exactly.
struct GlideCase
{
    const char* name;
    double sampleRate;
    std::function<void (Engine&)> move;
    std::function<GlideReading (Frame in, Frame steady, Frame moved)> read;
    double from;
    double to;
};

// The gain glide is the ratio of the two outputs.
GlideReading gainRatio (Frame, Frame steady, Frame moved)
{
    return { moved.left, steady.left };
}

// The power glide is the share of the processed signal in the cross-fade with the input.
GlideReading processedShare (Frame in, Frame steady, Frame moved)
{
    return { moved.left - in.left, steady.left - in.left };
}

const GlideCase glideCases[] = {
    { "gainAt44k1", 44100.0, [] (auto& e) { e.setGain (0.5); }, gainRatio, 1.0, 0.5 },
    { "gainAt48k", 48000.0, [] (auto& e) { e.setGain (0.5); }, gainRatio, 1.0, 0.5 },
    { "gainAt96k", 96000.0, [] (auto& e) { e.setGain (0.5); }, gainRatio, 1.0, 0.5 },
    { "powerAt44k1", 44100.0, [] (auto& e) { e.setPower (0.0); }, processedShare, 1.0, 0.0 },
    { "powerAt96k", 96000.0, [] (auto& e) { e.setPower (0.0); }, processedShare, 1.0, 0.0 },
};

class ControlGlide : public ::testing::TestWithParam<std::tuple<GlideCase, int>>
{
};

TEST_P (ControlGlide, CoversNinetyNinePointThreePercentInTwentyMilliseconds)
{
    const auto& c = std::get<0> (GetParam());
    const int blockSize = std::get<1> (GetParam());
    Engine steady;
    Engine moving;
    steady.prepare (c.sampleRate, blockSize);
    moving.prepare (c.sampleRate, blockSize);

    const long settle = framesFor (0.5, c.sampleRate);
    const long twentyMs = framesFor (0.020, c.sampleRate);
    const auto in = music (c.sampleRate, 0.6);
    const auto steadyOut = render (steady, in, blockSize);
    const auto movedOut = render (moving, in, blockSize, { { settle, c.move } });

    // The outputs are rounded to single precision, so the glide reads most exactly where the reading's whole
    // is largest: of the last ten frames of the 20 ms, that one. m frames after the move the smoother has made
    // m steps, m / twentyMs of its 20 ms.
    const auto readingAt = [&] (long i)
    { return c.read (frameOf (in, i), frameOf (steadyOut, i), frameOf (movedOut, i)); };
    long best = settle + twentyMs - 1;

    for (long i = settle + twentyMs - 10; i < settle + twentyMs; ++i)
        if (std::abs (readingAt (i).whole) > std::abs (readingAt (best).whole))
            best = i;

    const auto reading = readingAt (best);
    const double remaining = (reading.part / reading.whole - c.to) / (c.from - c.to);
    const double steps = static_cast<double> (best - settle + 1);
    EXPECT_NEAR (remaining, std::exp (-5.0 * steps / static_cast<double> (twentyMs)), 1e-6);
}

INSTANTIATE_TEST_SUITE_P (HostRates, ControlGlide,
                          ::testing::Combine (::testing::ValuesIn (glideCases), ::testing::ValuesIn (hostBlockSizes)),
                          nameOfCaseAndBlockSize<GlideCase>);

// Every control reaches the audio through a smoother: right after a move the output has hardly left the path
// of an engine whose control stayed, and the difference grows over the following milliseconds.
struct MoveCase
{
    const char* name;
    std::function<void (Engine&)> move;
};

const MoveCase moveCases[] = {
    { "power", [] (auto& e) { e.setPower (0.0); } },
    { "gain", [] (auto& e) { e.setGain (2.0); } },
    { "transientsAmount", [] (auto& e) { e.setTransientsAmount (0.0); } },
    { "transientsBypass", [] (auto& e) { e.setTransientsBypass (1.0); } },
    { "multibandAmount", [] (auto& e) { e.setMultibandAmount (0.0); } },
    { "multibandBypass", [] (auto& e) { e.setMultibandBypass (1.0); } },
    { "parallelAmount", [] (auto& e) { e.setParallelAmount (0.0); } },
    { "parallelBypass", [] (auto& e) { e.setParallelBypass (1.0); } },
};

class ControlMove : public ::testing::TestWithParam<std::tuple<MoveCase, int>>
{
};

TEST_P (ControlMove, ProducesNoStep)
{
    const auto& c = std::get<0> (GetParam());
    const int blockSize = std::get<1> (GetParam());
    Engine steady;
    Engine moving;
    const auto in = noise (0.7, 44100 + 1323);
    const auto a = render (steady, in, blockSize);
    const auto b = render (moving, in, blockSize, { { 44100, c.move } });
    double firstFramesDifference = 0.0;
    double laterDifference = 0.0;

    for (long i = 44100; i < in.size(); ++i)
    {
        const double difference = std::max (std::abs (frameOf (a, i).left - frameOf (b, i).left),
                                            std::abs (frameOf (a, i).right - frameOf (b, i).right));

        if (i < 44100 + 5)
            firstFramesDifference = std::max (firstFramesDifference, difference);
        else if (i >= 44100 + 441)
            laterDifference = std::max (laterDifference, difference);
    }

    EXPECT_GT (laterDifference, 1e-3);
    EXPECT_LT (firstFramesDifference, 0.05 * laterDifference);
}

INSTANTIATE_TEST_SUITE_P (Controls, ControlMove,
                          ::testing::Combine (::testing::ValuesIn (moveCases), ::testing::ValuesIn (hostBlockSizes)),
                          nameOfCaseAndBlockSize<MoveCase>);
} // namespace
