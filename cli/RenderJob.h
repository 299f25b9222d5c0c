#pragma once

#include "cli/CommandLine.h"
#include "core/DravlenProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <functional>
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
    double processingSeconds = 0.0; // time spent inside the processor only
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
} // namespace RenderJob
