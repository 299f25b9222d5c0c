/*
 * Renders a batch of input files into one output folder using several threads, each with its own
 * processor. First it creates the folder and one processor per worker. It then derives a per-file
 * request for every input and marks refused in advance any file whose output name repeats an
 * earlier one or whose output would land on a batch input. Workers claim file indexes from a
 * shared atomic counter and write each outcome into its own slot. Meanwhile the calling thread
 * drives a progress bar until every index is counted. At the end it prints errors, optional JSON
 * lines per file, and a summary table, and returns the exit status.
 */
#include "cli/BatchJob.h"

#include "audiofile/AudioFiles.h"
#include "audiofile/FilePaths.h"
#include "audiofile/NativePaths.h"
#include "cli/JsonText.h"
#include "cli/Processing.h"
#include "cli/RenderJob.h"
#include "cli/Report.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace BatchJob
{
namespace
{
// The summary table has one row per input and then a totals line. Totals cover only rendered
// files; a failed file shows a pointer to its error line instead of numbers.
juce::String batchTable (const std::vector<juce::String>& inputs, const std::vector<RenderJob::FileOutcome>& outcomes,
                         int workers, double jobSeconds)
{
    // A void level (no measurement present) prints as "-inf". Any other value prints with one
    // decimal, right-aligned to the column width.
    const auto cell = [] (const juce::var& value, int width)
    {
        return (value.isVoid() ? juce::String ("-inf") : juce::String (static_cast<double> (value), 1))
            .paddedLeft (' ', width);
    };

    // The name column starts at 4, the length of the "file" header, and widens to the longest file
    // name. The extra 2 leaves a gap before "seconds".
    int nameWidth = 4;
    for (const auto& input : inputs)
        nameWidth =
            std::max (nameWidth, juce::File::getCurrentWorkingDirectory().getChildFile (input).getFileName().length());

    // The header's column widths are 7, 9, 10 and 10, matching the paddedLeft widths used for each
    // row below.
    juce::String text =
        juce::String ("file").paddedRight (' ', nameWidth + 2) + "seconds  in LUFS  out LUFS  out dBTP\n";
    double seconds = 0.0, processing = 0.0;
    int done = 0;

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const auto name = juce::File::getCurrentWorkingDirectory().getChildFile (inputs[i]).getFileName();
        const auto& json = outcomes[i].json;
        text << name.paddedRight (' ', nameWidth + 2);
        if (outcomes[i].status != CommandLine::rendered)
        {
            text << "failed: see the error above\n";
            continue;
        }
        ++done;
        seconds += static_cast<double> (json["seconds"]);
        processing += static_cast<double> (json["processingSeconds"]);
        text << juce::String (static_cast<double> (json["seconds"]), 2).paddedLeft (' ', 7)
             << cell (json["inputLevels"]["integratedLufs"], 9) << cell (json["outputLevels"]["integratedLufs"], 10)
             << cell (json["outputLevels"]["truePeakDbtp"], 10) << "\n";
    }

    // The real-time factor compares the rendered audio seconds with the job's wall time. The
    // processing seconds are summed per file and can exceed the wall time when workers overlap.
    text << "\nrendered " << done << " of " << static_cast<int> (inputs.size()) << " files, "
         << juce::String (seconds, 2) << " s of audio in " << juce::String (jobSeconds, 3) << " s ("
         << juce::String (RenderSummary::realTimeFactor (seconds, jobSeconds), 1) << "x real time), "
         << juce::String (processing, 3) << " s in the processors, " << workers
         << (workers == 1 ? " worker\n" : " workers\n");
    return text;
}

} // namespace

int run (const RenderRequest& request, std::ostream& out, std::ostream& errors)
{
    // The start time is taken before folder creation and processor setup, so the summary's job
    // time includes them.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto folder = FilePaths::resolve (request.outputFolder);
    if (const auto made = FilePaths::makeFolder (folder, "-o"); made.failed())
    {
        errors << CommandLine::errorLine (made.getErrorMessage()) << std::endl;
        return CommandLine::fileProblem;
    }

    // The worker count is capped by the number of files. With no -j it is one per hardware thread,
    // and at least 1 because hardware_concurrency may report 0. For example, 3 inputs on 8 threads
    // gives 3 workers.
    const auto count = request.inputPaths.size();
    const auto workers = static_cast<int> (std::min<size_t> (
        count,
        static_cast<size_t> (request.jobs > 0 ? request.jobs : std::max (1u, std::thread::hardware_concurrency()))));

    // Every worker its own processor, set up here where the parameter tree may run its timers.
    std::vector<std::unique_ptr<DravlenProcessor>> processors;
    for (int worker = 0; worker < workers; ++worker)
    {
        auto processor = Processing::configuredProcessor (request);
        if (! processor.succeeded())
        {
            errors << CommandLine::errorLine (processor.getError()) << std::endl;
            return CommandLine::fileProblem;
        }
        processors.push_back (std::move (*processor));
    }

    // front() needs at least one worker, so at least one input. CommandLine's checkBatch refuses
    // -o without INPUT files. The settings are prepared once and shared by every worker.
    const auto settings = Processing::prepareSettings (request, *processors.front(), errors);

    std::vector<RenderJob::FileOutcome> outcomes (count);
    // Each file gets a copy of the batch request narrowed to one input. It is made quiet so that
    // workers print nothing while they render.
    std::vector<RenderRequest> fileRequests (count, request);
    juce::StringArray outputNames;
    for (size_t i = 0; i < count; ++i)
    {
        auto& fileRequest = fileRequests[i];
        fileRequest.inputPaths.clear();
        fileRequest.inputPath = request.inputPaths[i];
        fileRequest.quiet = true;
        const auto name = AudioFiles::outputFileName (FilePaths::resolve (fileRequest.inputPath));
        fileRequest.outputPath = folder.getChildFile (name).getFullPathName();

        // Two inputs of one output name would write one output; the first keeps it.
        if (outputNames.contains (name))
            outcomes[i] = RenderJob::failed ("INPUT \"" + FilePaths::resolve (fileRequest.inputPath).getFullPathName()
                                             + "\" has the output name \"" + name
                                             + "\" of an earlier input; its output would replace that one's");
        // The name is added even when it is refused, so a third input with the same name is
        // refused as well.
        outputNames.add (name);
    }

    // No output may land on any input of the batch, whichever of the two would be rendered first.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count && outcomes[i].error.isEmpty(); ++j)
        {
            // This also compares each output with its own input (j equal to i). The inner loop
            // stops as soon as file i has an error, so one reason is recorded per file.
            const auto output = FilePaths::resolve (fileRequests[i].outputPath);
            const auto input = FilePaths::resolve (request.inputPaths[j]);
            if (FilePaths::sameFile (output, input))
                outcomes[i] = RenderJob::failed ("OUTPUT \"" + output.getFullPathName() + "\" of INPUT \""
                                                 + FilePaths::resolve (request.inputPaths[i]).getFullPathName()
                                                 + "\" is INPUT \"" + input.getFullPathName()
                                                 + "\" of the same batch; it is not rendered, so no input is replaced");
        }

    // next hands out file indexes; each fetch-and-increment gives one worker one file. finished
    // counts files settled, rendered or not, and lets the main thread know when to stop waiting.
    std::atomic<size_t> next{ 0 };
    std::atomic<int> finished{ 0 };
    std::mutex finishing;
    std::condition_variable oneFinished;
    std::vector<std::thread> threads;
    for (auto& processor : processors)
        threads.emplace_back (
            [&, worker = processor.get()]
            {
                // renderFile's per-file text goes into a local sink, so concurrent workers never
                // write to the shared streams.
                std::ostringstream unused;
                // Indexes past count end the loop. Every index is still claimed exactly once, so
                // each outcome slot is written by one thread only.
                for (auto i = next++; i < count; i = next++)
                {
                    // Files refused in advance are skipped, but they are still counted as finished
                    // below, or the wait loop would never end.
                    if (outcomes[i].error.isEmpty())
                        outcomes[i] = RenderJob::renderFile (fileRequests[i], *worker, settings, unused,
                                                             juce::Time::getMillisecondCounterHiRes());
                    // The increment and the notify happen under the mutex the main thread waits
                    // on, so a waiting main thread sees the new count when it wakes.
                    const std::lock_guard<std::mutex> lock (finishing);
                    ++finished;
                    oneFinished.notify_one();
                }
            });

    // The bar is drawn only when not quiet and stderr is a terminal, so redirected error output
    // stays free of it.
    ProgressBar progress (errors, ! request.quiet && isatty (STDERR_FILENO) == 1, static_cast<juce::int64> (count));
    while (finished < static_cast<int> (count))
    {
        progress.update (finished);
        std::unique_lock<std::mutex> lock (finishing);
        // The 100 ms timeout keeps the bar moving and bounds the wait if a notification arrives
        // between the count check and the wait.
        oneFinished.wait_for (lock, std::chrono::milliseconds (100));
    }
    // All workers are joined before outcomes are read, so every slot is complete.
    for (auto& thread : threads)
        thread.join();
    progress.finish();

    // Each failure overwrites status, so the last failing file decides between interrupted and
    // fileProblem.
    auto status = CommandLine::rendered;
    for (size_t i = 0; i < count; ++i)
    {
        if (outcomes[i].status != CommandLine::rendered)
        {
            errors << CommandLine::errorLine (outcomes[i].error) << std::endl;
            status =
                outcomes[i].status == CommandLine::interrupted ? CommandLine::interrupted : CommandLine::fileProblem;
        }
        if (request.json)
        {
            auto json = outcomes[i].json;
            // A file refused before rendering has no JSON of its own, so a refusal object carrying
            // its path and error is written instead. That gives one JSON line per input.
            if (json.isVoid())
                json = RenderSummary::refusalJson (FilePaths::resolve (request.inputPaths[i]).getFullPathName(),
                                                   outcomes[i].error);
            out << JsonText::write (json) << "\n";
        }
    }

    // The elapsed time is measured here, after every worker is joined, so the table's job time
    // spans the whole batch.
    if (! request.json && ! request.quiet)
        out << NativePaths::visible (batchTable (request.inputPaths, outcomes, workers,
                                                 (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0));
    out << std::flush;
    return status;
}
} // namespace BatchJob
