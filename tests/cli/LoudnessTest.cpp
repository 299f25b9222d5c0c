#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"
#include "measure/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <regex>

using namespace CliTesting;

namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// The power gain of the standard's K-weighting at a frequency: its two 48 kHz biquads, a high
// shelf of about +4 dB above 1.5 kHz and a high-pass at 38 Hz, evaluated on the unit circle.
double kWeightingPowerGain (double frequency)
{
    const auto z = std::polar (1.0, -twoPi * frequency / rate); // z^-1
    const auto biquad = [&] (double b0, double b1, double b2, double a1, double a2)
    { return (b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z); };
    const auto shelf =
        biquad (1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585);
    const auto highPass = biquad (1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621);
    return std::norm (shelf * highPass);
}

// Sines at the given frequencies and peak amplitudes, in every channel, with fixed random phases,
// faded in and out over 5 ms: a tone switched on at once is a step, and a band-limited step
// overshoots the tone's peak.
juce::AudioBuffer<float> tones (int numChannels, double seconds, const std::vector<std::pair<double, double>>& partials)
{
    juce::AudioBuffer<float> buffer (numChannels, static_cast<int> (seconds * rate));
    buffer.clear();
    juce::Random random (1770);
    const auto fade = [&] (int i)
    {
        const auto edge = std::min (i, buffer.getNumSamples() - 1 - i) / (0.005 * rate);
        return edge >= 1.0 ? 1.0 : 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * edge);
    };
    for (const auto& [frequency, amplitude] : partials)
    {
        const auto phase = random.nextDouble() * twoPi;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto sample =
                static_cast<float> (fade (i) * amplitude * std::sin (twoPi * frequency * i / rate + phase));
            for (int channel = 0; channel < numChannels; ++channel)
                buffer.addSample (channel, i, sample);
        }
    }
    return buffer;
}

// BS.1770: L = -0.691 + 10 log10 (sum over channels of the K-weighted mean square). A steady
// sum of sines has the mean square sum over partials of amplitude^2 / 2 times the K power gain
// at its frequency, the same in each channel; a mono file counts as the same signal twice.
double expectedLoudness (const std::vector<std::pair<double, double>>& partials)
{
    double weightedMeanSquare = 0.0;
    for (const auto& [frequency, amplitude] : partials)
        weightedMeanSquare += amplitude * amplitude / 2.0 * kWeightingPowerGain (frequency);
    return -0.691 + 10.0 * std::log10 (2.0 * weightedMeanSquare);
}

std::unique_ptr<LoudnessMeter> measure (const juce::AudioBuffer<float>& signal)
{
    auto meter = std::make_unique<LoudnessMeter> (signal.getNumChannels(), rate);
    for (int start = 0; start < signal.getNumSamples(); start += 512)
    {
        const auto length = std::min (512, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block (signal.getNumChannels(), length);
        for (int channel = 0; channel < signal.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, signal, channel, start, length);
        meter->add ({ block.getArrayOfReadPointers(), block.getNumChannels(), block.getNumSamples() });
    }
    return meter;
}

// Pink: equal power in every twelfth of an octave from 20 Hz to 20 kHz, -20 dBFS RMS in all.
std::vector<std::pair<double, double>> pinkPartials()
{
    std::vector<std::pair<double, double>> partials;
    for (auto frequency = 20.0; frequency < 20000.0; frequency *= std::pow (2.0, 1.0 / 12.0))
        partials.emplace_back (frequency, 0.0);
    const auto amplitude = std::sqrt (2.0 * 0.01 / static_cast<double> (partials.size()));
    for (auto& partial : partials)
        partial.second = amplitude;
    return partials;
}
} // namespace

// A 997 Hz sine at -20 dBFS peak in both channels reads -20.0 LUFS: the K-weighting's +0.69 dB
// there cancels the standard's -0.691, and two channels of mean square 0.01 / 2 add up to 0.01.
// Mono counts twice, so reads the same. Its true peak is its peak; a steady tone has no range.
TEST (Loudness, OfASineAndOfPinkNoiseIsWhatTheStandardGives)
{
    const std::vector<std::pair<double, double>> sine{ { 997.0, 0.1 } };
    EXPECT_NEAR (expectedLoudness (sine), -20.0, 0.01);

    for (const auto numChannels : { 1, 2 })
    {
        SCOPED_TRACE (numChannels);
        const auto meter = measure (tones (numChannels, 10.0, sine));
        EXPECT_NEAR (meter->integratedLufs(), -20.0, 0.05);
        EXPECT_NEAR (meter->truePeakDbtp(), -20.0, 0.1);
        EXPECT_NEAR (meter->rangeLu(), 0.0, 0.1);
        ASSERT_EQ (meter->shortTermLufs().size(), 100u);
        EXPECT_NEAR (meter->shortTermLufs().back(), -20.0, 0.05);
    }

    const auto pink = pinkPartials();
    const auto pinkLoudness = measure (tones (2, 10.0, pink))->integratedLufs();
    EXPECT_NEAR (pinkLoudness, expectedLoudness (pink), 0.1);
}

// --json prints the whole summary as one object a script can read back.
TEST (Loudness, JsonSummaryReadsBack)
{
    TemporaryFolder folder;
    writeAudio (folder / "sine.wav", tones (2, 5.0, { { 997.0, 0.1 } }), rate, 32);

    const auto result = ToolProcess::run ({ "--json", "--set", std::string (ParameterIds::power) + "=off",
                                            folder.path ("sine.wav"), folder.path ("out.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_EQ (ToolProcess::lines (result.out).size(), 1u) << result.out;

    const auto parsed = juce::JSON::parse (juce::String (result.out));
    ASSERT_TRUE (parsed.isObject()) << result.out;
    EXPECT_EQ (parsed["output"].toString(), juce::String (folder.path ("out.wav")));
    EXPECT_EQ (parsed["outputFormat"].toString(), "32-bit float WAV");
    EXPECT_EQ (parsed["settings"][juce::Identifier (ParameterIds::power)].toString(), "off");
    EXPECT_EQ (static_cast<int> (parsed["channels"]), 2);
    EXPECT_EQ (static_cast<int> (parsed["samples"]), 240000);
    for (const auto* side : { "inputLevels", "outputLevels" })
    {
        SCOPED_TRACE (side);
        EXPECT_NEAR (static_cast<double> (parsed[side]["integratedLufs"]), -20.0, 0.05);
        EXPECT_NEAR (static_cast<double> (parsed[side]["truePeakDbtp"]), -20.0, 0.1);
        EXPECT_NEAR (static_cast<double> (parsed[side]["peakDbfs"][1]), -20.0, 0.05);
    }
    EXPECT_GT (static_cast<double> (parsed["realTimeFactor"]), 0.0);
    EXPECT_TRUE (parsed["notes"].isArray());
}

// A script reading --json reads one object for every run, a refused one too, naming the same error
// as the line on standard error.
TEST (Json, ARefusedInputStillPrintsOneObjectNamingTheError)
{
    TemporaryFolder folder;
    writeAudio (folder / "sine.wav", tones (2, 1.0, { { 997.0, 0.1 } }), rate, 24);
    (folder / "notes.wav").replaceWithText ("not audio");

    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases{
        { "missing input", { folder.path ("absent.wav"), folder.path ("out.wav") } },
        { "not audio", { folder.path ("notes.wav"), folder.path ("out.wav") } },
        { "missing preset",
          { "--preset", folder.path ("absent.zlm2"), folder.path ("sine.wav"), folder.path ("out.wav") } },
        { "unknown output suffix", { folder.path ("sine.wav"), folder.path ("out.xyz") } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto arguments = c.arguments;
        arguments.insert (arguments.begin(), "--json");
        const auto result = ToolProcess::run (arguments);
        EXPECT_EQ (result.exitCode, 1) << result.err;
        ASSERT_EQ (ToolProcess::lines (result.out).size(), 1u) << result.out;

        const auto parsed = juce::JSON::parse (juce::String (result.out));
        ASSERT_TRUE (parsed.isObject()) << result.out;
        const auto error = parsed["error"].toString();
        EXPECT_TRUE (error.isNotEmpty()) << result.out;
        EXPECT_NE (result.err.find (error.toStdString()), std::string::npos) << result.err;
        EXPECT_TRUE (parsed["input"].toString().isNotEmpty()) << result.out;
        EXPECT_FALSE ((folder / "out.wav").exists());
    }
}

// The speed is the whole job's, from its start to its last file closed; the processor's share is
// the detail beside it.
TEST (Json, RealTimeFactorIsTheWholeJobs)
{
    TemporaryFolder folder;
    writeAudio (folder / "sine.wav", tones (2, 3.0, { { 997.0, 0.1 } }), rate, 24);

    const auto result = ToolProcess::run ({ "--json", folder.path ("sine.wav"), folder.path ("out.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto parsed = juce::JSON::parse (juce::String (result.out));
    const auto job = static_cast<double> (parsed["jobSeconds"]);
    const auto processing = static_cast<double> (parsed["processingSeconds"]);
    EXPECT_GT (processing, 0.0);
    EXPECT_GE (job, processing);
    EXPECT_NEAR (static_cast<double> (parsed["realTimeFactor"]) * job, static_cast<double> (parsed["seconds"]), 1.0e-6);

    const auto text = ToolProcess::run ({ folder.path ("sine.wav"), folder.path ("again.wav") });
    EXPECT_TRUE (std::regex_search (text.out, std::regex ("rendered 3\\.00 s in [0-9.]+ s: [0-9.]+x real time \\(the "
                                                          "processor [0-9.]+ s\\)")))
        << text.out;
}
