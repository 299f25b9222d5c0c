/*
 * Exercises the tool's batch mode, where -o names an output folder and each remaining argument is
 * an input file. The Batch fixture fills an input folder with four readable files of different
 * formats, rates and depths, plus one text file posing as WAV. batchArguments appends the shared
 * settings, -o and all five inputs in names order. The tests compare batch outputs with single
 * renders and check the --json lines, the terminal progress line and the argument checks. They
 * also cover inputs colliding with outputs, creation of a missing output folder, and output file
 * modes. Each test works in its own temporary folder.
 */
#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace CliTesting;

namespace
{
// The same settings are used for batch and single runs, so the outputs can be compared byte for
// byte.
const std::vector<std::string> settings{ "--set", std::string (ParameterIds::transients) + "=75", "--set",
                                         std::string (ParameterIds::gain) + "=-2" };

class Batch : public ::testing::Test
{
protected:
    // single receives the reference renders that the batch outputs are compared with.
    Batch()
    {
        (folder / "in").createDirectory();
        (folder / "out").createDirectory();
        (folder / "single").createDirectory();
        writeAudio (folder / "in/mono.wav", testSignal (1, 44100.0, 1.1), 44100.0, 16);
        writeAudio (folder / "in/stereo.flac", testSignal (2, 48000.0, 0.9), 48000.0, 24);
        writeAudio (folder / "in/float.wav", testSignal (2, 96000.0, 0.7), 96000.0, 32);
        writeAudio (folder / "in/take.aiff", testSignal (2, 44100.0, 1.3), 44100.0, 24);
        (folder / "in/broken.wav").replaceWithText ("not audio");
    }

    // Takes options by value and appends to it, so {"-j", "2"} becomes "-j 2", the settings, "-o
    // <out>", and then the five inputs in names order.
    std::vector<std::string> batchArguments (std::vector<std::string> options) const
    {
        options.insert (options.end(), settings.begin(), settings.end());
        options.insert (options.end(), { "-o", folder.path ("out") });
        for (const auto* name : names)
            options.push_back (folder.path (std::string ("in/") + name));
        return options;
    }

    // broken.wav sits second, so the failure falls in the middle of the list; the JSON test relies
    // on this order to match line i with names[i].
    static constexpr const char* names[] = { "mono.wav", "broken.wav", "stereo.flac", "float.wav", "take.aiff" };
    TemporaryFolder folder;
};
} // namespace

// Every output of a batch is the file a single render of its input writes, byte for byte, with any
// number of workers; the bad file is reported and skipped and the exit status says so.
TEST_F (Batch, EachOutputIsTheSingleRenderAndABadFileIsSkipped)
{
    // Makes one reference render per readable input into single/ under the same name; broken.wav
    // has no reference.
    for (const auto* name : names)
        if (std::string (name) != "broken.wav")
        {
            auto single = settings;
            single.insert (single.end(), { "--quiet", folder.path (std::string ("in/") + name),
                                           folder.path (std::string ("single/") + name) });
            ASSERT_EQ (ToolProcess::run (single).exitCode, 0) << name;
        }

    // The same batch is run with one, two and three workers, and every run must give the same
    // files.
    for (const auto* jobs : { "1", "2", "3" })
    {
        SCOPED_TRACE (std::string ("-j ") + jobs);
        const auto result = ToolProcess::run (batchArguments ({ "-j", jobs }));
        // Status 1 even though four files rendered, because one file failed.
        EXPECT_EQ (result.exitCode, 1);
        const auto errors = ToolProcess::lines (result.err);
        ASSERT_EQ (errors.size(), 1u) << result.err;
        EXPECT_NE (errors[0].find ("broken.wav\" is not an audio file that can be read"), std::string::npos)
            << errors[0];
        EXPECT_NE (result.out.find ("rendered 4 of 5 files"), std::string::npos) << result.out;

        // Same set of names as the references, then equal bytes for each name.
        EXPECT_EQ (namesIn (folder / "out"), namesIn (folder / "single"));
        for (const auto& name : namesIn (folder / "single"))
        {
            SCOPED_TRACE (name);
            EXPECT_TRUE (contentsOf (folder / ("out/" + name)) == contentsOf (folder / ("single/" + name)));
        }
        // Outputs are removed after each pass, so the next worker count writes new files instead
        // of finding the previous pass's.
        for (const auto& name : namesIn (folder / "out"))
            (folder / ("out/" + name)).deleteFile();
    }
}

// --json prints one object a line, one per file in the order given; a failed file's has its error.
TEST_F (Batch, JsonGivesOneObjectPerFile)
{
    const auto result = ToolProcess::run (batchArguments ({ "--json", "-j", "2" }));
    EXPECT_EQ (result.exitCode, 1);
    const auto lines = ToolProcess::lines (result.out);
    // One line per input, including the broken one.
    ASSERT_EQ (lines.size(), std::size (names)) << result.out;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE (names[i]);
        const auto parsed = juce::JSON::parse (juce::String (lines[i]));
        ASSERT_TRUE (parsed.isObject()) << lines[i];
        EXPECT_TRUE (parsed["input"].toString().endsWith (names[i]));
        const auto broken = std::string (names[i]) == "broken.wav";
        EXPECT_EQ (parsed["error"].isString(), broken);
        // Only the prefix is checked: the output folder path followed by the input's name.
        EXPECT_EQ (parsed["output"].toString().startsWith (folder.path ("out/") + names[i]), ! broken);
    }
}

// Arguments that make no batch are refused before anything is read.
TEST (BatchArguments, AreCheckedFirst)
{
    TemporaryFolder folder;
    // Each pair holds the arguments and a fragment of the expected error; none of the inputs named
    // here exist.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        { { "-j", "0", "-o", folder.path(), "a.wav" }, "-j 0 is not a number of workers" },
        { { "-j", "2", "a.wav", "b.wav" }, "-j sets the workers of a batch and needs -o" },
        { { "--demo", "-o", folder.path() }, "-o renders input files into a folder" },
        { { "--plot", "p.png", "-o", folder.path(), "a.wav" }, "--plot and --write-input belong to a single render" },
        { { "-o", folder.path() }, "missing INPUT files for -o" },
    };

    for (const auto& [arguments, message] : cases)
    {
        SCOPED_TRACE (message);
        const auto result = ToolProcess::run (arguments);
        EXPECT_EQ (result.exitCode, 2);
        EXPECT_NE (result.err.find (message), std::string::npos) << result.err;
    }
    // The folder is still empty, so no case wrote anything.
    EXPECT_EQ (namesIn (folder.get()), std::vector<std::string>{});
}

// On a terminal a batch shows one progress line for all its files, redrawn in place and wiped.
TEST_F (Batch, ShowsOneProgressLineForTheWholeBatch)
{
    // The Options flag makes the tool see its standard error as a terminal, which is when the
    // progress line is drawn.
    ToolProcess::Options onTerminal;
    onTerminal.stderrOnTerminal = true;
    const auto result = ToolProcess::run (batchArguments ({ "-j", "2" }), onTerminal);
    EXPECT_EQ (result.exitCode, 1);
    // The carriage return shows the bar being redrawn in place.
    EXPECT_NE (result.err.find ("\rrendering ["), std::string::npos) << result.err;
    const auto lines = ToolProcess::lines (result.err);
    ASSERT_EQ (lines.size(), 1u) << result.err; // the bad file's error, after the wiped bar
    EXPECT_NE (lines[0].find ("dravlen2lite-render: error: INPUT"), std::string::npos) << lines[0];
}

// An input that lies in the output folder under the name another input's output takes is never
// written, whichever of the two comes first and however many workers run.
TEST (BatchInputs, AreNeverWrittenWhateverTheOrder)
{
    // take.wav exists both in in/ and in out/; the one in out/ is itself an input, lying where
    // in/take.wav's output would go.
    TemporaryFolder folder;
    (folder / "in").createDirectory();
    (folder / "out").createDirectory();
    writeAudio (folder / "in/take.wav", testSignal (2, 44100.0, 0.5), 44100.0, 16);
    writeAudio (folder / "out/take.wav", testSignal (1, 44100.0, 0.3), 44100.0, 24);
    writeAudio (folder / "in/other.wav", testSignal (2, 44100.0, 0.2), 44100.0, 16);
    const auto before = contentsOf (folder / "out/take.wav");

    // Both orders of the two take.wav inputs are tried, each with one and two workers.
    for (const auto& order : std::vector<std::vector<std::string>>{ { "in/take.wav", "out/take.wav", "in/other.wav" },
                                                                    { "out/take.wav", "in/take.wav", "in/other.wav" } })
        for (const auto* jobs : { "1", "2" })
        {
            SCOPED_TRACE (order[0] + " first, -j " + jobs);
            std::vector<std::string> arguments{ "-q", "-j", jobs, "-o", folder.path ("out") };
            for (const auto& name : order)
                arguments.push_back (folder.path (name));
            const auto result = ToolProcess::run (arguments);
            EXPECT_EQ (result.exitCode, 1);
            // Exactly two error lines, while other.wav still renders.
            EXPECT_EQ (ToolProcess::lines (result.err).size(), 2u) << result.err;
            EXPECT_TRUE (contentsOf (folder / "out/take.wav") == before);
            EXPECT_TRUE ((folder / "out/other.wav").existsAsFile());
            // Nothing besides the two expected names is left in the folder.
            EXPECT_EQ (namesIn (folder / "out"), (std::vector<std::string>{ "other.wav", "take.wav" }));
        }
}

// A missing output folder is made, parents and all, as mkdir -p makes it.
TEST (BatchFolder, IsMadeWhenMissing)
{
    TemporaryFolder folder;
    writeAudio (folder / "a.wav", testSignal (2, 44100.0, 0.2), 44100.0, 16);
    // The trailing slash and the two missing levels check that the path is made as mkdir -p would
    // make it.
    const auto result = ToolProcess::run ({ "-q", "-o", folder.path ("rendered/new") + "/", folder.path ("a.wav") });
    EXPECT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE ((folder / "rendered/new/a.wav").existsAsFile());

    // An -o that names an existing file is refused with status 1.
    const auto onAFile = ToolProcess::run ({ "-q", "-o", folder.path ("a.wav"), folder.path ("a.wav") });
    EXPECT_EQ (onAFile.exitCode, 1);
    EXPECT_NE (onAFile.err.find ("is not a folder"), std::string::npos) << onAFile.err;
}

// New outputs get the permissions the user's umask gives, replaced ones keep theirs, with workers
// creating files at the same time.
TEST (BatchOutputs, TakeTheUmaskOrKeepTheReplacedFilesMode)
{
    TemporaryFolder folder;
    (folder / "out").createDirectory();
    std::vector<std::string> arguments{ "-q", "-j", "2", "-o", folder.path ("out") };
    for (const auto* name : { "a.wav", "b.wav", "c.wav", "d.wav" })
    {
        writeAudio (folder / name, testSignal (2, 44100.0, 0.2), 44100.0, 16);
        arguments.push_back (folder.path (name));
    }
    (folder / "out/d.wav").replaceWithText ("old");
    // Gives the file to be replaced a mode that no umask here could produce.
    chmod (folder.path ("out/d.wav").c_str(), 0604);

    // The child process inherits the umask, so new files get 0666 with 027 masked off, which is
    // 0640. The old umask is restored right after the run.
    const auto previous = umask (027);
    const auto result = ToolProcess::run (arguments);
    umask (previous);
    ASSERT_EQ (result.exitCode, 0) << result.err;

    for (const auto* name : { "a.wav", "b.wav", "c.wav", "d.wav" })
    {
        struct stat status = {};
        ASSERT_EQ (stat (folder.path (std::string ("out/") + name).c_str(), &status), 0);
        // d.wav keeps its 0604, and every new file has 0640.
        EXPECT_EQ (status.st_mode & 0777, std::string (name) == "d.wav" ? 0604u : 0640u) << name;
    }
}
