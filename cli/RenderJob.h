#pragma once

#include "cli/CommandLine.h"
#include "core/DravlenProcessor.h"

#include <ostream>

// One render from request to summary: for the input, read -> process -> measure -> write, block by
// block, into pending files that replace the old ones only once everything succeeded, then the
// summary as text, JSON or plot.
namespace RenderJob
{
// The summary and notes go to `out`, the progress bar and the one error line to `errors`.
// Answers the exit status. Needs a message manager: the parameter tree runs timers.
int run (const RenderRequest& request, std::ostream& out, std::ostream& errors);

// How one file's render ended: the error line, or the summary as text and as JSON.
struct FileOutcome
{
    int status = CommandLine::rendered;
    juce::String error;
    juce::String summary;
    juce::var json;
};

FileOutcome failed (const juce::String& message, int status = CommandLine::fileProblem);

// One input through a configured processor into its outputs; the job's time counts from
// jobStarted (juce::Time::getMillisecondCounterHiRes). Safe on any thread, one processor per thread.
FileOutcome renderFile (const RenderRequest& request, DravlenProcessor& processor, const juce::StringArray& settings,
                        std::ostream& errors, double jobStarted);
} // namespace RenderJob
