#pragma once

#include "audiofile/Outcome.h"
#include "cli/RenderRequest.h"
#include "core/DravlenProcessor.h"

#include <memory>
#include <ostream>

// The processing step: the plug-in's own processor, set up from a request and run the way a host
// plays it offline, prepared at the signal's rate and channel count, then handed one block after
// another, the last one shorter.
namespace Processing
{
// A processor with the request's preset and then its settings, made on the message thread (the
// parameter tree runs timers). A later setting of the same parameter wins.
Outcome<std::unique_ptr<DravlenProcessor>> configuredProcessor (const RenderRequest& request);

// Notes settings stored at another step than typed and what a hand-edited preset made the
// renderer do, unless quiet; answers every setting as "id=value".
juce::StringArray prepareSettings (const RenderRequest& request, DravlenProcessor& processor, std::ostream& errors);

// Sets a parameter through the parameter tree, as the editor or a host would.
void setParameter (DravlenProcessor& processor, const juce::String& id, float value);
} // namespace Processing

// One run of a processor over one signal. Owned by the thread that renders; the processor is
// released when it ends.
class OfflineProcessor
{
public:
    OfflineProcessor (DravlenProcessor& processor, int numChannels, double sampleRate, int blockSize);
    ~OfflineProcessor();

    // The output of one block: the input copied into output, then processed there.
    void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output);

    // Time spent inside the processor alone.
    double processingSeconds() const noexcept { return seconds; }

private:
    DravlenProcessor& processor;
    juce::MidiBuffer midi;
    double seconds = 0.0;

    JUCE_DECLARE_NON_COPYABLE (OfflineProcessor)
};
