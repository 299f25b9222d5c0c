/*
 * Guards every output path with POSIX calls before any rendering, then writes audio so that a
 * target is replaced only by a complete file. FilePaths checks readability, writability and
 * whether two paths are one file. PendingFile and PendingAudioFile write into a hidden temporary
 * beside the target and rename it over the target on finish. OutputPlans::make runs the checks in
 * order for OUTPUT, the plot and the demo copy, comparing each new file with the input and with
 * every file accepted before it.
 */
#include "cli/OutputFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace FilePaths
{
namespace
{
// stat follows symbolic links, so a link to a regular file counts as that file.
std::optional<struct stat> statusOf (const juce::File& file)
{
    struct stat status = {};
    if (stat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return std::nullopt;
    return status;
}

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

// Must run right after the failing call, before anything else can change errno.
juce::String systemReason()
{
    return juce::String (std::strerror (errno)).toLowerCase();
}

// The canonical spelling of a path whose file may not exist yet: its folder resolved, its name kept.
juce::String canonicalPath (const juce::File& file)
{
    char resolved[PATH_MAX];

    // An existing path resolves in full, and a missing one resolves its folder and keeps its name.
    // When the folder cannot be resolved either, the path is compared as written. Resolution
    // removes links and ".." from the folder part.
    if (realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::String::fromUTF8 (resolved);

    if (realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::String::fromUTF8 (resolved) + "/" + file.getFileName();

    return file.getFullPathName();
}
} // namespace

juce::File resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::Result checkReadable (const juce::File& file, const juce::String& role)
{
    const auto failure = [&] (const juce::String& reason)
    { return juce::Result::fail ("cannot read " + role + " " + quoted (file) + ": " + reason); };

    // stat comes first so that a missing path, a folder, or anything other than a regular file
    // each gets its own reason. Opening the file then proves this process may read it, and the
    // descriptor is closed at once.
    const auto status = statusOf (file);

    if (! status.has_value())
        return failure (systemReason());
    if (S_ISDIR (status->st_mode))
        return failure ("it is a folder");
    if (! S_ISREG (status->st_mode))
        return failure ("it is not a regular file");

    const auto descriptor = open (file.getFullPathName().toRawUTF8(), O_RDONLY);
    if (descriptor < 0)
        return failure (systemReason());
    close (descriptor);

    return juce::Result::ok();
}

juce::Result checkWritable (const juce::File& target, const juce::String& role)
{
    const auto failure = [&] (const juce::String& reason)
    { return juce::Result::fail ("cannot write " + role + " " + quoted (target) + ": " + reason); };

    const auto folder = target.getParentDirectory();
    const auto folderStatus = statusOf (folder);

    if (! folderStatus.has_value())
        return failure ("its folder " + quoted (folder) + " does not exist");
    if (! S_ISDIR (folderStatus->st_mode))
        return failure (quoted (folder) + " is not a folder");
    // Creating or renaming an entry needs both write and search permission on the folder.
    if (access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        return failure ("its folder is not writable (" + systemReason() + ")");

    // A missing target is accepted; an existing one must be a regular file that a rename may
    // replace.
    if (const auto status = statusOf (target))
    {
        if (S_ISDIR (status->st_mode))
            return failure ("it is a folder");
        if (! S_ISREG (status->st_mode))
            return failure ("it exists and is not a regular file");
    }

    return juce::Result::ok();
}

bool sameFile (const juce::File& first, const juce::File& second)
{
    const auto firstStatus = statusOf (first);
    const auto secondStatus = statusOf (second);

    // Device and inode match through links and hard links alike when both files exist. Otherwise,
    // as for outputs not yet written, the canonical spellings are compared.
    if (firstStatus.has_value() && secondStatus.has_value())
        return firstStatus->st_dev == secondStatus->st_dev && firstStatus->st_ino == secondStatus->st_ino;

    return canonicalPath (first) == canonicalPath (second);
}
} // namespace FilePaths

PendingFile::PendingFile (const juce::File& targetFile)
    : target (targetFile)
    , temporary (targetFile, juce::TemporaryFile::useHiddenFile)
{
}

juce::Result PendingFile::moveIntoPlace()
{
    if (temporary.overwriteTargetFileWithTemporary())
        return juce::Result::ok();

    return juce::Result::fail ("cannot move the finished file into place as \"" + target.getFullPathName() + "\"");
}

namespace
{
// FLAC's usual balance of speed and size; the samples are lossless at every level.
constexpr int flacCompressionLevel = 5;
} // namespace

Outcome<std::unique_ptr<PendingAudioFile>> PendingAudioFile::open (const juce::File& target,
                                                                   const AudioFiles::OutputFormat& output,
                                                                   double sampleRate, int numChannels)
{
    using Answer = Outcome<std::unique_ptr<PendingAudioFile>>;
    // Built with new because the constructor is private.
    std::unique_ptr<PendingAudioFile> pending (new PendingAudioFile (target));
    const auto failure = [&] (const juce::String& reason)
    { return Answer::failure ("cannot write \"" + target.getFullPathName() + "\": " + reason); };

    // The stream writes the temporary file, never the target.
    auto stream = std::make_unique<juce::FileOutputStream> (pending->file.getFile());

    if (stream->failedToOpen())
        return failure (stream->getStatus().getErrorMessage());

    // Until a writer is made, the stream stays owned here. On failure it is deleted on return,
    // along with the pending file and its temporary.
    pending->writer.reset (output.format->createWriterFor (stream.get(), sampleRate,
                                                           static_cast<unsigned int> (numChannels),
                                                           output.bitsPerSample, {}, flacCompressionLevel));

    if (pending->writer == nullptr)
        return failure (AudioFiles::describe (output) + " cannot be written at " + juce::String (sampleRate)
                        + " Hz with " + juce::String (numChannels) + " channels");

    stream.release(); // the writer owns it now

    return Answer (std::move (pending));
}

juce::Result PendingAudioFile::write (const juce::AudioBuffer<float>& block)
{
    if (writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples()))
        return juce::Result::ok();

    return juce::Result::fail ("cannot write \"" + file.getTarget().getFullPathName()
                               + "\": the disk refused the samples");
}

juce::Result PendingAudioFile::finish()
{
    // The writer must close before the rename, because closing writes the header and flushes the
    // stream; moving first would put an incomplete file in place.
    writer.reset();
    return file.moveIntoPlace();
}

namespace OutputPlans
{
namespace
{
struct NamedFile
{
    juce::String role;
    juce::File file;
};

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

juce::Result checkTarget (const NamedFile& target, const std::vector<NamedFile>& taken)
{
    // Writability is checked before sameness, so a bad folder is reported first. A clash names
    // both roles, as in: plot "a.png" is the same file as OUTPUT "a.png".
    if (const auto writable = FilePaths::checkWritable (target.file, target.role); writable.failed())
        return writable;

    for (const auto& other : taken)
        if (FilePaths::sameFile (target.file, other.file))
            return juce::Result::fail (target.role + " " + quoted (target.file) + " is the same file as " + other.role
                                       + " " + quoted (other.file));

    return juce::Result::ok();
}

Outcome<OutputPlan::AudioTarget> audioTarget (const NamedFile& target, juce::AudioFormatManager& formats, int bits,
                                              bool floatSamples)
{
    const auto format = AudioFiles::chooseOutputFormat (formats, target.file, target.role, bits, floatSamples);
    if (! format.succeeded())
        return Outcome<OutputPlan::AudioTarget>::failure (format.getError());
    return OutputPlan::AudioTarget{ target.file, *format };
}
} // namespace

Outcome<OutputPlan> make (const RenderRequest& request, const InputSignal& input, juce::AudioFormatManager& formats)
{
    const auto fail = [] (const juce::String& message) { return Outcome<OutputPlan>::failure (message); };
    std::vector<NamedFile> taken;
    // The input takes part only when there is an input file to collide with.
    if (input.file != juce::File())
        taken.push_back ({ "INPUT", input.file });

    const NamedFile output{ "OUTPUT", FilePaths::resolve (request.outputPath) };
    if (const auto checked = checkTarget (output, taken); checked.failed())
        return fail (checked.getErrorMessage());
    // Each accepted target joins taken, so later targets are checked against it too. The demo
    // copy, checked last, is not added.
    taken.push_back (output);

    auto outputTarget = audioTarget (output, formats, input.bitsPerSample, request.floatOutput);
    if (! outputTarget.succeeded())
        return fail (outputTarget.getError());

    OutputPlan plan{ *outputTarget, std::nullopt, std::nullopt };

    if (request.plotPath.isNotEmpty())
    {
        const NamedFile plot{ "plot", FilePaths::resolve (request.plotPath) };
        if (const auto checked = checkTarget (plot, taken); checked.failed())
            return fail (checked.getErrorMessage());
        // The suffix is checked after writability, so a folder problem is reported first.
        if (! plot.file.hasFileExtension ("png"))
            return fail ("the plot is written as PNG, so its name must end in .png: " + quoted (plot.file));
        taken.push_back (plot);
        plan.plot = plot.file;
    }

    if (request.demoCopyPath.isNotEmpty())
    {
        const NamedFile copy{ "--write-input file", FilePaths::resolve (request.demoCopyPath) };
        if (const auto checked = checkTarget (copy, taken); checked.failed())
            return fail (checked.getErrorMessage());
        // The copy takes the same sample width and float choice as the output.
        auto copyTarget = audioTarget (copy, formats, input.bitsPerSample, request.floatOutput);
        if (! copyTarget.succeeded())
            return fail (copyTarget.getError());
        plan.demoCopy = *copyTarget;
    }

    return plan;
}
} // namespace OutputPlans
