/*
 * Runs one render from request to files on disk. run configures the processor, notes its settings,
 * and hands off to renderFile, or to BatchJob when input paths are listed. renderFile opens the
 * input and plans and reserves every output. It may run a gain-choosing first pass, then runs a
 * second pass that writes the audio block by block while measuring both input and output. The
 * pending files are finished first and only then moved into place. The resulting FileOutcome's
 * status, summary and JSON decide what run prints and returns.
 */
#include "cli/RenderJob.h"

#include "audiofile/FilePaths.h"
#include "audiofile/NativePaths.h"
#include "cli/BatchJob.h"
#include "cli/Interruption.h"
#include "cli/JsonText.h"
#include "cli/LevelTarget.h"
#include "cli/Processing.h"
#include "cli/RenderFiles.h"
#include "cli/Report.h"
#include "core/ParameterTable.h"
#include "plot/RenderPlot.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace RenderJob
{
namespace
{
// A read-only view over all channels and samples; used on the per-block aliases in pass, it covers
// only that block's length.
SampleBlock view (const juce::AudioBuffer<float>& buffer)
{
    return { buffer.getArrayOfReadPointers(), buffer.getNumChannels(), buffer.getNumSamples() };
}

// A NaN or infinity would spread through every filter and level after it: rendered as silence.
juce::int64 silenceNonFinite (juce::AudioBuffer<float>& block)
{
    // The count reaches the render notes, which report how many input samples were replaced.
    juce::int64 count = 0;
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getWritePointer (channel);
        for (int i = 0; i < block.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
            {
                samples[i] = 0.0f;
                ++count;
            }
    }
    return count;
}

// The signal block by block: read -> process -> measure -> write.
Outcome<Measured> pass (InputSignal& input, DravlenProcessor& dravlen, const RenderRequest& request,
                        PendingAudioFile* output, int plotColumns, std::ostream& errors)
{
    auto& reader = *input.reader;
    const auto numChannels = input.numChannels();
    const auto total = reader.lengthInSamples;
    const auto blockSize = request.blockSize;

    // Input and output measures get the same channel count, rate, total length and plot columns.
    // The first pass and a render without a plot pass 1 column.
    Measured measured{ { numChannels, reader.sampleRate, total, plotColumns },
                       { numChannels, reader.sampleRate, total, plotColumns } };
    // Construction prepares and resets the processor; the destructor releases it when pass
    // returns, on every return path.
    OfflineProcessor processor (dravlen, numChannels, reader.sampleRate, blockSize);
    ProgressBar progress (errors, ProgressBar::shouldShow (request.quiet, input.seconds()), total);
    // Allocated once at the full block size; each iteration wraps their channel pointers at the
    // current length.
    juce::AudioBuffer<float> inputBlock (numChannels, blockSize), outputBlock (numChannels, blockSize);

    for (juce::int64 position = 0; position < total; position += blockSize)
    {
        // Views of the first `length` samples: the processor sees a block of exactly that size.
        const auto length = static_cast<int> (std::min<juce::int64> (blockSize, total - position));
        // The wrapping copies nothing. With 1000 samples in blocks of 256, the last iteration has
        // length 1000 − 768 = 232 and uses the first 232 samples of each channel.
        juce::AudioBuffer<float> in (inputBlock.getArrayOfWritePointers(), numChannels, length);
        juce::AudioBuffer<float> out (outputBlock.getArrayOfWritePointers(), numChannels, length);

        // A failed read ends the pass, reporting the position of the block that could not be read.
        if (! reader.read (in.getArrayOfWritePointers(), numChannels, position, length))
            return Outcome<Measured>::failure (AudioFiles::readFailure (input.file, reader, position));
        // Cleaned before processing and measuring, so neither the processor nor the input levels
        // see a NaN or infinity.
        measured.nonFiniteSamples += silenceNonFinite (in);

        // Copies in into out, then processes out in place, so in still holds the unprocessed block
        // for measuring.
        processor.process (in, out);

        measured.input.add (view (in));
        measured.output.add (view (out));
        progress.update (position + length);
        // Checked once per block, before the block is written. Blocks already written sit only in
        // the pending output, which renderFile never moves into place after a failure.
        if (Interruption::requested())
            return Outcome<Measured>::failure ("interrupted; nothing was written");

        // output is null in the gain-choosing first pass, which only measures.
        if (const auto written = output != nullptr ? output->write (out) : juce::Result::ok(); written.failed())
            return Outcome<Measured>::failure (written.getErrorMessage());
    }

    measured.processingSeconds = processor.processingSeconds();
    return measured;
}

// Writes the generated samples as one buffer into the reserved copy. A failed open is returned as
// it is; a failed write replaces the result with its message.
Outcome<std::unique_ptr<PendingAudioFile>> writeDemoCopy (const InputSignal& input,
                                                          const OutputPlan::AudioTarget& target)
{
    auto pending =
        PendingAudioFile::open (target.pending, target.format, input.reader->sampleRate, input.numChannels());

    if (pending.succeeded())
        if (const auto written = (*pending)->write (input.demo->getSamples()); written.failed())
            return Outcome<std::unique_ptr<PendingAudioFile>>::failure (written.getErrorMessage());

    return pending;
}

// For a 48000 Hz input and blocks of 256, this yields "settings: " and the settings joined by two
// spaces, then a new line, then "block 256, 48000 Hz, " and the output format's description.
juce::String plotCaption (const juce::StringArray& settings, const RenderRequest& request, const InputSignal& input,
                          const OutputPlan& plan)
{
    return "settings: " + settings.joinIntoString ("  ") + "\nblock " + juce::String (request.blockSize) + ", "
           + juce::String (input.reader->sampleRate, 0) + " Hz, " + AudioFiles::describe (plan.output.format);
}

// Dereferences both measured overviews and the plan's pending plot, so it is called only when a
// plot was planned and the writing pass built the overviews.
juce::Result writePlot (const Measured& measured, const InputSignal& input, const OutputPlan& plan,
                        const juce::String& caption)
{
    const RenderPlot::Content content{ *measured.input.overview,
                                       *measured.output.overview,
                                       measured.input.loudness.shortTermLufs(),
                                       measured.output.loudness.shortTermLufs(),
                                       input.seconds(),
                                       NativePaths::visible ("Dravlen 2 Lite: " + input.description + " to "
                                                             + plan.output.file.getFileName()),
                                       caption };
    return RenderPlot::writePng (RenderPlot::draw (content), *plan.pendingPlot);
}

// An integer file clips what lies beyond full scale, where a host's float path would not.
juce::StringArray renderNotes (const InputSignal& input, const OutputPlan& plan, const SignalLevels& outputLevels,
                               juce::int64 nonFinite)
{
    // Starts from the input's own reading notes, then adds the non-finite note and then the
    // clipping note.
    auto notes = input.notes;

    if (nonFinite > 0)
        notes.add (juce::String (nonFinite) + " input samples were not numbers (NaN or infinity) and were rendered "
                   + "as silence; the levels are those of the other samples");

    const auto clipped = outputLevels.samplesBeyondFullScale();
    // A floating-point output keeps samples beyond full scale, so the clipping note applies only
    // to integer formats.
    if (clipped > 0 && ! plan.output.format.floatingPoint)
        notes.add (juce::String (clipped) + " output samples lie beyond full scale and are clipped in the "
                   + AudioFiles::describe (plan.output.format) + " file; lower " + ParameterIds::gain
                   + " or use --float");

    return notes;
}

double secondsSince (double startedMs)
{
    return (juce::Time::getMillisecondCounterHiRes() - startedMs) / 1000.0;
}

// Gathers everything the text summary and the JSON report show; the input name also gives the
// saved demo copy's path when one was written.
RenderFacts describe (const RenderRequest& request, const InputSignal& input, const OutputPlan& plan,
                      const juce::StringArray& settings, const Measured& measured, double jobStarted)
{
    auto inputName = input.description;
    if (plan.demoCopy.has_value())
        inputName << " (saved as " << plan.demoCopy->file.getFullPathName() << ")";

    return { inputName,
             plan.output.file.getFullPathName(),
             AudioFiles::describe (plan.output.format),
             plan.plot.has_value() ? plan.plot->getFullPathName() : juce::String(),
             juce::String (RenderPlot::width) + " x " + juce::String (RenderPlot::height) + " PNG",
             input.reader->sampleRate,
             input.reader->lengthInSamples,
             request.blockSize,
             settings,
             measured.input.levels,
             measured.output.levels,
             measured.input.loudness,
             measured.output.loudness,
             secondsSince (jobStarted),
             measured.processingSeconds,
             measured.nonFiniteSamples,
             renderNotes (input, plan, measured.output.levels, measured.nonFiniteSamples) };
}
} // namespace

// Carries only the status and message; the summary and JSON are left empty.
FileOutcome failed (const juce::String& message, int status)
{
    return { status, message, {}, {} };
}

FileOutcome renderFile (const RenderRequest& request, DravlenProcessor& processor, const juce::StringArray& settings,
                        std::ostream& errors, double jobStarted)
{
    juce::AudioFormatManager formats;
    AudioFiles::registerFormats (formats);

    auto input = InputSignals::open (request);
    if (! input.succeeded())
        return failed (input.getError());

    const auto plan = OutputPlans::make (request, *input, formats);
    if (! plan.succeeded())
        return failed (plan.getError());

    // Opens the audio writer on the output's reserved pending file, at the input's rate and
    // channel count.
    auto output = PendingAudioFile::open (plan->output.pending, plan->output.format, input->reader->sampleRate,
                                          input->numChannels());
    if (! output.succeeded())
        return failed (output.getError());

    // A loudness target or a true-peak ceiling sets the output gain from a first pass.
    const auto gain =
        request.loudnessTarget.has_value() || request.truePeakCeiling.has_value()
            ? LevelTarget::choose (request, processor, pass (*input, processor, request, nullptr, 1, errors))
            : Outcome<LevelTarget::Choice> (LevelTarget::Choice{});
    // When no target or ceiling is asked for, an empty Choice is used. A failed first pass counts
    // as interrupted if the user stopped the run, and as a file problem otherwise.
    if (! gain.succeeded())
        return failed (gain.getError(),
                       Interruption::requested() ? CommandLine::interrupted : CommandLine::fileProblem);
    // Lives until renderFile returns, so it spans the writing pass and every step after it.
    const LevelTarget::GainScope gainScope (processor, *gain);

    // The second pass is the one that writes the output. It builds plot-sized overviews only when
    // a plot is planned, and one column otherwise.
    const auto measured = pass (*input, processor, request, output->get(),
                                plan->plot.has_value() ? RenderPlot::columnsNeeded() : 1, errors);
    if (! measured.succeeded())
        return failed (measured.getError(),
                       Interruption::requested() ? CommandLine::interrupted : CommandLine::fileProblem);

    std::unique_ptr<PendingAudioFile> demoCopy;
    if (plan->demoCopy.has_value())
    {
        // The demo copy is written after the render, straight from the generated samples, not from
        // the reader.
        auto written = writeDemoCopy (*input, *plan->demoCopy);
        if (! written.succeeded())
            return failed (written.getError());
        demoCopy = std::move (*written);
    }

    if (plan->plot.has_value())
        if (const auto drawn = writePlot (*measured, *input, *plan, plotCaption (settings, request, *input, *plan));
            drawn.failed())
            return failed (drawn.getErrorMessage());

    // Every file is complete on disk before the first replaces anything, so a failure leaves all
    // the old files as they were.
    const std::function<juce::Result()> completions[] = {
        [&] { return (*output)->finish(); },
        [&] { return demoCopy != nullptr ? demoCopy->finish() : juce::Result::ok(); },
        [&] { return plan->pendingPlot != nullptr ? plan->pendingPlot->complete() : juce::Result::ok(); },
    };
    // Finishes output, demo copy and plot in that order. The first failure returns before anything
    // is moved.
    for (const auto& complete : completions)
        if (const auto completed = complete(); completed.failed())
            return failed (completed.getErrorMessage());

    // Moves into place in the same order; a null entry is a file that was not requested and is
    // skipped.
    for (const auto& pending :
         { plan->output.pending, plan->demoCopy.has_value() ? plan->demoCopy->pending : nullptr, plan->pendingPlot })
        if (pending != nullptr)
            if (const auto moved = pending->moveIntoPlace(); moved.failed())
                return failed (moved.getErrorMessage());

    auto facts = describe (request, *input, *plan, settings, *measured, jobStarted);
    // Set after describe, which knows nothing of the chosen gain; it uses the measured output
    // loudness of the writing pass.
    facts.levelTarget = LevelTarget::describe (request, *gain, measured->output.loudness);
    // The summary and the JSON are both built from the same facts.
    return { CommandLine::rendered, {}, RenderSummary::format (facts), RenderSummary::toJson (facts) };
}

int run (const RenderRequest& request, std::ostream& out, std::ostream& errors)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // With listed input paths, the batch job takes the whole run, including its own timing and
    // output.
    if (! request.inputPaths.empty())
        return BatchJob::run (request, out, errors);

    // A script reading --json gets one object whatever happens.
    const auto refuse = [&] (const FileOutcome& outcome)
    {
        errors << CommandLine::errorLine (outcome.error) << std::endl;
        // The refusal names the resolved input path, even when that file was never opened.
        if (request.json)
            out << JsonText::write (
                RenderSummary::refusalJson (request.useDemo ? juce::String ("demo signal")
                                                            : FilePaths::resolve (request.inputPath).getFullPathName(),
                                            outcome.error))
                << std::endl;
        return outcome.status;
    };

    // The preset and settings come first, so a bad preset is refused before any file is opened or
    // reserved.
    auto processor = Processing::configuredProcessor (request);
    if (! processor.succeeded())
        return refuse (failed (processor.getError()));

    // Notes on snapped settings and preset reading go to errors unless quiet; the returned
    // "id=value" list feeds the summary and the plot caption.
    const auto settings = Processing::prepareSettings (request, **processor, errors);

    const auto outcome = renderFile (request, **processor, settings, errors, started);
    // Every status other than rendered goes through refuse, so a JSON reader still gets one
    // object.
    if (outcome.status != CommandLine::rendered)
        return refuse (outcome);
    // JSON is written even when quiet; quiet suppresses only the text summary.
    if (request.json)
        out << JsonText::write (outcome.json) << std::endl;
    else if (! request.quiet)
        out << NativePaths::visible (outcome.summary) << std::flush;

    return outcome.status;
}
} // namespace RenderJob
