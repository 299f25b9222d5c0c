#include "RealtimeWatch.h"

#include "lv2/Lv2Plugin.h"
#include "lv2/PortLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

// The plug-in's run call, as a host's audio thread makes it: ports moved between calls, the host's
// bypass switched, blocks longer than the announced maximum, the meter's outputs written. Nothing in it may allocate,
// make a system call or wait; a moved port takes the framework's own listener lock, as host automation does in the
// other formats, and is then the only lock taken.
TEST (Lv2Realtime, RunNeitherAllocatesNorWaits)
{
    if (! RealtimeWatch::isActive())
        GTEST_SKIP() << "a sanitizer owns the functions the watch counts";

    auto plugin = Lv2Plugin::create (48000.0, nullptr);
    ASSERT_NE (plugin, nullptr);

    constexpr int longestBlock = 3 * 4096 + 17; // longer than the 4096 frames assumed without options
    std::array<std::vector<float>, 4> audio;
    for (auto& channel : audio)
        channel.assign (longestBlock, 0.0f);
    std::array<float, PortLayout::count> controls{ 1.0f, 50.0f, 1.0f, 50.0f, 1.0f, 50.0f, 1.0f, 0.0f, 1.0f };
    for (std::uint32_t port = 0; port < 4; ++port)
        plugin->connect (port, audio[port].data());
    for (std::uint32_t port = PortLayout::firstParameter; port < PortLayout::count; ++port)
        plugin->connect (port, &controls[port - PortLayout::firstParameter]);
    plugin->activate();

    std::mt19937 random (5);
    std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
    for (int block = 0; block < 300; ++block)
    {
        const auto moved = block % 4 == 0;
        if (moved)
            controls[7] = static_cast<float> (block % 20) - 10.0f; // gain
        if (block % 50 == 25)
            controls[8] = controls[8] > 0.5f ? 0.0f : 1.0f; // the host's bypass
        const auto frames = block % 7 == 0 ? longestBlock : 1 + block * 37 % 1024;
        for (int i = 0; i < frames; ++i)
            audio[0][static_cast<size_t> (i)] = audio[1][static_cast<size_t> (i)] = sample (random);

        const RealtimeWatch watch;
        plugin->run (static_cast<std::uint32_t> (frames));

        ASSERT_EQ (watch.allocations() + watch.deallocations(), 0u) << "block " << block;
        ASSERT_EQ (watch.systemCalls(), 0u) << "block " << block;
        ASSERT_EQ (watch.waits(), 0u) << "block " << block;
        if (! moved)
        {
            ASSERT_TRUE (watch.clean()) << "block " << block;
        }
    }

    // The meter's outputs were written: the left level shows the noise.
    EXPECT_GT (controls[PortLayout::firstMeter - PortLayout::firstParameter], 0.0f);
}
