#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace CliTesting;

namespace
{
// A Latin-1 name: the byte 0xE9 is no UTF-8 on its own.
const std::string latin1Name = "caf\xe9.wav";
const std::string latin1Shown = "caf\\xE9.wav";

class FileNames : public ::testing::Test
{
protected:
    FileNames()
    {
        writeAudio (folder / "plain.wav", testSignal (2, 44100.0, 0.3), 44100.0, 16);
        std::rename (folder.path ("plain.wav").c_str(), folder.path (latin1Name).c_str());
    }

    TemporaryFolder folder;
};
} // namespace

// A name that is not UTF-8 is read and written by its bytes, in a single render and in a batch,
// and shown with the undecodable byte as \xNN in the summary and in JSON alike.
TEST_F (FileNames, ThatAreNotUtf8AreUsedByTheirBytesAndShownVisibly)
{
    const auto single = ToolProcess::run ({ folder.path (latin1Name), folder.path ("out-" + latin1Name) });
    ASSERT_EQ (single.exitCode, 0) << single.err;
    EXPECT_NE (single.out.find ("out-" + latin1Shown), std::string::npos) << single.out;

    const auto batch = ToolProcess::run ({ "--json", "-o", folder.path ("rendered"), folder.path (latin1Name) });
    ASSERT_EQ (batch.exitCode, 0) << batch.err;
    EXPECT_EQ (namesIn (folder / "rendered"), std::vector<std::string>{ latin1Name });
    const auto parsed = juce::JSON::parse (juce::String (batch.out));
    ASSERT_TRUE (parsed.isObject()) << batch.out;
    EXPECT_EQ (parsed["input"].toString().toStdString(), folder.path (latin1Shown));
    EXPECT_EQ (parsed["output"].toString().toStdString(), folder.path ("rendered/" + latin1Shown));

    const auto missing = ToolProcess::run ({ folder.path ("gone-" + latin1Name), folder.path ("x.wav") });
    EXPECT_EQ (missing.exitCode, 1);
    EXPECT_NE (missing.err.find ("gone-" + latin1Shown + "\": no such file"), std::string::npos) << missing.err;
}

// Control characters in a name come out of --json as \u00XX, which every JSON reader takes;
// settings appear as numbers and booleans beside their text.
TEST_F (FileNames, WithControlCharactersMakeStrictJson)
{
    const auto bell = folder.path ("ring\a\x1f.wav");
    writeAudio (folder / "plain.wav", testSignal (2, 44100.0, 0.3), 44100.0, 16);
    std::rename (folder.path ("plain.wav").c_str(), bell.c_str());

    const auto result =
        ToolProcess::run ({ "--json", "--set", std::string (ParameterIds::gain) + "=-2.5", "--set",
                            std::string (ParameterIds::parallelPower) + "=off", bell, folder.path ("out.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_NE (result.out.find ("ring\\u0007\\u001f.wav"), std::string::npos) << result.out;
    EXPECT_EQ (result.out.find ("\\a"), std::string::npos) << result.out;
    for (const auto byte : result.out.substr (0, result.out.size() - 1))
        EXPECT_GE (static_cast<unsigned char> (byte), 0x20) << result.out;

    const auto parsed = juce::JSON::parse (juce::String (result.out));
    EXPECT_EQ (parsed["input"].toString().toStdString(), bell);
    const auto values = parsed["settingValues"];
    EXPECT_DOUBLE_EQ (static_cast<double> (values[juce::Identifier (ParameterIds::gain)]), -2.5);
    EXPECT_TRUE (values[juce::Identifier (ParameterIds::parallelPower)].isBool());
    EXPECT_FALSE (static_cast<bool> (values[juce::Identifier (ParameterIds::parallelPower)]));
    EXPECT_TRUE (static_cast<bool> (values[juce::Identifier (ParameterIds::power)]));
    EXPECT_EQ (parsed["settings"][juce::Identifier (ParameterIds::gain)].toString(), "-2.5");
}
