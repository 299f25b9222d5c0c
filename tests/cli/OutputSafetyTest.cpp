#include "CliTestSupport.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace CliTesting;

namespace
{
mode_t modeOf (const juce::File& file)
{
    struct stat status = {};
    lstat (file.getFullPathName().toRawUTF8(), &status);
    return status.st_mode;
}

// The one error line a failed render prints.
void expectOneErrorLine (const ToolProcess::Result& result, const std::string& expected)
{
    EXPECT_EQ (result.exitCode, 1);
    const auto lines = ToolProcess::lines (result.err);
    ASSERT_EQ (lines.size(), 1u) << result.err;
    EXPECT_EQ (lines[0].rfind ("dravlen2lite-render: error: ", 0), 0u) << lines[0];
    EXPECT_NE (lines[0].find (expected), std::string::npos) << lines[0];
}
} // namespace

// A disk that fills up at any point of the writing, the very last bytes and the header included,
// leaves the old output as it was, no temporary file, and one error line.
struct FullDiskCase
{
    std::string name;
    std::string suffix;
    std::vector<std::string> options;
    double fractionWritable; // of the finished file's size
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase>
{
protected:
    TemporaryFolder folder;
};

TEST_P (FullDisk, KeepsTheOldOutputAndFails)
{
    const auto& diskCase = GetParam();
    const auto name = "out" + diskCase.suffix;
    const auto spare = folder / "spare";
    spare.createDirectory();

    auto arguments = diskCase.options;
    arguments.insert (arguments.end(), { "--demo", "--quiet", folder.path (name) });
    const auto fitting = ToolProcess::run (arguments);
    ASSERT_EQ (fitting.exitCode, 0) << fitting.err;
    const auto fullSize = (folder / name).getSize();
    const auto before = contentsOf (folder / name);

    ToolProcess::Options full;
    full.fileSizeLimit = static_cast<long long> (static_cast<double> (fullSize) * diskCase.fractionWritable);
    const auto result = ToolProcess::run (arguments, full);

    expectOneErrorLine (result, "cannot write OUTPUT \"" + folder.path (name) + "\": ");
    EXPECT_EQ (contentsOf (folder / name), before);
    EXPECT_EQ (namesIn (folder.get()), (std::vector<std::string>{ name, "spare" }));
}

INSTANTIATE_TEST_SUITE_P (Cases, FullDisk,
                          ::testing::Values (FullDiskCase{ "WavLastByte", ".wav", {}, 0.99999 },
                                             FullDiskCase{ "WavHalf", ".wav", {}, 0.5 },
                                             FullDiskCase{ "FloatWavLastByte", ".wav", { "--float" }, 0.99999 },
                                             FullDiskCase{ "FlacLastByte", ".flac", {}, 0.99999 },
                                             FullDiskCase{ "AiffLastByte", ".aiff", {}, 0.99999 }),
                          [] (const ::testing::TestParamInfo<FullDiskCase>& tested) { return tested.param.name; });

// Replacing an output writes where a symbolic link points, keeps the link, and keeps the mode.
TEST (ReplacedOutput, KeepsItsLinkAndMode)
{
    TemporaryFolder folder;
    (folder / "real").createDirectory();
    const auto target = folder / "real/take.wav";
    writeAudio (target, testSignal (2, 44100.0, 0.05), 44100.0, 24);
    chmod (target.getFullPathName().toRawUTF8(), 0600);
    const auto link = folder / "take.wav";
    ASSERT_TRUE (target.createSymbolicLink (link, false));

    const auto result = ToolProcess::run ({ "--demo", "--quiet", link.getFullPathName().toStdString() });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (modeOf (target) & 07777, 0600u);
    EXPECT_GT (readAudio (target).samples.getNumSamples(), 44100 * 8);
    EXPECT_EQ (namesIn (folder / "real"), (std::vector<std::string>{ "take.wav" }));
}

// An output that cannot be created fails before anything is rendered, whichever output it is.
TEST (UnwritableOutput, FailsBeforeTheRender)
{
    TemporaryFolder folder;
    writeAudio (folder / "existing.wav", testSignal (2, 44100.0, 0.05), 44100.0, 24);
    const auto before = contentsOf (folder / "existing.wav");
    // The folder takes the name, but not the hidden file written beside it first.
    const auto tooLong = std::string (250, 'p');

    for (const auto& [role, arguments] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             { "plot", { "--plot", folder.path (tooLong + ".png") } },
             { "--write-input file", { "--write-input", folder.path (tooLong + ".wav") } },
             { "OUTPUT", {} } })
    {
        SCOPED_TRACE (role);
        auto all = arguments;
        all.insert (all.end(), { "--demo", folder.path (role == "OUTPUT" ? tooLong + ".wav" : "existing.wav") });
        expectOneErrorLine (ToolProcess::run (all), "cannot write " + role);
        EXPECT_EQ (contentsOf (folder / "existing.wav"), before);
        EXPECT_EQ (namesIn (folder.get()), (std::vector<std::string>{ "existing.wav" }));
    }
}

// Nothing in the renderer needs a display: the plot's text is drawn with none.
TEST (Headless, RendersAndDrawsThePlotWithoutADisplay)
{
    TemporaryFolder folder;
    ToolProcess::Options headless;
    headless.removedVariables = { "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY" };
    const auto result = ToolProcess::run (
        { "--demo", "--quiet", "--plot", folder.path ("plot.png"), folder.path ("demo.wav") }, headless);
    ASSERT_EQ (result.exitCode, 0) << result.err;

    const auto plot = juce::ImageFileFormat::loadFrom (folder / "plot.png");
    ASSERT_TRUE (plot.isValid());
    // The title is white text on a black bar: some of its pixels must be bright.
    int brightPixels = 0;
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < plot.getWidth(); ++x)
            brightPixels += plot.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT (brightPixels, 100);
}
