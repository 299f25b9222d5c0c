#include "LilvHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

// LV2 lets a host connect audio ports to one buffer in any combination unless the plug-in declares
// lv2:inPlaceBroken, which this one does not: whichever ports share a buffer, the output must be
// exactly what separate buffers give, sample by sample, also while the host's bypass fades.
namespace
{
constexpr int blockSize = 256;
constexpr int numBlocks = 12;

// Which of four host buffers each audio port is connected to: in left, in right, out left, out right.
// The two outputs never share one, which would leave only one of them to compare.
struct Layout
{
    const char* name;
    std::array<int, 4> bufferOf;
};

const Layout layouts[] = {
    { "Separate", { 0, 1, 2, 3 } },
    { "InPlace", { 0, 1, 0, 1 } },
    { "Crossed", { 0, 1, 1, 0 } },
    { "LeftOutputOnRightInput", { 0, 1, 1, 3 } },
    { "RightOutputOnLeftInput", { 0, 1, 2, 0 } },
    { "OneInputForBoth", { 0, 0, 2, 3 } },
    { "OneInputForBothInPlaceLeft", { 0, 0, 0, 3 } },
    { "OneInputForBothInPlaceRight", { 0, 0, 2, 0 } },
};

// A different signal per buffer, so a channel that reads the wrong input or a stale output shows.
float sample (int buffer, int block, int frame)
{
    const auto t = static_cast<double> (block * blockSize + frame);
    return static_cast<float> (0.6 * std::sin (t * (0.013 + 0.021 * buffer))
                               + 0.2 * std::sin (t * 0.31 * (buffer + 1)));
}

void setControls (LilvHost& host)
{
    host.setControl ("transientsId", 75.0f);
    host.setControl ("multibandId", 100.0f);
    host.setControl ("parallelId", 50.0f);
    host.setControl ("gainId", -3.0f);
}

// The host's bypass goes off for a while, so the fade between processed and untouched input runs.
bool enabledAt (int block)
{
    return block < 4 || block >= 8;
}

void PrintTo (const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

class Lv2Aliasing : public ::testing::TestWithParam<Layout>
{
};

std::string caseName (const ::testing::TestParamInfo<Layout>& info)
{
    return info.param.name;
}
} // namespace

TEST_P (Lv2Aliasing, SharedBuffersSoundLikeSeparateOnes)
{
    const auto& layout = GetParam();
    LilvHost reference (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI, 48000.0, blockSize);
    LilvHost aliased (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI, 48000.0, blockSize);
    ASSERT_TRUE (reference.hasInstance() && aliased.hasInstance());
    setControls (reference);
    setControls (aliased);

    std::array<std::vector<float>, 4> separate, shared;
    for (std::uint32_t port = 0; port < 4; ++port)
    {
        separate[port].resize (blockSize);
        shared[port].resize (blockSize);
        reference.connectAudio (port, separate[port].data());
        aliased.connectAudio (port, shared[static_cast<size_t> (layout.bufferOf[port])].data());
    }

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto enabled = enabledAt (block) ? 1.0f : 0.0f;
        reference.setControl ("enabled", enabled);
        aliased.setControl ("enabled", enabled);

        // Outputs start out as nonsense, so reading one before it is written shows too.
        for (auto& buffer : shared)
            std::fill (buffer.begin(), buffer.end(), 1000.0f);
        for (int frame = 0; frame < blockSize; ++frame)
            for (std::uint32_t input = 0; input < 2; ++input)
            {
                const auto buffer = layout.bufferOf[input];
                const auto value = sample (buffer, block, frame);
                separate[input][static_cast<size_t> (frame)] = value;
                shared[static_cast<size_t> (buffer)][static_cast<size_t> (frame)] = value;
            }

        reference.runBlock();
        aliased.runBlock();

        for (std::uint32_t output = 2; output < 4; ++output)
        {
            const auto& expected = separate[output];
            const auto& actual = shared[static_cast<size_t> (layout.bufferOf[output])];
            for (size_t frame = 0; frame < expected.size(); ++frame)
                ASSERT_EQ (actual[frame], expected[frame])
                    << (output == 2 ? "left" : "right") << " output, block " << block << ", frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, Lv2Aliasing, ::testing::ValuesIn (layouts), caseName);
