#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace CliTesting;

namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586476925;
const std::string powerOff = std::string (ParameterIds::power) + "=off";

// Power of one frequency in a signal: |DFT|^2 / N^2 at that frequency (Goertzel).
double powerAt (const float* samples, int count, double frequency)
{
    const auto coefficient = 2.0 * std::cos (twoPi * frequency / rate);
    double previous = 0.0, beforeThat = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const auto current = samples[i] + coefficient * previous - beforeThat;
        beforeThat = previous;
        previous = current;
    }
    const auto power = previous * previous + beforeThat * beforeThat - coefficient * previous * beforeThat;
    return power / (static_cast<double> (count) * count);
}

struct Spectrum
{
    double worstHarmonic = 0.0; // the strongest of 2 to 9 kHz
    double noiseFloor = 0.0;    // the mean of 160 frequencies between the harmonics
    double residualPower = 0.0; // mean square of what is left once the 1 kHz tone is fitted out
};

Spectrum analyse (const juce::AudioBuffer<float>& signal)
{
    const auto* x = signal.getReadPointer (0);
    const auto n = signal.getNumSamples();
    Spectrum spectrum;
    for (int harmonic = 2; harmonic <= 9; ++harmonic)
        spectrum.worstHarmonic = std::max (spectrum.worstHarmonic, powerAt (x, n, 1000.0 * harmonic));
    for (int k = 0; k < 160; ++k)
        spectrum.noiseFloor += powerAt (x, n, 1130.25 + 53.5 * k) / 160.0;

    // Whole periods: sine, cosine and offset are orthogonal, so each coefficient is a projection.
    double s = 0.0, c = 0.0, mean = 0.0;
    for (int i = 0; i < n; ++i)
    {
        s += x[i] * std::sin (twoPi * 1000.0 * i / rate);
        c += x[i] * std::cos (twoPi * 1000.0 * i / rate);
        mean += x[i];
    }
    for (int i = 0; i < n; ++i)
    {
        const auto fitted = 2.0 * s / n * std::sin (twoPi * 1000.0 * i / rate)
                            + 2.0 * c / n * std::cos (twoPi * 1000.0 * i / rate) + mean / n;
        spectrum.residualPower += (x[i] - fitted) * (x[i] - fitted) / n;
    }
    return spectrum;
}

// A -90 dBFS 1 kHz sine, about one step of 16 bits high, as floating point.
juce::AudioBuffer<float> quietSine()
{
    juce::AudioBuffer<float> sine (1, static_cast<int> (rate * 4.0));
    for (int i = 0; i < sine.getNumSamples(); ++i)
        sine.setSample (
            0, i, static_cast<float> (std::pow (10.0, -90.0 / 20.0) * std::sin (twoPi * 1000.0 * i / rate + 0.3)));
    return sine;
}
} // namespace

// Rounding a signal about one step high to 16 bits makes its harmonics; TPDF dither turns that error
// into steady noise of a quarter step squared (a twelfth for the rounding, a sixth for the dither).
TEST (Dither, TurnsTheRoundingOfAQuietSineIntoTheoreticalNoiseWithoutHarmonics)
{
    TemporaryFolder folder;
    writeAudio (folder / "sine.wav", quietSine(), rate, 32);

    std::map<std::string, Spectrum> spectra;
    for (const auto* kind : { "tpdf", "none" })
    {
        const auto output = folder.path (std::string (kind) + ".wav");
        const auto result = ToolProcess::run (
            { "-q", "--set", powerOff, "--bits", "16", "--dither", kind, folder.path ("sine.wav"), output });
        ASSERT_EQ (result.exitCode, 0) << result.err;
        const auto written = readAudio (juce::File (output));
        ASSERT_EQ (written.bitsPerSample, 16);
        spectra[kind] = analyse (written.samples);
    }

    const auto step = std::ldexp (1.0, -15);
    const auto& dithered = spectra["tpdf"];
    EXPECT_LT (dithered.worstHarmonic, 10.0 * dithered.noiseFloor) << "a harmonic stands above the noise";
    EXPECT_NEAR (10.0 * std::log10 (dithered.residualPower / (step * step / 4.0)), 0.0, 0.5);

    // The same file rounded without dither shows what the dither removed.
    EXPECT_GT (spectra["none"].worstHarmonic, 100.0 * dithered.noiseFloor);
}

// A signal already on the integers gets no dither: a power-off render of an integer file returns
// the file's samples exactly, in every integer format and depth.
TEST (Dither, LeavesAPowerOffRenderOfIntegersBitIdentical)
{
    TemporaryFolder folder;
    const auto signal = testSignal (2, rate, 2.0);

    for (const auto& [bits, suffix] : std::vector<std::pair<int, std::string>>{ { 8, "wav" },
                                                                                { 16, "wav" },
                                                                                { 24, "wav" },
                                                                                { 8, "aiff" },
                                                                                { 16, "aiff" },
                                                                                { 24, "aiff" },
                                                                                { 16, "flac" },
                                                                                { 24, "flac" } })
    {
        SCOPED_TRACE (std::to_string (bits) + "-bit " + suffix);
        const auto input = folder / ("in" + std::to_string (bits) + "." + suffix);
        writeAudio (input, signal, rate, bits);
        const auto original = readAudio (input);

        for (const auto& extra : std::vector<std::vector<std::string>>{ {}, { "--bits", std::to_string (bits) } })
        {
            auto arguments = extra;
            const auto output = folder.path ("out." + suffix);
            for (const auto& argument :
                 { std::string ("-q"), std::string ("--set"), powerOff, input.getFullPathName().toStdString(), output })
                arguments.push_back (argument);
            const auto result = ToolProcess::run (arguments);
            ASSERT_EQ (result.exitCode, 0) << result.err;

            const auto rendered = readAudio (juce::File (output));
            ASSERT_EQ (rendered.bitsPerSample, bits);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < signal.getNumSamples(); ++i)
                    ASSERT_EQ (rendered.samples.getSample (channel, i), original.samples.getSample (channel, i))
                        << "channel " << channel << " sample " << i;
        }
    }
}

// The dither is the same every time, so a render can be repeated byte for byte.
TEST (Dither, IsTheSameInEveryRender)
{
    TemporaryFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, rate, 2.0), rate, 24);
    for (const auto* name : { "first.wav", "second.wav" })
        ASSERT_EQ (ToolProcess::run ({ "-q", "--bits", "16", folder.path ("in.wav"), folder.path (name) }).exitCode, 0);
    EXPECT_EQ (contentsOf (folder / "first.wav"), contentsOf (folder / "second.wav"));
}

// --bits chooses the output's integer depth whatever the input's; what cannot be written is refused.
TEST (Bits, ChoosesTheOutputDepthOrRefusesWhatCannotBeWritten)
{
    TemporaryFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, rate, 1.0), rate, 16);

    for (const auto& [bits, suffix] : std::vector<std::pair<int, std::string>>{
             { 8, "wav" }, { 24, "wav" }, { 32, "wav" }, { 8, "aiff" }, { 32, "aiff" }, { 24, "flac" } })
    {
        SCOPED_TRACE (std::to_string (bits) + "-bit " + suffix);
        const auto output = folder.path ("out." + suffix);
        const auto result =
            ToolProcess::run ({ "-q", "--bits", std::to_string (bits), folder.path ("in.wav"), output });
        ASSERT_EQ (result.exitCode, 0) << result.err;
        const auto written = readAudio (juce::File (output));
        EXPECT_EQ (written.bitsPerSample, bits);
        EXPECT_FALSE (written.isFloat);
    }

    struct Refusal
    {
        std::vector<std::string> options;
        int exitCode;
        std::string says;
    };
    // FLAC holds neither 8 nor 32-bit samples: a file problem, said before anything is written.
    const auto flacHolds = std::string (", which FLAC cannot hold (it holds 16 or 24-bit integers)");
    for (const auto& refusal : std::vector<Refusal>{
             { { "--bits", "12" }, 2, "--bits 12 is not an integer sample depth; it takes 8, 16, 24 or 32" },
             { { "--bits", "64" }, 2, "--bits 64 is not an integer sample depth; it takes 8, 16, 24 or 32" },
             { { "--bits", "16", "--float" }, 2, "--float and --bits" },
             { { "--bits", "32", "--float" }, 2, "--float and --bits" },
             { { "--dither", "rect" }, 2, "tpdf or none" },
             { { "--bits", "8", "--plot", folder.path ("p.png") },
               1,
               "--bits asks for 8-bit integer samples" + flacHolds },
             { { "--bits", "32", "--plot", folder.path ("p.png") },
               1,
               "--bits asks for 32-bit integer samples" + flacHolds } })
    {
        SCOPED_TRACE (refusal.says);
        auto arguments = refusal.options;
        arguments.push_back (folder.path ("in.wav"));
        arguments.push_back (folder.path ("refused.flac"));
        const auto result = ToolProcess::run (arguments);
        EXPECT_EQ (result.exitCode, refusal.exitCode) << result.err;
        EXPECT_NE (result.err.find (refusal.says), std::string::npos) << result.err;
        EXPECT_FALSE ((folder / "p.png").exists());
        EXPECT_FALSE ((folder / "refused.flac").exists());
    }
}
