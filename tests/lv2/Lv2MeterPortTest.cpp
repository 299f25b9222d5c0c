#include "LilvHost.h"

#include "core/DravlenProcessor.h"
#include "lv2/MeterPorts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The meter's output ports as a host reads them after each run call: what the processor's own meter
// reads for the same audio and settings, and for a sine of known peak what a meter must show.
namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

struct MeterCase
{
    const char* name;
    // The port values the host sets, by symbol.
    std::vector<std::pair<const char*, float>> settings;
    float amplitude;
};

// A 1 kHz sine: at 48 kHz every period has a sample on each peak.
float sine (float amplitude, long frame)
{
    return amplitude * static_cast<float> (std::sin (2.0 * M_PI * 1000.0 * static_cast<double> (frame) / sampleRate));
}

// The same processor as the plug-in's, run by hand on the same blocks.
class Reference
{
public:
    // Like the host: started at the defaults, then the settings changed before the first block,
    // so both glide to them alike.
    explicit Reference (const MeterCase& c)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        processor.reset();
        auto& manager = processor.getParameterManager();
        for (const auto& [symbol, value] : c.settings)
            manager.setRawValue (symbol, value);
    }

    void run (const std::vector<float>& input)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, input.data(), blockSize);
        processor.processBlock (buffer, midi);
    }

    const dsp::PeakMeterDataSource& meter() const { return processor.getMeterSource(); }

private:
    DravlenProcessor processor;
    juce::MidiBuffer midi;
};

const MeterCase meterCases[]{
    { "power off: the input itself", { { "powerId", 0.0f } }, 0.5f },
    { "every section at work", {}, 0.5f },
    { "raised into clipping", { { "gainId", 12.0f } }, 0.5f },
    { "silence", {}, 0.0f },
};
} // namespace

TEST (Lv2MeterPorts, HoldWhatTheProcessorsMeterReads)
{
    for (const auto& c : meterCases)
    {
        SCOPED_TRACE (c.name);
        LilvHost host (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI, sampleRate, blockSize);
        ASSERT_TRUE (host.hasInstance());
        for (const auto& [symbol, value] : c.settings)
            host.setControl (symbol, value);
        Reference reference (c);

        std::vector<float> input (blockSize);
        host.connectAudio (PortLayout::audioInLeft, input.data());
        host.connectAudio (PortLayout::audioInRight, input.data());

        // Two and a half seconds: past the peak's two-second hold.
        for (long block = 0; block < 235; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
                input[static_cast<size_t> (i)] = sine (c.amplitude, block * blockSize + i);
            reference.run (input);
            host.runBlock();

            for (const auto& port : MeterPorts::ports)
                ASSERT_FLOAT_EQ (host.getControl (port.symbol), MeterPorts::valueOf (reference.meter(), port))
                    << port.symbol << " after block " << block;
        }
    }
}

// A sine with peaks at half of full scale, passed as it is: -6.02 dB held on both sides, a bar at
// that height of the meter's 48 dB (falling at most a few tenths of a dB between peaks), no clip.
TEST (Lv2MeterPorts, ShowASineAtItsPeak)
{
    LilvHost host (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI, sampleRate, blockSize);
    ASSERT_TRUE (host.hasInstance());
    host.setControl ("powerId", 0.0f);
    std::vector<float> input (blockSize);
    host.connectAudio (PortLayout::audioInLeft, input.data());
    host.connectAudio (PortLayout::audioInRight, input.data());

    // Past the two seconds for which the peak of the glide from the effect to the input is held.
    for (long block = 0; block < 300; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
            input[static_cast<size_t> (i)] = sine (0.5f, block * blockSize + i);
        host.runBlock();
    }

    const auto peakDecibels = 20.0 * std::log10 (0.5);
    for (const auto* side : { "left", "right" })
    {
        SCOPED_TRACE (side);
        const std::string suffix = std::string ("_") + side;
        EXPECT_NEAR (host.getControl ("peak" + suffix), peakDecibels, 1e-4);
        EXPECT_EQ (host.getControl ("clip" + suffix), 0.0f);
        EXPECT_LE (host.getControl ("level" + suffix), 1.0 + peakDecibels / 48.0 + 1e-6);
        EXPECT_GE (host.getControl ("level" + suffix), 1.0 + (peakDecibels - 0.5) / 48.0);
    }
}
