#pragma once

#include "cli/AudioFiles.h"
#include "cli/CommandLine.h"

#include <juce_core/juce_core.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <optional>

// The checks made on every path before anything is rendered, so a bad path costs nothing and
// leaves nothing behind. Each failing check answers one line naming the file's role and path.
namespace FilePaths
{
// A path as typed: relative paths count from the working folder.
juce::File resolve (const juce::String& path);

// An existing regular file this process may open for reading.
juce::Result checkReadable (const juce::File& file, const juce::String& role);

// A file that may be created or replaced: its folder exists and is writable, and the path is not
// a folder, a device or anything else a rename must not replace.
juce::Result checkWritable (const juce::File& target, const juce::String& role);

// Whether two paths name the same file, through links, "..", and hard links alike.
bool sameFile (const juce::File& first, const juce::File& second);
} // namespace FilePaths

// A file written under a hidden temporary name beside its target and moved over the target only
// when it is complete. Until then an existing target stays as it was; a pending file that is never
// moved into place is deleted with this object.
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);

    const juce::File& getTarget() const noexcept { return target; }
    const juce::File& getFile() const noexcept { return temporary.getFile(); }

    // Replaces the target by a rename within its folder.
    juce::Result moveIntoPlace();

private:
    juce::File target;
    juce::TemporaryFile temporary;

    JUCE_DECLARE_NON_COPYABLE (PendingFile)
};

// An audio writer into a pending file.
class PendingAudioFile
{
public:
    static Outcome<std::unique_ptr<PendingAudioFile>>
    open (const juce::File& target, const AudioFiles::OutputFormat& output, double sampleRate, int numChannels);

    juce::Result write (const juce::AudioBuffer<float>& block);

    // Completes the file (its header is written as the writer closes) and moves it into place.
    juce::Result finish();

private:
    explicit PendingAudioFile (const juce::File& target)
        : file (target)
    {
    }

    PendingFile file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};

// Every file a render will write, checked before any work starts: each one's folder is writable,
// no two name the same file, none is the input, and each suffix names a format that can hold the
// samples.
struct OutputPlan
{
    struct AudioTarget
    {
        juce::File file;
        AudioFiles::OutputFormat format;
    };

    AudioTarget output;
    std::optional<AudioTarget> demoCopy;
    std::optional<juce::File> plot;
};

namespace OutputPlans
{
Outcome<OutputPlan> make (const RenderRequest& request, const InputSignal& input, juce::AudioFormatManager& formats);
} // namespace OutputPlans
