/*
 * Runs the render tool as a separate process on generated audio and compares its files with
 * renderDirectly, which renders the same input at the same rate, block size and settings inside
 * the test process. The cases cover exact float output across channel counts, rates and block
 * sizes, and the container and bit depth chosen for the output. They also cover how --preset and
 * --set combine, that an existing output is replaced only by a finished render, and that the
 * render starts at its settings. Last comes how a preset given by name is looked up through the
 * XDG data folders. Each test owns its own TemporaryFolder, so no two runs share files.
 */
#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <map>

using namespace CliTesting;

namespace
{
// The asserts stop at the first differing sample, so a broken render reports one channel and index
// instead of thousands of failures. Equality is exact, with no tolerance, so any difference in
// processing fails.
void expectSameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                << "channel " << channel << " sample " << i;
}

// The first list is taken by value and appended to, so callers can pass temporaries and their own
// lists stay unchanged.
std::vector<std::string> joined (std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

// Settings lists shared by the match cases. Each entry gives a parameter id, the text passed to
// --set, and the value the direct render uses; the empty list leaves every parameter at its
// default.
const std::vector<Setting> defaults{};
const std::vector<Setting> pushed{ { ParameterIds::transients, "75", 75.0f },
                                   { ParameterIds::gain, "-3.5", -3.5f },
                                   { ParameterIds::multibandPower, "off", 0.0f } };
// Power off together with a gain of 6 checks that the tool matches the processor in this
// combination too, whatever the processor does with the gain while bypassed.
const std::vector<Setting> bypassed{ { ParameterIds::power, "off", 0.0f }, { ParameterIds::gain, "6", 6.0f } };
// The gain at -48 and the transients at 0 sit at the bottom of their ranges, and the parallel
// amount at 100 at its top.
const std::vector<Setting> extremes{ { ParameterIds::parallel, "100", 100.0f },
                                     { ParameterIds::transients, "0", 0.0f },
                                     { ParameterIds::gain, "-48", -48.0f } };
} // namespace

// A render through the tool is the processor's own output, sample for sample, whatever the
// channels, rate, block size and settings.
struct MatchCase
{
    std::string name;
    int numChannels;
    double sampleRate;
    int blockSize;
    // Passed both to the tool as --set arguments and to renderDirectly, so both renders start from
    // the same parameter values.
    std::vector<Setting> settings;
};

class RenderMatchesProcessor : public ::testing::TestWithParam<MatchCase>
{
protected:
    TemporaryFolder folder;
};

TEST_P (RenderMatchesProcessor, SampleForSample)
{
    const auto& match = GetParam();
    // 1.3 s of signal, written at 32 bits and rendered with --float, so neither side is rounded to
    // a smaller depth before the exact comparison.
    const auto input = testSignal (match.numChannels, match.sampleRate, 1.3);
    writeAudio (folder / "in.wav", input, match.sampleRate, 32);

    const auto result = ToolProcess::run (joined ({ "--float", "--quiet", "--block", std::to_string (match.blockSize),
                                                    folder.path ("in.wav"), folder.path ("out.wav") },
                                                  setArguments (match.settings)));
    ASSERT_EQ (result.exitCode, 0) << result.err;
    // With --quiet a successful render prints nothing on either stream.
    EXPECT_EQ (result.out + result.err, "");

    const auto output = readAudio (folder / "out.wav");
    EXPECT_TRUE (output.isFloat);
    EXPECT_EQ (output.sampleRate, match.sampleRate);
    // The direct render uses the same block size the tool got through --block, so the comparison
    // holds at that block size too.
    expectSameSamples (output.samples, renderDirectly (input, match.sampleRate, match.blockSize, match.settings));
}

// The block sizes run from 7 to 4095, and 300, 4095 and 7 are not powers of two. The rates run
// from 22050 to 96000 Hz, and one case is mono.
INSTANTIATE_TEST_SUITE_P (Cases, RenderMatchesProcessor,
                          ::testing::Values (MatchCase{ "StereoDefaults", 2, 44100.0, 512, defaults },
                                             MatchCase{ "StereoSettingsOddBlock", 2, 48000.0, 300, pushed },
                                             MatchCase{ "MonoSettings", 1, 44100.0, 64, pushed },
                                             MatchCase{ "BypassedWithGain", 2, 96000.0, 4095, bypassed },
                                             MatchCase{ "ExtremesTinyBlocks", 2, 22050.0, 7, extremes }),
                          [] (const ::testing::TestParamInfo<MatchCase>& tested) { return tested.param.name; });

// The output keeps the input's channels, rate and bit depth unless --float asks for float, and
// its format follows its suffix.
struct FormatCase
{
    std::string name;
    std::string inputName;
    int inputBits;
    std::string outputName;
    bool floatOutput;
    int outputBits;
    bool outputIsFloat;
    std::string formatName;
};

class RenderFormats : public ::testing::TestWithParam<FormatCase>
{
protected:
    TemporaryFolder folder;
};

TEST_P (RenderFormats, KeepBitDepthOrGoFloat)
{
    const auto& format = GetParam();
    const auto sampleRate = 48000.0;
    writeAudio (folder / format.inputName, testSignal (2, sampleRate, 0.5), sampleRate, format.inputBits);
    const auto input = readAudio (folder / format.inputName);

    // There are no --set arguments, so the expected output below is the default render at
    // 512-sample blocks.
    std::vector<std::string> arguments{ "--quiet", folder.path (format.inputName), folder.path (format.outputName) };
    if (format.floatOutput)
        arguments.push_back ("--float");

    const auto result = ToolProcess::run (arguments);
    ASSERT_EQ (result.exitCode, 0) << result.err;

    const auto output = readAudio (folder / format.outputName);
    EXPECT_EQ (output.formatName.toStdString(), format.formatName);
    EXPECT_EQ (output.bitsPerSample, format.outputBits);
    EXPECT_EQ (output.isFloat, format.outputIsFloat);
    EXPECT_EQ (output.sampleRate, sampleRate);
    ASSERT_EQ (output.samples.getNumChannels(), 2);
    ASSERT_EQ (output.samples.getNumSamples(), input.samples.getNumSamples());

    // The samples are the render's, rounded to the output's depth; at 16 bits and fewer after TPDF
    // dither of less than a step either way.
    const auto expected = renderDirectly (input.samples, sampleRate, 512, {});
    // Worked values: 16 bits give a step of 1/32768 and a tolerance of 1.5 steps to allow for the
    // dither. 24 bits give 1/8388608 and one step for rounding. Float gives a step and tolerance
    // of 0, so float samples must match exactly.
    const auto step = format.outputIsFloat ? 0.0f : 1.0f / static_cast<float> (1 << (format.outputBits - 1));
    const auto tolerance = step * (format.outputBits <= 16 ? 1.5f : 1.0f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
        {
            // An integer file holds nothing beyond full scale.
            const auto held = format.outputIsFloat ? expected.getSample (channel, i)
                                                   : juce::jlimit (-1.0f, 1.0f, expected.getSample (channel, i));
            ASSERT_NEAR (output.samples.getSample (channel, i), held, tolerance) << "sample " << i;
        }
}

// "in.aif" checks that the shorter AIFF suffix is read, and "Flac24ToAiff24" checks that FLAC
// works as an input.
INSTANTIATE_TEST_SUITE_P (
    Cases, RenderFormats,
    ::testing::Values (FormatCase{ "Wav24ToWav24", "in.wav", 24, "out.wav", false, 24, false, "WAV file" },
                       FormatCase{ "Wav24ToFloat", "in.wav", 24, "out.wav", true, 32, true, "WAV file" },
                       FormatCase{ "Wav16ToFlac16", "in.wav", 16, "out.flac", false, 16, false, "FLAC file" },
                       FormatCase{ "Flac24ToAiff24", "in.flac", 24, "out.aiff", false, 24, false, "AIFF file" },
                       FormatCase{ "Aiff16ToWav16", "in.aif", 16, "out.wav", false, 16, false, "WAV file" }),
    [] (const ::testing::TestParamInfo<FormatCase>& tested) { return tested.param.name; });

// --preset sets everything first, then every --set overrides it, in whichever order they are given.
class PresetAndSettings : public ::testing::TestWithParam<bool>
{
protected:
    TemporaryFolder folder;
};

TEST_P (PresetAndSettings, SettingsWinOverThePreset)
{
    // true gives --preset before --set, false after it; both orders must give the same output.
    const auto presetFirst = GetParam();
    const auto sampleRate = 44100.0;
    const auto input = testSignal (2, sampleRate, 0.8);
    writeAudio (folder / "in.wav", input, sampleRate, 32);

    // Every parameter away from its default; the gain, at the bottom of its range, is then overridden.
    const std::map<std::string, float> normalised{
        { ParameterIds::power, 1.0f },           { ParameterIds::transients, 1.0f },
        { ParameterIds::transientsPower, 1.0f }, { ParameterIds::multiband, 0.25f },
        { ParameterIds::multibandPower, 1.0f },  { ParameterIds::parallel, 0.75f },
        { ParameterIds::parallelPower, 0.0f },   { ParameterIds::gain, 0.0f }
    };
    std::vector<std::pair<std::string, float>> entries;
    std::vector<Setting> expected;
    // normalised.at throws if the table gains a parameter this map does not list, so every table
    // parameter must have a value here. Each value goes into the preset as written and into the
    // expected settings after conversion to its real range.
    for (const auto& data : createParameterTable())
    {
        const auto value = normalised.at (data.id.toStdString());
        entries.emplace_back (data.id.toStdString(), value);
        expected.push_back ({ data.id, "", data.range.convertFrom0to1 (value) });
    }
    // The override is appended after the preset's gain entry, whose normalised 0 converts to -48.
    // The direct render receives the list in that order.
    expected.push_back ({ ParameterIds::gain, "", -6.0f });

    folder.get().getChildFile ("p.zlm2").replaceWithText (presetText (entries));
    const std::vector<std::string> preset{ "--preset", folder.path ("p.zlm2") };
    const auto settings = setArguments ({ { ParameterIds::gain, "-6", -6.0f } });
    // The settings go either before or after the --preset pair; --float and the two files always
    // come last.
    const auto options = presetFirst ? joined (preset, settings) : joined (settings, preset);

    const auto result =
        ToolProcess::run (joined (options, { "--float", folder.path ("in.wav"), folder.path ("out.wav") }));
    ASSERT_EQ (result.exitCode, 0) << result.err;
    expectSameSamples (readAudio (folder / "out.wav").samples, renderDirectly (input, sampleRate, 512, expected));

    // The summary lists what was used.
    EXPECT_NE (result.out.find (std::string (ParameterIds::gain) + "=-6"), std::string::npos) << result.out;
    // The parallel power switch comes from the preset, where its normalised 0 shows as off.
    EXPECT_NE (result.out.find (std::string (ParameterIds::parallelPower) + "=off"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P (Orders, PresetAndSettings, ::testing::Bool(),
                          [] (const ::testing::TestParamInfo<bool>& tested)
                          { return tested.param ? "PresetGivenFirst" : "PresetGivenLast"; });

TEST (RenderReplacing, AnExistingOutputIsReplacedOnlyByTheFinishedRender)
{
    TemporaryFolder folder;
    const auto input = testSignal (1, 44100.0, 0.4);
    writeAudio (folder / "in.wav", input, 44100.0, 32);
    // The old output differs from the new render in channels, length and depth, so any part of it
    // left in the file would fail the exact comparison.
    writeAudio (folder / "out.wav", testSignal (2, 44100.0, 0.1), 44100.0, 16);

    const auto result = ToolProcess::run ({ "--quiet", "--float", folder.path ("in.wav"), folder.path ("out.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    expectSameSamples (readAudio (folder / "out.wav").samples, renderDirectly (input, 44100.0, 512, {}));
    // Only the input and the output may remain; no temporary file is left beside them.
    EXPECT_EQ (namesIn (folder.get()), (std::vector<std::string>{ "in.wav", "out.wav" }));
}

// With the power off the output is the input from the very first sample, and with it on the first
// block is already processed at the settings, not on the way to them from the defaults.
TEST (RenderStart, IsAtTheSettingsFromTheFirstSample)
{
    TemporaryFolder folder;
    const auto input = testSignal (2, 48000.0, 0.5);
    writeAudio (folder / "in.wav", input, 48000.0, 32);

    // With the power off the file must equal the input exactly from sample 0, which rules out any
    // fade or ramp at the start.
    const auto bypass = ToolProcess::run ({ "--float", "--quiet", "--set", std::string (ParameterIds::power) + "=off",
                                            folder.path ("in.wav"), folder.path ("bypassed.wav") });
    ASSERT_EQ (bypass.exitCode, 0) << bypass.err;
    expectSameSamples (readAudio (folder / "bypassed.wav").samples, input);

    // The gain change shows in full from the first sample: against the render at the default gain,
    // the first tenth of a second is as much quieter as the rest.
    for (const auto* gain : { "0", "-12" })
    {
        // Renders gain0.wav and gain-12.wav from the same input so that their levels can be
        // compared window by window.
        const auto rendered =
            ToolProcess::run ({ "--float", "--quiet", "--set", std::string (ParameterIds::gain) + "=" + gain,
                                folder.path ("in.wav"), folder.path (std::string ("gain") + gain + ".wav") });
        ASSERT_EQ (rendered.exitCode, 0) << rendered.err;
    }
    const auto unity = readAudio (folder / "gain0.wav").samples;
    const auto quieter = readAudio (folder / "gain-12.wav").samples;
    // The decibel ratio of channel 0's RMS levels over one window of the two renders.
    const auto levelDifference = [&] (int start, int length)
    {
        return juce::Decibels::gainToDecibels (quieter.getRMSLevel (0, start, length)
                                               / unity.getRMSLevel (0, start, length));
    };
    // At 48 kHz, 4800 samples are the first tenth of a second, 480 the first ten milliseconds, and
    // 12000 to 24000 the span from 0.25 s to 0.5 s. A gain ramping in from the default would leave
    // the early windows nearer 0 dB than -12.
    EXPECT_NEAR (levelDifference (0, 4800), -12.0, 0.05);
    EXPECT_NEAR (levelDifference (0, 480), -12.0, 0.05);
    EXPECT_NEAR (levelDifference (12000, 12000), -12.0, 0.05);
}

// A preset given by name alone is found in the preset folder; a missing one is reported with both
// places looked in.
TEST (PresetByName, IsFoundInThePresetFolder)
{
    TemporaryFolder folder;
    // The folder under XDG_DATA_HOME where the tool looks for a preset given by name.
    const auto presets = folder / "data/ZLM/presets/Dravlen2Lite";
    ASSERT_TRUE (presets.createDirectory());
    // The preset sets only the gain, at a normalised 0.25, so the summary's gain shows which file
    // was read.
    presets.getChildFile ("Punchy Drums.zlm2").replaceWithText (presetText ({ { ParameterIds::gain, 0.25f } }));
    writeAudio (folder / "in.wav", testSignal (2, 44100.0, 0.3), 44100.0, 32);

    ToolProcess::Options options;
    // Pointing XDG_DATA_HOME into the temporary folder keeps the user's real presets out of the
    // run.
    options.variables = { { "XDG_DATA_HOME", folder.path ("data") } };
    // This run gives the name with its suffix; the factory test below gives it without one.
    const auto found = ToolProcess::run (
        { "--preset", "Punchy Drums.zlm2", folder.path ("in.wav"), folder.path ("out.wav") }, options);
    ASSERT_EQ (found.exitCode, 0) << found.err;
    // The expected text is built with juce::String's formatting of the converted value rather than
    // written out, so it matches however the number is printed.
    const auto expectedGain = parameterData (ParameterIds::gain).range.convertFrom0to1 (0.25f);
    EXPECT_NE (found.out.find (std::string (ParameterIds::gain) + "=" + juce::String (expectedGain).toStdString()),
               std::string::npos)
        << found.out;

    const auto missing =
        ToolProcess::run ({ "--preset", "Nothing Here", folder.path ("in.wav"), folder.path ("out.wav") }, options);
    EXPECT_EQ (missing.exitCode, 1);
    EXPECT_NE (missing.err.find ("no preset \"Nothing Here\""), std::string::npos) << missing.err;
    // The error must name the user preset folder as one of the places searched.
    EXPECT_NE (missing.err.find (presets.getFullPathName().toStdString()), std::string::npos) << missing.err;
}

// With only a system installation's presets, a name is found in the factory folder of
// $XDG_DATA_DIRS, and a user's preset of the same name takes its place, as in the plug-in's list.
TEST (PresetByName, IsFoundInTheFactoryFolderUnlessTheUserHasOneOfTheSameName)
{
    TemporaryFolder folder;
    const auto factory = folder / "system/ZLM/presets/Dravlen2Lite";
    const auto user = folder / "data/ZLM/presets/Dravlen2Lite";
    ASSERT_TRUE (factory.createDirectory());
    factory.getChildFile ("Punchy Drums.zlm2").replaceWithText (presetText ({ { ParameterIds::gain, 0.25f } }));
    writeAudio (folder / "in.wav", testSignal (2, 44100.0, 0.3), 44100.0, 32);

    ToolProcess::Options options;
    options.variables = { { "XDG_DATA_HOME", folder.path ("data") },
                          { "XDG_DATA_DIRS", folder.path ("elsewhere") + ":" + folder.path ("system") } };
    const auto gainSetting = [] (float normalised)
    {
        const auto gain = parameterData (ParameterIds::gain).range.convertFrom0to1 (normalised);
        return std::string (ParameterIds::gain) + "=" + juce::String (gain).toStdString();
    };
    const auto render = [&] {
        return ToolProcess::run ({ "--preset", "Punchy Drums", folder.path ("in.wav"), folder.path ("out.wav") },
                                 options);
    };

    // The user folder does not exist yet, so only the factory copy can be found.
    const auto fromFactory = render();
    ASSERT_EQ (fromFactory.exitCode, 0) << fromFactory.err;
    EXPECT_NE (fromFactory.out.find (gainSetting (0.25f)), std::string::npos) << fromFactory.out;

    // A user copy with a different gain, created afterwards, must take the factory copy's place
    // under the same name.
    ASSERT_TRUE (user.createDirectory());
    user.getChildFile ("Punchy Drums.zlm2").replaceWithText (presetText ({ { ParameterIds::gain, 0.75f } }));
    const auto fromUser = render();
    ASSERT_EQ (fromUser.exitCode, 0) << fromUser.err;
    EXPECT_NE (fromUser.out.find (gainSetting (0.75f)), std::string::npos) << fromUser.out;
}
