/*
 * Runs the command-line tool once for each wrong invocation and checks that every case fails the
 * same way. Each case must produce the expected exit status, nothing on standard output, and
 * exactly one standard-error line that starts with the tool's error prefix and contains the case's
 * message. The in and out folders must also be left exactly as they were. Each BadInputCase
 * carries arguments and a message with "{in}" and "{out}" placeholders, which withFolders swaps
 * for the fixture's real folder paths just before the run. Messages that depend on the parameter
 * table, such as the list of valid ids or a range, are built from that table when the suite is
 * instantiated rather than written out by hand.
 */
#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace CliTesting;

namespace
{
// One wrong invocation: "{in}" and "{out}" in the arguments stand for the input and output folders.
struct BadInputCase
{
    // Becomes the gtest name of the instantiated test, so every case needs its own name made only
    // of letters, digits and underscores.
    std::string name;
    std::vector<std::string> arguments;
    // Expected status of the run, either fileProblem or badArguments.
    int exitCode;
    // The placeholders are replaced here too, and the check is a substring search, so the message
    // need not cover the whole line.
    std::string message; // a part of the one error line
};

// Status expected when a file cannot be read, written or used as asked.
constexpr int fileProblem = 1;
// Status expected when the command line itself is refused.
constexpr int badArguments = 2;

// Prints a float in the default stream form, so 24.0f gives "24" and 0.5f gives "0.5", without
// trailing zeros or a fixed number of decimals.
std::string shortNumber (float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// Joins every table id in table order, for example ids a, b and c give "a, b, c"; the separator is
// left out before the first id because ids is still empty at that point.
std::string validIds()
{
    std::string ids;
    for (const auto& data : createParameterTable())
        ids += (ids.empty() ? "" : ", ") + data.id.toStdString();
    return ids;
}

// For an id whose range runs from -12 to 12 with label L, this gives "ID takes -12 to 12 L", the
// phrase expected after a bad value.
std::string rangeOf (const char* id)
{
    const auto& data = parameterData (id);
    return std::string (id) + " takes " + shortNumber (data.range.start) + " to " + shortNumber (data.range.end) + " "
           + data.label.toStdString();
}

std::vector<BadInputCase> badInputCases()
{
    const std::string gain = ParameterIds::gain;
    const std::string power = ParameterIds::power;
    // One above the top of gain's range, printed in the same short form, so the value is
    // guaranteed to be refused as out of range.
    const auto tooHigh = shortNumber (parameterData (ParameterIds::gain).range.end + 1.0f);
    // A readable input made in SetUp, used by every case whose problem lies somewhere other than
    // the input.
    const auto good = "{in}/good.wav";

    return {
        // Arguments
        { "NoArguments", {}, badArguments, "missing INPUT and OUTPUT" },
        { "NoOutput", { good }, badArguments, "missing OUTPUT" },
        { "ThirdFile", { good, "{out}/a.wav", "{out}/b.wav" }, badArguments, "unexpected argument \"{out}/b.wav\"" },
        { "UnknownOption", { "--louder", good, "{out}/r.wav" }, badArguments, "unknown option \"--louder\"" },
        { "OptionWithoutValue", { good, "{out}/r.wav", "--block" }, badArguments, "--block needs a value" },
        { "BlockOfZero", { "--block", "0", good, "{out}/r.wav" }, badArguments, "--block 0 is not a block size" },
        { "BlockNotANumber",
          { "--block", "big", good, "{out}/r.wav" },
          badArguments,
          "--block big is not a block size" },
        { "BlockTooLarge", { "--block", "100000", good, "{out}/r.wav" }, badArguments, "from 1 to 16384" },
        { "PresetTwice",
          { "--preset", "a", "--preset", "b", good, "{out}/r.wav" },
          badArguments,
          "--preset given more than once" },
        { "DemoWithInput", { "--demo", good, "{out}/r.wav" }, badArguments, "--demo renders the built-in signal" },
        { "WriteInputWithoutDemo",
          { "--write-input", "{out}/d.wav", good, "{out}/r.wav" },
          badArguments,
          "needs --demo" },

        // Settings
        { "UnknownId",
          { "--set", "loudnessId=3", good, "{out}/r.wav" },
          badArguments,
          "unknown parameter id \"loudnessId\"; valid ids: " + validIds() },
        { "SettingWithoutValue",
          { "--set", gain, good, "{out}/r.wav" },
          badArguments,
          "--set expects ID=VALUE, got \"" + gain + "\"" },
        { "ValueNotANumber",
          { "--set", gain + "=loud", good, "{out}/r.wav" },
          badArguments,
          gain + "=loud is not a number; " + rangeOf (ParameterIds::gain) },
        { "ValueWithUnit",
          { "--set", gain + "=3dB", good, "{out}/r.wav" },
          badArguments,
          gain + "=3dB is not a number" },
        { "ValueOutOfRange",
          { "--set", gain + "=" + tooHigh, good, "{out}/r.wav" },
          badArguments,
          gain + "=" + tooHigh + " is out of range; " + rangeOf (ParameterIds::gain) },
        { "SwitchWord",
          { "--set", power + "=yes", good, "{out}/r.wav" },
          badArguments,
          power + "=yes is not a switch position; " + power + " takes off or on" },

        // Input
        { "MissingInput",
          { "{in}/nothing.wav", "{out}/r.wav" },
          fileProblem,
          "cannot read INPUT \"{in}/nothing.wav\": no such file" },
        { "InputIsAFolder",
          { "{in}/folder", "{out}/r.wav" },
          fileProblem,
          "cannot read INPUT \"{in}/folder\": it is a folder" },
        { "InputIsNotAudio",
          { "{in}/garbage.wav", "{out}/r.wav" },
          fileProblem,
          "is not an audio file that can be read" },
        { "InputHasThreeChannels",
          { "{in}/three.wav", "{out}/r.wav" },
          fileProblem,
          "has 3 channels; only mono and stereo" },

        // Presets
        { "ForeignPreset",
          { "--preset", "{in}/foreign.zlm2", good, "{out}/r.wav" },
          fileProblem,
          "preset \"{in}/foreign.zlm2\" is not a " + std::string (PresetLocation::productName) + " preset" },
        { "MissingPreset",
          { "--preset", "{in}/nothing.zlm2", good, "{out}/r.wav" },
          fileProblem,
          "cannot read preset" },
        { "PresetIsAFolder", { "--preset", "{in}/folder", good, "{out}/r.wav" }, fileProblem, "it is a folder" },
        { "ForeignPresetOverExistingOutput",
          { "--preset", "{in}/foreign.zlm2", good, "{out}/existing.wav" },
          fileProblem,
          "is not a " + std::string (PresetLocation::productName) + " preset" },

        // Output
        { "UnknownOutputFormat",
          { good, "{out}/r.mp3" },
          fileProblem,
          "cannot tell the format of OUTPUT \"{out}/r.mp3\"" },
        { "MissingOutputFolder",
          { good, "{out}/nowhere/r.wav" },
          fileProblem,
          "its folder \"{out}/nowhere\" does not exist" },
        { "OutputFolderIsAFile", { good, "{in}/good.wav/r.wav" }, fileProblem, "\"{in}/good.wav\" is not a folder" },
        { "OutputIsAFolder", { good, "{out}" }, fileProblem, "cannot write OUTPUT \"{out}\": it is a folder" },
        { "OutputIsInput", { good, good }, fileProblem, "OUTPUT \"{in}/good.wav\" is the same file as INPUT" },
        { "OutputIsInputByAnotherPath", { good, "{in}/folder/../good.wav" }, fileProblem, "is the same file as INPUT" },
        { "OutputLinksToInput", { good, "{out}/link.wav" }, fileProblem, "is the same file as INPUT" },
        { "FloatIntoFlac",
          { "--float", good, "{out}/r.flac" },
          fileProblem,
          "--float asks for 32-bit float samples, which FLAC cannot hold (it holds 16 or 24-bit integers)" },
        { "FloatIntoAiff",
          { "--float", good, "{out}/r.aiff" },
          fileProblem,
          "which AIFF cannot hold (it holds 8, 16, 24 or 32-bit integers)" },
        { "FlacRefusesTheRate", { "{in}/fast.wav", "{out}/r.flac" }, fileProblem, "16-bit FLAC cannot be written at" },
        { "PlotNotPng", { "--plot", "{out}/p.jpg", good, "{out}/r.wav" }, fileProblem, "its name must end in .png" },
        { "PlotIsOutput",
          { "--plot", "{out}/r.wav", good, "{out}/r.wav" },
          fileProblem,
          "plot \"{out}/r.wav\" is the same file as OUTPUT" },
        { "PlotFolderMissing",
          { "--plot", "{out}/nowhere/p.png", good, "{out}/r.wav" },
          fileProblem,
          "cannot write plot" },
        { "DemoCopyIsOutput",
          { "--demo", "--write-input", "{out}/r.wav", "{out}/r.wav" },
          fileProblem,
          "--write-input file \"{out}/r.wav\" is the same file as OUTPUT" },
    };
}

// Replaces every "{in}" and then every "{out}", so "{in}/a {in}/b" with in "/t/in" becomes
// "/t/in/a /t/in/b". Each search resumes just after the inserted path, so a path that itself holds
// the token is not expanded again.
std::string withFolders (std::string text, const std::string& in, const std::string& out)
{
    for (const auto& [token, path] : { std::pair{ std::string ("{in}"), in }, std::pair{ std::string ("{out}"), out } })
        for (auto at = text.find (token); at != std::string::npos; at = text.find (token, at + path.size()))
            text.replace (at, token.size(), path);
    return text;
}
} // namespace

// An input folder with good and bad inputs, and an output folder that already holds a file.
class BadInput : public ::testing::TestWithParam<BadInputCase>
{
protected:
    // gtest makes a new fixture for each case, so SetUp fills a fresh temporary folder every time
    // and no case sees another case's leftovers.
    void SetUp() override
    {
        const auto in = folder / "in";
        const auto out = folder / "out";
        // createDirectory also makes the missing parent "in". The subfolder serves the cases that
        // pass a folder where a file is expected, and the "folder/../good.wav" path.
        in.getChildFile ("folder").createDirectory();
        out.createDirectory();

        // Two channels, 0.2 s at 44100 Hz, 16-bit.
        writeAudio (in.getChildFile ("good.wav"), testSignal (2, 44100.0, 0.2), 44100.0, 16);
        // Three channels, for the refusal of anything other than mono or stereo.
        writeAudio (in.getChildFile ("three.wav"), testSignal (3, 44100.0, 0.1), 44100.0, 16);
        // Beyond any rate FLAC can store.
        writeAudio (in.getChildFile ("fast.wav"), testSignal (2, 44100.0, 0.01), 2000000.0, 16);
        // A text file under a .wav name.
        in.getChildFile ("garbage.wav").replaceWithText ("this is text, not audio\n");
        // A preset whose first line is another plugin's name instead of the expected header;
        // presetText writes that line, then the count, then the id and value lines.
        in.getChildFile ("foreign.zlm2")
            .replaceWithText (presetText ({ { ParameterIds::gain, 0.5f } }, "SomeOtherPlugin"));

        // A 24-bit file already present in the output folder, so the checks can show that a failed
        // run leaves it untouched, as in ForeignPresetOverExistingOutput.
        writeAudio (out.getChildFile ("existing.wav"), testSignal (2, 44100.0, 0.05), 44100.0, 24);
        // Creates out/link.wav as a symbolic link to in/good.wav, without overwriting anything,
        // for OutputLinksToInput.
        in.getChildFile ("good.wav").createSymbolicLink (out.getChildFile ("link.wav"), false);
    }

    TemporaryFolder folder;
};

TEST_P (BadInput, FailsWithOneLineAndLeavesNothingBehind)
{
    // Each case runs on its own fixture, so the SetUp files are always present.
    const auto& badCase = GetParam();
    const auto in = folder.path ("in");
    const auto out = folder.path ("out");

    // These snapshots, taken before the run, are compared after it to prove that nothing was
    // created, deleted or changed even though the run failed.
    const auto outBefore = namesIn (folder / "out");
    const auto inBefore = namesIn (folder / "in");
    const auto existingBefore = contentsOf (folder / "out/existing.wav");
    const auto inputBefore = contentsOf (folder / "in/good.wav");

    std::vector<std::string> arguments;
    for (const auto& argument : badCase.arguments)
        arguments.push_back (withFolders (argument, in, out));

    // The tool is run as a separate process, so its exit status and both output streams can be
    // checked.
    const auto result = ToolProcess::run (arguments);

    EXPECT_EQ (result.exitCode, badCase.exitCode);
    EXPECT_EQ (result.out, "");
    const auto lines = ToolProcess::lines (result.err);
    // Stops the test here if the line count is wrong, so lines[0] below always exists.
    ASSERT_EQ (lines.size(), 1u) << result.err;
    // rfind with position 0 only matches at the start, so this is a starts-with test.
    EXPECT_EQ (lines[0].rfind ("dravlen2lite-render: error: ", 0), 0u) << lines[0];
    EXPECT_NE (lines[0].find (withFolders (badCase.message, in, out)), std::string::npos) << lines[0];

    EXPECT_EQ (namesIn (folder / "out"), outBefore);
    EXPECT_EQ (namesIn (folder / "in"), inBefore);
    EXPECT_EQ (contentsOf (folder / "out/existing.wav"), existingBefore);
    EXPECT_EQ (contentsOf (folder / "in/good.wav"), inputBefore);
}

// The lambda names each instance after its case, giving names such as
// Cases/BadInput.FailsWithOneLineAndLeavesNothingBehind/NoOutput.
INSTANTIATE_TEST_SUITE_P (Cases, BadInput, ::testing::ValuesIn (badInputCases()),
                          [] (const ::testing::TestParamInfo<BadInputCase>& tested) { return tested.param.name; });
