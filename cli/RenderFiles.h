#pragma once

#include "audiofile/AudioFiles.h"
#include "audiofile/PendingFile.h"
#include "cli/RenderRequest.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>
#include <optional>

// What the render reads: a file, or the demo signal generated in memory.
struct InputSignal
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::File file; // the input file; none for the demo
    juce::String description;
    int bitsPerSample = 0;              // the depth the output keeps unless asked for float
    const BufferReader* demo = nullptr; // the generated samples, when it is the demo
    juce::StringArray notes;            // how the file was read, where that is worth saying

    double seconds() const noexcept { return static_cast<double> (reader->lengthInSamples) / reader->sampleRate; }
    int numChannels() const noexcept { return static_cast<int> (reader->numChannels); }
};

namespace InputSignals
{
Outcome<InputSignal> open (const RenderRequest& request);
} // namespace InputSignals

// Every file a render will write, checked before any work starts: each one's folder is writable,
// no two name the same file, none is the input, and each suffix names a format that can hold the
// samples.
struct OutputPlan
{
    struct AudioTarget
    {
        juce::File file;
        AudioFiles::OutputFormat format;
        std::shared_ptr<PendingFile> pending;
    };

    AudioTarget output;
    std::optional<AudioTarget> demoCopy;
    std::optional<juce::File> plot;
    std::shared_ptr<PendingFile> pendingPlot;
};

namespace OutputPlans
{
Outcome<OutputPlan> make (const RenderRequest& request, const InputSignal& input, juce::AudioFormatManager& formats);
} // namespace OutputPlans
