/*
 * Shared helpers for the CLI tests. They cover folder listings and file bytes for before-and-after
 * checks, WAV, AIFF and FLAC reading and writing through one JUCE format manager, and a repeatable
 * test signal. They also cover parameter lookup, --set arguments and preset text, and an
 * in-process render with the processor itself, which tests can compare with the tool's output.
 */
#include "CliTestSupport.h"

#include "core/DravlenProcessor.h"
#include "core/ParameterTable.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace CliTesting
{
std::vector<std::string> namesIn (const juce::File& folder)
{
    // Forwards to the global namesIn that takes a path string.
    return ::namesIn (folder.getFullPathName().toStdString());
}

juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

namespace
{
juce::AudioFormatManager& formats()
{
    // Built on first use; the count check registers the three formats only once, with WAV as the
    // default format.
    static juce::AudioFormatManager manager;
    if (manager.getNumKnownFormats() == 0)
    {
        manager.registerFormat (new juce::WavAudioFormat(), true);
        manager.registerFormat (new juce::AiffAudioFormat(), false);
        manager.registerFormat (new juce::FlacAudioFormat(), false);
    }
    return manager;
}
} // namespace

AudioFile readAudio (const juce::File& file)
{
    AudioFile audio;
    // createReaderFor gives nullptr when no registered format can read the file.
    const std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (file));

    // The AudioFile then keeps its default fields, so callers tell success from failure by what it
    // holds.
    if (reader == nullptr)
        return audio;

    // The whole file is read into memory at once.
    audio.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (audio.samples.getArrayOfWritePointers(), audio.samples.getNumChannels(), 0,
                  audio.samples.getNumSamples());
    audio.sampleRate = reader->sampleRate;
    audio.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    audio.isFloat = reader->usesFloatingPointData;
    audio.formatName = reader->getFormatName();
    return audio;
}

void writeAudio (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate, int bitsPerSample)
{
    // The format is chosen by the file's extension; an unknown extension or a file that cannot be
    // opened throws.
    auto* format = formats().findFormatForFileExtension (file.getFileExtension());
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (format == nullptr || stream->failedToOpen())
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), sampleRate, static_cast<unsigned int> (samples.getNumChannels()), bitsPerSample, {}, 0));

    if (writer == nullptr)
        throw std::runtime_error ("no writer for " + file.getFullPathName().toStdString());

    // The writer owns the stream once it has been created, so the pointer is released here to
    // avoid a double delete; if creation fails, the unique_ptr still frees the stream.
    stream.release();
    // The writer is destroyed at the end of the function, and that is when the file is finished.
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

juce::AudioBuffer<float> testSignal (int numChannels, double sampleRate, double seconds)
{
    // Rounded to whole frames, so 44100 × 0.2 gives 8820 samples.
    const auto length = static_cast<int> (std::lround (sampleRate * seconds));
    juce::AudioBuffer<float> signal (numChannels, length);
    // The fixed seed gives the same samples on every call. The one generator runs on across
    // channels, so each channel gets different noise.
    juce::Random random (17);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        for (int i = 0; i < length; ++i)
        {
            const auto time = i / sampleRate;
            // A burst starts every 0.25 s and decays with a 0.05 s time constant. The tone is 110
            // Hz on channel 0 and 165 Hz on channel 1.
            const auto burstTime = std::fmod (time, 0.25);
            // Loud and quiet bursts in turn, so the compressors and the shaper have work to do.
            const auto loudness = std::fmod (time, 1.0) < 0.5 ? 0.8 : 0.1;
            const auto tone = std::sin (juce::MathConstants<double>::twoPi * (110.0 + 55.0 * channel) * time);
            const auto noise = random.nextFloat() * 2.0f - 1.0f;
            signal.setSample (
                channel, i, static_cast<float> (loudness * std::exp (-burstTime / 0.05) * (0.7 * tone + 0.3 * noise)));
        }
    }

    return signal;
}

const ParameterManager::ParamData& parameterData (const juce::String& id)
{
    // The table is built once and reused, which keeps the returned references valid.
    static const auto table = createParameterTable();
    for (const auto& data : table)
        if (data.id == id)
            return data;
    // An unknown id is a test error, so this throws instead of returning.
    throw std::logic_error ("no parameter " + id.toStdString());
}

// Uses each setting's typed text, so id gain typed "3" becomes "--set" followed by "gain=3".
std::vector<std::string> setArguments (const std::vector<Setting>& settings)
{
    std::vector<std::string> arguments;
    for (const auto& setting : settings)
    {
        arguments.push_back ("--set");
        arguments.push_back ((setting.id + "=" + setting.typed).toStdString());
    }
    return arguments;
}

// Sets each raw value, prepares and resets the processor, then processes a copy of the input in
// place, block by block. 1000 samples at blockSize 256 run as 256, 256, 256 and 232. Each block
// buffer refers into output's own memory, so the processing lands in output.
juce::AudioBuffer<float> renderDirectly (const juce::AudioBuffer<float>& input, double sampleRate, int blockSize,
                                         const std::vector<Setting>& settings)
{
    DravlenProcessor processor;
    for (const auto& setting : settings)
        processor.getParameterManager().setRawValue (setting.id, setting.value);

    processor.prepareToPlay (sampleRate, blockSize);
    processor.reset();

    auto output = input;
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }

    return output;
}

std::string presetText (const std::vector<std::pair<std::string, float>>& normalisedValues,
                        const std::string& firstLine)
{
    std::ostringstream text;
    // The layout is the first line, then the number of pairs, then an id line and a value line for
    // each pair.
    text << firstLine << "\n" << normalisedValues.size() << "\n";
    for (const auto& [id, value] : normalisedValues)
        text << id << "\n" << value << "\n";
    return text.str();
}
} // namespace CliTesting
