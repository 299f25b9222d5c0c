#include "core/DravlenProcessor.h"

#include "core/EngineParameterMapping.h"
#include "core/NumberText.h"
#include "core/ParameterTable.h"
#include "core/Utf8.h"

namespace
{
// The root tag of the saved state: hosts have it stored, so it never changes.
const juce::Identifier stateTag{ "Dravlen_2_Lite" };
} // namespace

DravlenProcessor::DravlenProcessor (EditorFactory createEditorFor, std::vector<FactoryPrograms::Program> factoryPresets)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameterTable (createParameterTable())
    , parameterManager (*this, parameterTable, stateTag)
    , editorFactory (std::move (createEditorFor))
    , history (getParameters())
    , programs (std::move (factoryPresets))
{
    // The wrapper names its format before it creates the processor. Our own LV2 front end and the
    // renderer run it unwrapped: an LV2 plug-in cannot write its input ports, and the renderer has
    // no host to tell.
    if (wrapperType == wrapperType_VST3)
        stepHandBack.emplace (parameterManager);
}

DravlenProcessor::~DravlenProcessor() = default;

const juce::String DravlenProcessor::getName() const
{
    return "Dravlen 2 Lite";
}

void DravlenProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    inputWaveform.prepare (sampleRate);
    outputWaveform.prepare (sampleRate);

    deliverParameterChanges();
    engine.prepare (sampleRate, samplesPerBlock);
}

void DravlenProcessor::releaseResources() {}

// The host asks for a fresh start (a jump in its timeline, or an offline render about to begin):
// nothing of what came before rings on, and every control is already at its value.
void DravlenProcessor::reset()
{
    deliverParameterChanges();
    engine.reset();
}

void DravlenProcessor::deliverParameterChanges() noexcept
{
    parameterManager.deliverChanges ([this] (int index, float value)
                                     { applyParameterToEngine (engine, index, static_cast<double> (value)); });
}

// The engine is a stereo effect that also runs as dual mono; offering it on any other layout would
// leave channels unprocessed, or read a second output as if it were an input.
bool DravlenProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto input = layout.getMainInputChannelSet();
    const auto isMonoOrStereo = input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
    return isMonoOrStereo && layout.getMainOutputChannelSet() == input;
}

void DravlenProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    programs.audioRan (buffer.getNumSamples(), getSampleRate() > 0.0 ? getSampleRate() : 44100.0);
    deliverParameterChanges();
    inputWaveform.push (buffer);

    const auto numSamples = buffer.getNumSamples();

    // Only mono and stereo layouts are accepted; mono runs as dual mono on its one channel.
    if (buffer.getNumChannels() >= 2)
        engine.process (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    else if (buffer.getNumChannels() == 1)
        engine.process (buffer.getWritePointer (0), buffer.getWritePointer (0), numSamples);

    outputWaveform.push (buffer);
}

double DravlenProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool DravlenProcessor::acceptsMidi() const
{
    return false;
}
bool DravlenProcessor::producesMidi() const
{
    return false;
}
bool DravlenProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* DravlenProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

bool DravlenProcessor::hasEditor() const
{
    return editorFactory != nullptr;
}

// The factory presets, for hosts that offer a plug-in's programs in their preset menu.
int DravlenProcessor::getNumPrograms()
{
    return programs.count();
}
int DravlenProcessor::getCurrentProgram()
{
    return programs.current();
}
void DravlenProcessor::setCurrentProgram (int index)
{
    programs.select (index, parameterManager);
}
const juce::String DravlenProcessor::getProgramName (int index)
{
    return programs.nameOf (index);
}
void DravlenProcessor::changeProgramName (int, const juce::String&) {}

void DravlenProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto& parameters = parameterManager.parameters;

    // copyState flushes the parameters into the tree under its lock first, so a change made
    // just before the host saves is never missing from the saved project.
    auto state = parameters.copyState();

    // A child a restore had to create holds only its id; written that way, reopening the project
    // would reset that parameter to its default, so the copy gets the value the parameter has.
    for (auto child : state)
        if (! child.hasProperty ("value"))
            if (const auto* value = parameters.getRawParameterValue (child.getProperty ("id").toString()))
                child.setProperty ("value", value->load(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

namespace
{
constexpr juce::uint32 stateMagic = 0x21324356;

// The XML text of a saved state: the bytes after the header, no more than its length field says
// and no more than were given, up to the first zero byte. Text that is not valid UTF-8 is refused
// here, because the framework's decoder reads past the end of a truncated multi-byte character.
juce::String stateText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic || length <= 0)
        return {};

    const auto available = static_cast<size_t> (std::min (sizeInBytes - 8, length));
    const auto textLength = static_cast<int> (::strnlen (bytes + 8, available));

    if (! isStrictUtf8 (bytes + 8, static_cast<size_t> (textLength)))
        return {};

    const auto text = juce::String::fromUTF8 (bytes + 8, textLength);

    // The framework's XML reader loops for ever on a processing instruction followed by text
    // inside an element. A saved state has no processing instruction beyond its declaration.
    const auto body = text.trimStart().startsWith ("<?") ? text.fromFirstOccurrenceOf ("?>", false, false) : text;
    if (body.contains ("<?"))
        return {};

    // Its entity reader runs past the end of the text on a reference cut short. A saved state holds
    // only parameter ids and numbers, which never need an entity, so text with one is no state of ours.
    if (text.containsChar ('&'))
        return {};

    return text;
}
} // namespace

void DravlenProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = juce::parseXML (stateText (data, sizeInBytes));

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag.toString()))
        return;

    restore (juce::ValueTree::fromXml (*xml));
}

void DravlenProcessor::restore (juce::ValueTree newState)
{
    // Values are read here as numbers, so the tree never hands their text to the framework's
    // number reader, which overflows on an absurd exponent.
    for (auto child : newState)
        if (child.hasProperty ("value")
            && parameterManager.parameters.getParameter (child.getProperty ("id").toString()) != nullptr)
            child.setProperty ("value", leadingNumber (child.getProperty ("value").toString().toStdString()), nullptr);

    // The tree resets a parameter that has no child in the new state to its default; a state
    // that doesn't mention a parameter should leave it where it is instead.
    std::vector<std::pair<juce::String, float>> unmentioned;
    for (const auto& data : parameterTable)
        if (! newState.getChildWithProperty ("id", data.id).isValid())
            unmentioned.emplace_back (data.id, parameterManager.getRawValue (data.id));

    parameterManager.parameters.replaceState (newState);
    programs.stateRestored();

    for (const auto& [id, value] : unmentioned)
        parameterManager.setRawValue (id, value);
}
