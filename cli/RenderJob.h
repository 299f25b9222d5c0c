#pragma once

#include "cli/CommandLine.h"
#include "core/DravlenProcessor.h"

#include <functional>
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>
#include <ostream>

// Ctrl-C, a hang-up or a plain kill stop a render cleanly: the render notices between two blocks,
// deletes its pending files and exits, rather than dying with a part-written file beside OUTPUT.
namespace Interruption
{
// Catches SIGINT, SIGTERM and SIGHUP from now on, only to note that they came.
void watchForSignals();

bool requested() noexcept;

// Forgets a noted signal, so that a later render in the same process runs again.
void forget() noexcept;
} // namespace Interruption

// Runs a signal through the plug-in's own processor the way a host plays it offline: prepared at
// the signal's rate and channel count, then handed one block after another, the last one shorter.
namespace Renderer
{
// Sees each block before and after processing; answers a failure to stop the render.
using BlockListener =
    std::function<juce::Result (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)>;

struct Result
{
    juce::Result outcome = juce::Result::ok();
    double processingSeconds = 0.0;   // time spent inside the processor only
    juce::int64 nonFiniteSamples = 0; // NaN or infinite input samples, rendered as silence
};

// Sets each parameter through the parameter tree, as the editor or a host would; later ones win.
void applySettings (ParameterManager& parameters, const std::vector<ParameterSettings::Setting>& settings);

Result render (juce::AudioFormatReader& input, DravlenProcessor& processor, int blockSize,
               const BlockListener& listener);
} // namespace Renderer

// One render from request to summary: check every file first, load the preset and the settings,
// run the processor over the input into pending files, and move them all into place only once
// everything succeeded.
namespace RenderJob
{
// The summary and notes go to `out`, the progress bar and the one error line to `errors`.
// Answers the exit status. Needs a message manager: the parameter tree runs timers.
int run (const RenderRequest& request, std::ostream& out, std::ostream& errors);

// A processor with the request's preset and settings, made on the message thread.
Outcome<std::unique_ptr<DravlenProcessor>> configuredProcessor (const RenderRequest& request);

// Notes settings stored at another step than typed, and answers every setting as "id=value".
juce::StringArray prepareSettings (const RenderRequest& request, DravlenProcessor& processor, std::ostream& errors);

// How one file's render ended: the error line, or the summary as text and as JSON.
struct FileOutcome
{
    int status = CommandLine::rendered;
    juce::String error;
    juce::String summary;
    juce::var json;
};

FileOutcome failed (const juce::String& message, int status = CommandLine::fileProblem);

// One input through a configured processor into its outputs, which replace the old ones only
// when everything is complete on disk. Safe on any thread, one processor per thread.
FileOutcome renderFile (const RenderRequest& request, DravlenProcessor& processor, const juce::StringArray& settings,
                        std::ostream& errors);
} // namespace RenderJob

// Many inputs with the same settings into one folder, each under its own name and format, over
// several workers with a processor each. A bad file is reported and skipped; the others go on.
namespace BatchJob
{
int run (const RenderRequest& request, std::ostream& out, std::ostream& errors);
} // namespace BatchJob
