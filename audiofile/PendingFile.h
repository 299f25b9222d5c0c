#pragma once

#include "audiofile/AudioFiles.h"
#include "files/FileReplacement.h"

#include <cstdint>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>
#include <memory>
#include <optional>
#include <vector>

// An output written through the same replacement as a preset save (FileReplacement): beside its
// target, moved over it only when every byte is on disk, the folder synced after. This adds a
// checked stream for the audio writers and the one line that names the file's role when anything
// fails.
class PendingFile
{
public:
    // Creating it up front proves the target can be written before any work is done.
    static Outcome<std::unique_ptr<PendingFile>> create (const juce::File& target, const juce::String& role);
    ~PendingFile();

    const juce::File& getTarget() const noexcept { return target; }

    // A stream into the file. Every write, seek and flush is checked; one failure and the file is
    // never moved into place.
    std::unique_ptr<juce::OutputStream> createStream();

    // The first failure of a write into the file, as the line to print.
    juce::Result writeStatus() const;

    // Syncs and closes the file. Fails with one line if anything written did not reach the disk;
    // the target stays untouched and the temporary file goes with this object.
    juce::Result complete();

    // Completes the file if that is still to do, then renames it over the target.
    juce::Result moveIntoPlace();

private:
    PendingFile (const juce::File& target, const juce::String& role);

    juce::Result failed (const juce::String& reason) const;

    juce::File target;
    juce::String role;
    std::optional<FileReplacement::Replacement> replacement;
    juce::String firstFailure;

    JUCE_DECLARE_NON_COPYABLE (PendingFile)
};

// An audio writer into a pending file.
class PendingAudioFile
{
public:
    static Outcome<std::unique_ptr<PendingAudioFile>> open (std::shared_ptr<PendingFile> file,
                                                            const AudioFiles::OutputFormat& output, double sampleRate,
                                                            int numChannels);

    juce::Result write (const juce::AudioBuffer<float>& block);

    // Completes the file: its header is written as the writer closes. The caller moves it into place.
    juce::Result finish();

private:
    PendingAudioFile (std::shared_ptr<PendingFile> pendingFile, const AudioFiles::OutputFormat& outputFormat)
        : file (std::move (pendingFile))
        , format (outputFormat)
    {
    }

    void toIntegers (const juce::AudioBuffer<float>& block);

    // Triangular noise from -1 to 1 step, the difference of two uniform values; the same sequence
    // for every file, so a render can be repeated exactly.
    struct TriangularNoise
    {
        std::uint64_t state = 0x9E3779B97F4A7C15ull;

        double next() noexcept
        {
            state ^= state >> 12;
            state ^= state << 25;
            state ^= state >> 27;
            const auto bits = state * 2685821657736338717ull;
            return static_cast<double> (bits >> 32) * 0x1p-32 - static_cast<double> (bits & 0xFFFFFFFFull) * 0x1p-32;
        }
    };

    std::shared_ptr<PendingFile> file;
    AudioFiles::OutputFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    std::vector<int> integers;
    TriangularNoise dither;
    std::vector<const int*> channels;
};
