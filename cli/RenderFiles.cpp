/*
 * Turns a render request into its input and its planned outputs. InputSignals::open gives either
 * an in-memory demo reader or a checked, opened file reader. OutputPlans::make uses that input's
 * file and bit depth to check each output target against the files already taken, chooses each
 * audio format, and only then reserves a pending file for each. That way a write problem surfaces
 * before any rendering starts.
 */
#include "cli/RenderFiles.h"

#include "audiofile/FilePaths.h"
#include "demo/DemoSignal.h"

namespace
{
// Gives the full path in double quotes, as the clash messages show file names.
juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}
} // namespace

namespace InputSignals

{
namespace
{
InputSignal demoSignal()
{
    auto reader = std::make_unique<BufferReader> (DemoSignal::generate(), DemoSignal::sampleRate);
    InputSignal signal;
    // The pointer is taken before ownership moves; the reader object stays the same, so demo
    // remains valid while signal.reader owns it.
    signal.demo = reader.get();
    signal.reader = std::move (reader);
    signal.description = "demo signal";
    signal.bitsPerSample = DemoSignal::bitsPerSample;
    return signal;
}
} // namespace

Outcome<InputSignal> open (const RenderRequest& request)
{
    if (request.useDemo)
        return demoSignal();

    const auto file = FilePaths::resolve (request.inputPath);

    if (const auto readable = FilePaths::checkReadable (file, "INPUT"); readable.failed())
        return Outcome<InputSignal>::failure (readable.getErrorMessage());

    auto opened = AudioFiles::openInput (file);
    if (! opened.succeeded())
        return Outcome<InputSignal>::failure (opened.getError());

    InputSignal signal;
    // The depth is read before the reader is moved out of opened.
    signal.bitsPerSample = static_cast<int> (opened->reader->bitsPerSample);
    signal.reader = std::move (opened->reader);
    if (opened->note.isNotEmpty())
        signal.notes.add (opened->note);
    // Only a real file sets this; the demo keeps a default File, which make uses to skip the INPUT
    // clash check.
    signal.file = file;
    signal.description = file.getFullPathName();
    return signal;
}
} // namespace InputSignals

namespace OutputPlans
{
namespace
{
struct NamedFile
{
    juce::String role;
    juce::File file;
};

// Returns on the first problem: first an unwritable target, then any earlier entry in taken that
// is the same file. Because taken holds only the input and the targets accepted before this one, a
// clash is reported from the later target's side.
juce::Result checkTarget (const NamedFile& target, const std::vector<NamedFile>& taken)
{
    if (const auto writable = FilePaths::checkWritable (target.file, target.role); writable.failed())
        return writable;

    for (const auto& other : taken)
        if (FilePaths::sameFile (target.file, other.file))
            return juce::Result::fail (target.role + " " + quoted (target.file) + " is the same file as " + other.role
                                       + " " + quoted (other.file));

    return juce::Result::ok();
}

// The format comes from the file and the sample request; the pending file stays empty until
// reserve fills it.
Outcome<OutputPlan::AudioTarget> audioTarget (const NamedFile& target, juce::AudioFormatManager& formats,
                                              const AudioFiles::SampleRequest& samples)
{
    const auto format = AudioFiles::chooseOutputFormat (formats, target.file, target.role, samples);
    if (! format.succeeded())
        return Outcome<OutputPlan::AudioTarget>::failure (format.getError());
    return OutputPlan::AudioTarget{ target.file, *format };
}
// On success into holds the new pending file; on failure into is left as it was.
juce::Result reserve (std::shared_ptr<PendingFile>& into, const juce::File& file, const juce::String& role)
{
    auto pending = PendingFile::create (file, role);
    if (! pending.succeeded())
        return juce::Result::fail (pending.getError());
    into = std::move (*pending);
    return juce::Result::ok();
}
} // namespace

Outcome<OutputPlan> make (const RenderRequest& request, const InputSignal& input, juce::AudioFormatManager& formats)
{
    const auto fail = [] (const juce::String& message) { return Outcome<OutputPlan>::failure (message); };
    std::vector<NamedFile> taken;
    // A default File means the demo, which has no file on disk that an output could overwrite.
    if (input.file != juce::File())
        taken.push_back ({ "INPUT", input.file });

    const AudioFiles::SampleRequest samples{ input.bitsPerSample, request.outputBits, request.floatOutput,
                                             request.dither };
    const NamedFile output{ "OUTPUT", FilePaths::resolve (request.outputPath) };
    if (const auto checked = checkTarget (output, taken); checked.failed())
        return fail (checked.getErrorMessage());
    taken.push_back (output);

    auto outputTarget = audioTarget (output, formats, samples);
    if (! outputTarget.succeeded())
        return fail (outputTarget.getError());

    // The demo copy, the plot and the plot's pending file start empty and are set only when
    // requested.
    OutputPlan plan{ *outputTarget, std::nullopt, std::nullopt, nullptr };

    if (request.plotPath.isNotEmpty())
    {
        const NamedFile plot{ "plot", FilePaths::resolve (request.plotPath) };
        if (const auto checked = checkTarget (plot, taken); checked.failed())
            return fail (checked.getErrorMessage());
        // The suffix check runs after checkTarget, so an unwritable folder or a clash is reported
        // before a wrong extension.
        if (! plot.file.hasFileExtension ("png"))
            return fail ("the plot is written as PNG, so its name must end in .png: " + quoted (plot.file));
        taken.push_back (plot);
        plan.plot = plot.file;
    }

    if (request.demoCopyPath.isNotEmpty())
    {
        // The role is the option's name, so messages point at the flag. The copy is the last
        // target checked, so it is not added to taken.
        const NamedFile copy{ "--write-input file", FilePaths::resolve (request.demoCopyPath) };
        if (const auto checked = checkTarget (copy, taken); checked.failed())
            return fail (checked.getErrorMessage());
        auto copyTarget = audioTarget (copy, formats, samples);
        if (! copyTarget.succeeded())
            return fail (copyTarget.getError());
        plan.demoCopy = *copyTarget;
    }

    // Every file is opened before the render, so one that cannot be written costs no rendering.
    if (const auto reserved = reserve (plan.output.pending, plan.output.file, output.role); reserved.failed())
        return fail (reserved.getErrorMessage());
    // Reservation starts only once every target has passed its checks; the first reservation that
    // fails ends make with its message.
    if (plan.plot.has_value())
        if (const auto reserved = reserve (plan.pendingPlot, *plan.plot, "plot"); reserved.failed())
            return fail (reserved.getErrorMessage());
    if (plan.demoCopy.has_value())
        if (const auto reserved = reserve (plan.demoCopy->pending, plan.demoCopy->file, "--write-input file");
            reserved.failed())
            return fail (reserved.getErrorMessage());

    return plan;
}
} // namespace OutputPlans
