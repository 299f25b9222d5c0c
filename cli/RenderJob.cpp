#include "cli/RenderJob.h"

#include "cli/AudioFiles.h"
#include "cli/JsonText.h"
#include "cli/NativePaths.h"
#include "cli/OutputFiles.h"
#include "cli/RenderPlot.h"
#include "cli/Report.h"
#include "core/DravlenProcessor.h"
#include "core/ParameterTable.h"
#include "presets/PresetCodec.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFormat.h"
#include "presets/PresetLocation.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <initializer_list>

namespace Interruption
{
namespace
{
volatile std::sig_atomic_t signalled = 0;

extern "C" void noteSignal (int)
{
    signalled = 1;
}
} // namespace

void watchForSignals()
{
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset (&action.sa_mask);

    for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaction (signalNumber, &action, nullptr);
}

bool requested() noexcept
{
    return signalled != 0;
}

void forget() noexcept
{
    signalled = 0;
}
} // namespace Interruption

namespace Renderer
{
void applySettings (ParameterManager& parameters, const std::vector<ParameterSettings::Setting>& settings)
{
    for (const auto& setting : settings)
        parameters.setRawValue (setting.id, setting.value);
}

Result render (juce::AudioFormatReader& input, DravlenProcessor& processor, int blockSize,
               const BlockListener& listener)
{
    const auto numChannels = static_cast<int> (input.numChannels);
    const auto totalSamples = input.lengthInSamples;

    processor.setNonRealtime (true);
    processor.setPlayConfigDetails (numChannels, numChannels, input.sampleRate, blockSize);
    processor.prepareToPlay (input.sampleRate, blockSize);
    // Settles the engine at the settings, so the first block is processed as they say.
    processor.reset();

    juce::AudioBuffer<float> inputBlock (numChannels, blockSize);
    juce::AudioBuffer<float> workBlock (numChannels, blockSize);
    juce::MidiBuffer midi;
    Result result;

    for (juce::int64 position = 0; position < totalSamples; position += blockSize)
    {
        const auto length = static_cast<int> (std::min<juce::int64> (blockSize, totalSamples - position));

        // Views of the first `length` samples: the processor sees a block of exactly that size.
        juce::AudioBuffer<float> inputView (inputBlock.getArrayOfWritePointers(), numChannels, length);
        juce::AudioBuffer<float> outputView (workBlock.getArrayOfWritePointers(), numChannels, length);

        if (! input.read (inputView.getArrayOfWritePointers(), numChannels, position, length))
        {
            result.outcome = juce::Result::fail ("cannot read the input at sample " + juce::String (position));
            break;
        }

        // A NaN or infinity would spread through every filter and level after it.
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = inputView.getWritePointer (channel);
            for (int i = 0; i < length; ++i)
                if (! std::isfinite (samples[i]))
                {
                    samples[i] = 0.0f;
                    ++result.nonFiniteSamples;
                }
        }

        for (int channel = 0; channel < numChannels; ++channel)
            outputView.copyFrom (channel, 0, inputView, channel, 0, length);

        const auto started = juce::Time::getMillisecondCounterHiRes();
        processor.processBlock (outputView, midi);
        result.processingSeconds += (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

        result.outcome = listener (inputView, outputView);
        if (result.outcome.failed())
            break;
    }

    processor.releaseResources();
    return result;
}
} // namespace Renderer

namespace RenderJob
{
namespace
{
// What is measured while the audio passes: levels for the summary, overviews for the plot.
struct Measurements
{
    Measurements (int numChannels, double sampleRate, juce::int64 totalSamples, int plotColumns)
        : inputLevels (numChannels)
        , outputLevels (numChannels)
        , inputOverview (totalSamples, plotColumns)
        , outputOverview (totalSamples, plotColumns)
        , inputLoudness (numChannels, sampleRate)
        , outputLoudness (numChannels, sampleRate)
        , plotting (plotColumns > 1)
    {
    }

    void add (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out)
    {
        inputLevels.add (in);
        outputLevels.add (out);
        if (plotting)
        {
            inputOverview.add (in);
            outputOverview.add (out);
        }
        inputLoudness.add (in);
        outputLoudness.add (out);
    }

    SignalLevels inputLevels, outputLevels;
    SignalOverview inputOverview, outputOverview;
    LoudnessMeter inputLoudness, outputLoudness;
    bool plotting;
};

// A value between two steps is stored at the nearer one; say so rather than let the user believe
// the render used the typed value. A setting a later one overrides changes nothing to note.
void noteSnappedSettings (const RenderRequest& request, const ParameterSettings::Table& table, std::ostream& errors)
{
    const auto& settings = request.settings;

    for (auto setting = settings.begin(); setting != settings.end(); ++setting)
    {
        const auto overridden = std::any_of (std::next (setting), settings.end(),
                                             [&] (const auto& later) { return later.id == setting->id; });
        const auto& data = *ParameterSettings::find (table, setting->id);
        const auto stored = ParameterSettings::storedValue (data, setting->value);

        if (overridden || ParameterSettings::isSameStep (data, stored, setting->value))
            continue;

        errors << CommandLine::toolName << ": note: " << setting->id << "="
               << ParameterSettings::formatNumber (setting->value) << " is stored as "
               << ParameterSettings::formatValue (data, stored) << " (steps of "
               << ParameterSettings::formatNumber (data.range.interval) << ")" << std::endl;
    }
}

// A preset given by name alone is looked for where the plug-in lists presets too. Every parameter
// the file names gets its value, every other one its default; a file that is not a preset changes
// nothing.
juce::Result loadPreset (ParameterManager& parameters, const juce::String& given)
{
    const auto located = PresetFiles::locate (NativePaths::toBytes (given));
    if (! located.ok())
    {
        // A path with a folder is only that path: say exactly why it cannot be read.
        if (given.containsChar ('/'))
            if (const auto readable = FilePaths::checkReadable (FilePaths::resolve (given), "preset");
                readable.failed())
                return readable;
        return juce::Result::fail (NativePaths::fromBytes (located.error().message));
    }

    const auto path = NativePaths::fromBytes (located.value());
    const auto text = PresetFiles::read (located.value());
    if (! text.ok())
        return juce::Result::fail (NativePaths::fromBytes (text.error().message));

    const auto values = PresetCodec::decode (text.value());
    if (! values.ok())
        return juce::Result::fail ("preset \"" + path + "\" is not a " + PresetLocation::productName
                                   + " preset (its first line must read \"" + PresetLocation::productName + "\")");

    parameters.applySetting (values.value());
    return juce::Result::ok();
}

// Printable ASCII as it is, every other byte as \xNN: a line of a file may hold anything.
juce::String visibleBytes (const std::string& bytes)
{
    juce::String text;
    for (const auto byte : bytes)
    {
        const auto code = static_cast<unsigned char> (byte);
        if (code >= 0x20 && code < 0x7F && code != '\\')
            text << juce::String::charToString (static_cast<juce::juce_wchar> (code));
        else
            text << "\\x" << juce::String::toHexString (static_cast<int> (code)).paddedLeft ('0', 2).toUpperCase();
    }
    return text;
}

// What a hand-edited preset made the renderer do that its text does not show: ids it ignored and
// values read leniently. Said once a run, whatever the number of processors loading the file.
void notePresetReading (const RenderRequest& request, const ParameterSettings::Table& table, std::ostream& errors)
{
    if (request.presetPath.isEmpty())
        return;
    const auto located = PresetFiles::locate (NativePaths::toBytes (request.presetPath));
    const auto text = located.ok() ? PresetFiles::read (located.value()) : PresetResult<std::string> (PresetError{});
    if (! text.ok())
        return;

    const auto say = [&] (const char* kind, const juce::String& what)
    { errors << CommandLine::toolName << ": " << kind << ": preset: " << what << std::endl; };

    for (const auto& entry : PresetCodec::entryTexts (text.value()))
    {
        const auto* data = PresetCodec::canNameAParameter (entry.id)
                               ? ParameterSettings::find (table, juce::String (entry.id.c_str()))
                               : nullptr;
        if (data == nullptr)
            say ("note", "ignored the entry \"" + visibleBytes (entry.id) + "\", which names no parameter");
        if (PresetFormat::isPlainNumber (entry.value))
            continue;

        const auto value = PresetFormat::parseValue (entry.value);
        auto reading = "the value \"" + visibleBytes (entry.value) + "\" of \"" + visibleBytes (entry.id)
                       + "\" is not a plain number; it was read as " + ParameterSettings::formatNumber (value);
        if (data != nullptr)
            reading << " (" << data->id << "="
                    << ParameterSettings::formatValue (*data,
                                                       data->range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, value)))
                    << ")";
        say ("warning", reading);
    }
}

juce::Result configure (DravlenProcessor& processor, const RenderRequest& request)
{
    if (request.presetPath.isNotEmpty())
        if (const auto loaded = loadPreset (processor.getParameterManager(), request.presetPath); loaded.failed())
            return loaded;

    Renderer::applySettings (processor.getParameterManager(), request.settings);
    return juce::Result::ok();
}

Renderer::Result renderInto (PendingAudioFile& output, InputSignal& input, DravlenProcessor& processor,
                             const RenderRequest& request, Measurements& measured, std::ostream& errors)
{
    ProgressBar progress (errors, ProgressBar::shouldShow (request.quiet, input.seconds()),
                          input.reader->lengthInSamples);
    juce::int64 samplesDone = 0;

    const auto rendered =
        Renderer::render (*input.reader, processor, request.blockSize,
                          [&] (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out)
                          {
                              measured.add (in, out);
                              samplesDone += in.getNumSamples();
                              progress.update (samplesDone);
                              if (Interruption::requested())
                                  return juce::Result::fail ("interrupted; nothing was written");
                              return output.write (out);
                          });
    progress.finish();
    return rendered;
}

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

juce::String plotCaption (const juce::StringArray& settings, const RenderRequest& request, const InputSignal& input,
                          const OutputPlan& plan)
{
    return "settings: " + settings.joinIntoString ("  ") + "\nblock " + juce::String (request.blockSize) + ", "
           + juce::String (input.reader->sampleRate, 0) + " Hz, " + AudioFiles::describe (plan.output.format);
}

juce::Result writePlot (const Measurements& measured, const InputSignal& input, const OutputPlan& plan,
                        const juce::String& caption)
{
    const RenderPlot::Content content{ measured.inputOverview,
                                       measured.outputOverview,
                                       measured.inputLoudness.shortTermLufs(),
                                       measured.outputLoudness.shortTermLufs(),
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
    auto notes = input.notes;

    if (nonFinite > 0)
        notes.add (juce::String (nonFinite) + " input samples were not numbers (NaN or infinity) and were rendered "
                   + "as silence; the levels are those of the other samples");

    const auto clipped = outputLevels.samplesBeyondFullScale();
    if (clipped > 0 && plan.output.format.bitsPerSample != AudioFiles::floatBits)
        notes.add (juce::String (clipped) + " output samples lie beyond full scale and are clipped in the "
                   + AudioFiles::describe (plan.output.format) + " file; lower " + ParameterIds::gain
                   + " or use --float");

    return notes;
}

RenderFacts describe (const RenderRequest& request, const InputSignal& input, const OutputPlan& plan,
                      const juce::StringArray& settings, const Measurements& measured, const Renderer::Result& rendered)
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
             measured.inputLevels,
             measured.outputLevels,
             measured.inputLoudness,
             measured.outputLoudness,
             rendered.processingSeconds,
             rendered.nonFiniteSamples,
             renderNotes (input, plan, measured.outputLevels, rendered.nonFiniteSamples) };
}
} // namespace

FileOutcome failed (const juce::String& message, int status)
{
    return { status, message, {}, {} };
}

FileOutcome renderFile (const RenderRequest& request, DravlenProcessor& processor, const juce::StringArray& settings,
                        std::ostream& errors)
{
    juce::AudioFormatManager formats;
    AudioFiles::registerFormats (formats);

    auto input = InputSignals::open (request, formats);
    if (! input.succeeded())
        return failed (input.getError());

    const auto plan = OutputPlans::make (request, *input, formats);
    if (! plan.succeeded())
        return failed (plan.getError());

    auto output = PendingAudioFile::open (plan->output.pending, plan->output.format, input->reader->sampleRate,
                                          input->numChannels());
    if (! output.succeeded())
        return failed (output.getError());

    Measurements measured (input->numChannels(), input->reader->sampleRate, input->reader->lengthInSamples,
                           plan->plot.has_value() ? RenderPlot::columnsNeeded() : 1);
    const auto rendered = renderInto (**output, *input, processor, request, measured, errors);
    if (rendered.outcome.failed())
        return failed (rendered.outcome.getErrorMessage(),
                       Interruption::requested() ? CommandLine::interrupted : CommandLine::fileProblem);

    std::unique_ptr<PendingAudioFile> demoCopy;
    if (plan->demoCopy.has_value())
    {
        auto written = writeDemoCopy (*input, *plan->demoCopy);
        if (! written.succeeded())
            return failed (written.getError());
        demoCopy = std::move (*written);
    }

    if (plan->plot.has_value())
        if (const auto drawn = writePlot (measured, *input, *plan, plotCaption (settings, request, *input, *plan));
            drawn.failed())
            return failed (drawn.getErrorMessage());

    // Every file is complete on disk before the first replaces anything, so a failure leaves all
    // the old files as they were.
    const std::function<juce::Result()> completions[] = {
        [&] { return (*output)->finish(); },
        [&] { return demoCopy != nullptr ? demoCopy->finish() : juce::Result::ok(); },
        [&] { return plan->pendingPlot != nullptr ? plan->pendingPlot->complete() : juce::Result::ok(); },
    };
    for (const auto& complete : completions)
        if (const auto completed = complete(); completed.failed())
            return failed (completed.getErrorMessage());

    for (const auto& pending :
         { plan->output.pending, plan->demoCopy.has_value() ? plan->demoCopy->pending : nullptr, plan->pendingPlot })
        if (pending != nullptr)
            if (const auto moved = pending->moveIntoPlace(); moved.failed())
                return failed (moved.getErrorMessage());

    const auto facts = describe (request, *input, *plan, settings, measured, rendered);
    return { CommandLine::rendered, {}, RenderSummary::format (facts), RenderSummary::toJson (facts) };
}

Outcome<std::unique_ptr<DravlenProcessor>> configuredProcessor (const RenderRequest& request)
{
    auto processor = std::make_unique<DravlenProcessor>();
    if (const auto configured = configure (*processor, request); configured.failed())
        return Outcome<std::unique_ptr<DravlenProcessor>>::failure (configured.getErrorMessage());
    return Outcome<std::unique_ptr<DravlenProcessor>> (std::move (processor));
}

juce::StringArray prepareSettings (const RenderRequest& request, DravlenProcessor& processor, std::ostream& errors)
{
    const auto& table = processor.getParameterTable();
    if (! request.quiet)
    {
        notePresetReading (request, table, errors);
        noteSnappedSettings (request, table, errors);
    }
    return ParameterSettings::describeCurrent (table, processor.getParameterManager());
}

int run (const RenderRequest& request, std::ostream& out, std::ostream& errors)
{
    if (! request.inputPaths.empty())
        return BatchJob::run (request, out, errors);

    auto processor = configuredProcessor (request);
    if (! processor.succeeded())
    {
        errors << CommandLine::errorLine (processor.getError()) << std::endl;
        return CommandLine::fileProblem;
    }

    const auto settings = prepareSettings (request, **processor, errors);

    const auto outcome = renderFile (request, **processor, settings, errors);
    if (outcome.status != CommandLine::rendered)
        errors << CommandLine::errorLine (outcome.error) << std::endl;
    else if (request.json)
        out << JsonText::write (outcome.json) << std::endl;
    else if (! request.quiet)
        out << NativePaths::visible (outcome.summary) << std::flush;

    return outcome.status;
}
} // namespace RenderJob
