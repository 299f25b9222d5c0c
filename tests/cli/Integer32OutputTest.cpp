#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"

#include "OutsideTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <regex>

using namespace CliTesting;

namespace
{
constexpr double rate = 48000.0;

// ffmpeg's and sox's decodes of a file as 32-bit integers, each checked to be silent about the
// file and to have the file's channels.
std::vector<std::vector<std::int32_t>> decodesOf (const std::string& path, int numChannels)
{
    std::vector<std::vector<std::int32_t>> decodes;
    const auto warned =
        OutsideTools::run ("ffmpeg -nostdin -v warning -i " + OutsideTools::quoted (path) + " -f null -");
    EXPECT_EQ (warned.exitCode, 0) << warned.output;
    // AIFF has no place for the speakers; ffmpeg guesses them aloud for its own AIFF files too.
    const auto isAiff = path.size() > 5 && path.compare (path.size() - 5, 5, ".aiff") == 0;
    const std::string guess = "Guessed Channel Layout for Input Stream #0.0 : stereo\n";
    EXPECT_TRUE (warned.output.empty() || (isAiff && warned.output == guess)) << "ffmpeg warns: " << warned.output;
    const auto soxChecked = OutsideTools::run ("sox " + OutsideTools::quoted (path) + " -n");
    EXPECT_EQ (soxChecked.exitCode, 0) << soxChecked.output;
    EXPECT_EQ (soxChecked.output.find ("WARN"), std::string::npos) << soxChecked.output;

    for (const auto& decoded :
         { OutsideTools::decodeWithFfmpeg (path, path + ".ffmpeg.s32", OutsideTools::Samples::int32),
           OutsideTools::decodeWithSox (path, path + ".sox.s32", OutsideTools::Samples::int32) })
    {
        EXPECT_EQ (decoded.numChannels, numChannels) << decoded.problem;
        decodes.push_back (decoded.words);
    }
    return decodes;
}

// What a 32-bit integer file holds for a float sample: x * 2^31, rounded, within the integers.
std::int32_t integerFor (float sample)
{
    const auto scaled = std::nearbyint (std::ldexp (static_cast<double> (sample), 31));
    return static_cast<std::int32_t> (std::clamp (scaled, -2147483648.0, 2147483647.0));
}

std::string suffixOf (const std::string& path)
{
    return path.substr (path.find_last_of ('.'));
}
} // namespace

// --bits 32 writes 32-bit integer WAV and AIFF files holding exactly x * 2^31 of every sample the
// same render writes as float, rounded and clipped, without dither; ffmpeg and sox decode them
// without a warning. Samples beyond full scale are counted in the clip note, as at other depths.
TEST (Integer32Output, HoldsTheRenderedSamplesExactly)
{
    TemporaryFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, rate, 1.0), rate, 24);

    struct Case
    {
        std::string output;
        std::string gain; // dB; +12 takes the loud parts well past full scale
        std::string described;
    };
    for (const auto& tested : std::vector<Case>{ { "out.wav", "-24.3", "32-bit WAV" },
                                                 { "out.aiff", "-24.3", "32-bit AIFF" },
                                                 { "loud.wav", "12", "32-bit WAV" },
                                                 { "loud.aiff", "12", "32-bit AIFF" } })
    {
        SCOPED_TRACE (tested.output + " at " + tested.gain + " dB");
        const auto gain = std::string (ParameterIds::gain) + "=" + tested.gain;
        const auto floatPath = folder.path ("float-" + tested.output + ".wav");
        const auto integerPath = folder.path (tested.output);
        ASSERT_EQ (ToolProcess::run ({ "-q", "--set", gain, "--float", folder.path ("in.wav"), floatPath }).exitCode,
                   0);
        const auto result = ToolProcess::run ({ "--set", gain, "--bits", "32", folder.path ("in.wav"), integerPath });
        ASSERT_EQ (result.exitCode, 0) << result.err;
        EXPECT_NE (result.out.find (tested.described), std::string::npos) << result.out;

        const auto rendered = readAudio (juce::File (floatPath)).samples;
        ASSERT_EQ (rendered.getNumChannels(), 2);
        int beyondFullScale = 0;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < rendered.getNumSamples(); ++i)
                beyondFullScale += std::abs (rendered.getSample (channel, i)) > 1.0f ? 1 : 0;
        std::smatch noted;
        const auto hasNote =
            std::regex_search (result.out, noted,
                               std::regex ("note: ([0-9]+) output samples lie beyond full scale and are clipped in the "
                                           + tested.described));
        EXPECT_EQ (hasNote, beyondFullScale > 0) << result.out;
        EXPECT_EQ (tested.gain == "12", beyondFullScale > 0);
        if (hasNote)
        {
            EXPECT_EQ (std::stoi (noted[1].str()), beyondFullScale);
        }

        for (const auto& decoded : decodesOf (integerPath, 2))
        {
            ASSERT_EQ (decoded.size(), static_cast<size_t> (rendered.getNumSamples() * 2));
            for (int i = 0; i < rendered.getNumSamples(); ++i)
                for (int channel = 0; channel < 2; ++channel)
                    ASSERT_EQ (decoded[(size_t)(i * 2 + channel)], integerFor (rendered.getSample (channel, i)))
                        << "channel " << channel << " sample " << i << " of " << suffixOf (integerPath);
        }
    }
}

// With the power off the processor returns its input, so an integer input of N <= 24 bits comes
// out of a 32-bit render with every sample k as exactly k * 2^(32-N), in WAV and AIFF alike.
TEST (Integer32Output, KeepsAPowerOffRenderOfIntegersBitExact)
{
    TemporaryFolder folder;
    const auto signal = testSignal (2, rate, 1.0);
    const auto powerOff = std::string (ParameterIds::power) + "=off";

    for (const auto& [bits, input] : std::vector<std::pair<int, std::string>>{
             { 8, "in8.wav" }, { 16, "in16.wav" }, { 24, "in24.wav" }, { 16, "in16.aiff" }, { 24, "in24.flac" } })
    {
        writeAudio (folder / input, signal, rate, bits);
        const auto original = readAudio (folder / input);
        ASSERT_EQ (original.bitsPerSample, bits);

        for (const auto* output : { "out.wav", "out.aiff" })
        {
            SCOPED_TRACE (input + " to " + output);
            const auto result = ToolProcess::run (
                { "-q", "--set", powerOff, "--bits", "32", folder.path (input), folder.path (output) });
            ASSERT_EQ (result.exitCode, 0) << result.err;

            // The input's step k / 2^(N-1) read exactly, times 2^31.
            const auto step = std::ldexp (1.0, 32 - bits);
            for (const auto& decoded : decodesOf (folder.path (output), 2))
            {
                ASSERT_EQ (decoded.size(), static_cast<size_t> (signal.getNumSamples() * 2));
                for (int i = 0; i < signal.getNumSamples(); ++i)
                    for (int channel = 0; channel < 2; ++channel)
                    {
                        const auto k =
                            std::ldexp (static_cast<double> (original.samples.getSample (channel, i)), bits - 1);
                        ASSERT_EQ (k, std::nearbyint (k));
                        ASSERT_EQ (static_cast<double> (decoded[(size_t)(i * 2 + channel)]), k * step)
                            << "channel " << channel << " sample " << i;
                    }
            }
        }
    }
}
