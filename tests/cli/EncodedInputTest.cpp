#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"

#include "OutsideTools.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace CliTesting;

namespace
{
struct BatchInput
{
    std::string name;         // in the input folder
    std::string ffmpegOutput; // ffmpeg's options for it
    std::string outputName;   // in the output folder; empty when the input is refused
    int outputBits = 0;
};
} // namespace

// A batch writes each input under its own name and format where one of the writers holds that
// format, and as WAV otherwise: at the input's depth, or 24 bits for a lossy input. Two inputs that
// would give one output name are not both written.
TEST (EncodedInput, BatchWritesWavWhereNoWriterHoldsTheInputsFormat)
{
    TemporaryFolder folder;
    (folder / "in").createDirectory();
    const std::vector<BatchInput> inputs{
        { "song.mp3", "-c:a libmp3lame -b:a 192k", "song.wav", 24 },
        { "voice.wav", "-c:a pcm_alaw", "voice.wav", 16 },
        { "take.w64", "-c:a pcm_s24le -f w64", "take.wav", 24 },
        { "room.opus", "-c:a libopus", "room.wav", 24 },
        { "song.ogg", "-c:a libvorbis", "", 0 }, // song.wav is the MP3's already
        { "phone.aifc", "-c:a pcm_mulaw -f aiff", "phone.wav", 16 },
    };

    std::vector<std::string> arguments{ "--set", std::string (ParameterIds::power) + "=off",
                                        "-j",    "1",
                                        "-o",    folder.path ("out") };
    for (const auto& input : inputs)
    {
        const auto path = folder.path ("in/" + input.name);
        const auto made = OutsideTools::run (
            "ffmpeg -nostdin -v error -y -f lavfi -i 'sine=frequency=440:sample_rate=48000:duration=1' "
            + input.ffmpegOutput + " " + OutsideTools::quoted (path));
        ASSERT_EQ (made.exitCode, 0) << input.name << "\n" << made.output;
        arguments.push_back (path);
    }

    const auto result = ToolProcess::run (arguments);
    EXPECT_EQ (result.exitCode, 1) << result.err;
    EXPECT_NE (result.err.find ("song.ogg\" has the output name \"song.wav\" of an earlier input"), std::string::npos)
        << result.err;

    std::vector<std::string> expected;
    for (const auto& input : inputs)
    {
        if (input.outputName.empty())
            continue;
        expected.push_back (input.outputName);
        const auto output = readAudio (folder / ("out/" + input.outputName));
        EXPECT_EQ (output.bitsPerSample, input.outputBits) << input.name;
        EXPECT_EQ (output.samples.getNumSamples(), 48000) << input.name;
    }
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (namesIn (folder / "out"), expected);
}
