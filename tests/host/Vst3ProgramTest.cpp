#include "tests/host/TestedPlugin.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Parameter id and normalised value of each entry of a preset file in the factory folder.
std::map<juce::String, float> presetFileValues (const juce::File& file)
{
    juce::StringArray lines;
    file.readLines (lines);

    std::map<juce::String, float> values;
    for (int line = 2; line + 1 < lines.size(); line += 2)
        values[lines[line]] = lines[line + 1].getFloatValue();
    return values;
}

// Parameter id and normalised value of each parameter as the plug-in itself holds it: read from the
// state it gives the host (the framework's VST3 state wraps the plug-in's own saved state).
std::map<juce::String, float> pluginValues (juce::AudioPluginInstance& instance)
{
    const std::map<juce::String, std::pair<float, float>> ranges{
        { "powerId", { 0.0f, 1.0f } },           { "transientsId", { 0.0f, 100.0f } },
        { "transientsPowerId", { 0.0f, 1.0f } }, { "multibandId", { 0.0f, 100.0f } },
        { "multibandPowerId", { 0.0f, 1.0f } },  { "parallelId", { 0.0f, 100.0f } },
        { "parallelPowerId", { 0.0f, 1.0f } },   { "gainId", { -48.0f, 48.0f } }
    };

    juce::MemoryBlock hostState, pluginState;
    instance.getStateInformation (hostState);
    const auto wrapper =
        juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    const auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;
    if (component == nullptr || ! pluginState.fromBase64Encoding (component->getAllSubText())
        || pluginState.getSize() <= 9)
        return {};

    std::map<juce::String, float> values;
    // The plug-in's blob: magic, text length, text; the framework appends data of its own after it.
    const auto* bytes = static_cast<const char*> (pluginState.getData());
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    const auto xml = juce::parseXML (
        juce::String::fromUTF8 (bytes + 8, juce::jmin (length, static_cast<int> (pluginState.getSize()) - 8)));
    if (xml == nullptr)
        return {};

    for (const auto* child : xml->getChildIterator())
        if (const auto range = ranges.find (child->getStringAttribute ("id")); range != ranges.end())
            values[range->first] = (static_cast<float> (child->getDoubleAttribute ("value")) - range->second.first)
                                   / (range->second.second - range->second.first);
    return values;
}

juce::Array<juce::File> factoryPresetFiles()
{
    auto files = juce::File (DRAVLEN_FACTORY_PRESET_FOLDER).findChildFiles (juce::File::findFiles, false, "*.zlm2");
    files.sort();
    return files;
}

class Vst3Programs : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> instantiate()
    {
        const auto description = describe (format);
        juce::String error;
        auto instance =
            description != nullptr ? format.createInstanceFromDescription (*description, 44100.0, 512, error) : nullptr;
        EXPECT_NE (instance, nullptr) << error;
        // Running, as a host runs a plug-in once it is inserted.
        if (instance != nullptr)
        {
            instance->prepareToPlay (44100.0, 64);
            runOneBlock (*instance);
        }
        return instance;
    }

    juce::VST3PluginFormat format;
};
} // namespace

TEST_F (Vst3Programs, ListsTheFactoryPresetsByName)
{
    const auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    juce::StringArray expected, listed;
    for (const auto& file : factoryPresetFiles())
        expected.add (file.getFileNameWithoutExtension());
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        listed.add (instance->getProgramName (i));

    EXPECT_EQ (listed.joinIntoString (", "), expected.joinIntoString (", "));
}

// Each program gives the values its preset file holds, whatever the parameters were before.
TEST_F (Vst3Programs, EachProgramGivesItsPresetFilesValues)
{
    const auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    const auto files = factoryPresetFiles();
    ASSERT_EQ (instance->getNumPrograms(), files.size());

    // From the last to the first, so that every program is a change from the one before.
    for (int program = files.size() - 1; program >= 0; --program)
    {
        SCOPED_TRACE (files[program].getFileName());
        instance->setCurrentProgram (program);

        const auto values = pluginValues (*instance);
        for (const auto& [id, value] : presetFileValues (files[program]))
            EXPECT_NEAR (values.at (id), value, 1.0e-4f) << id;
    }
}

// The order a host restoring a project uses: the state first, then the program it remembers. The
// program must not overwrite the restored values.
TEST_F (Vst3Programs, AProgramSentRightAfterARestoreKeepsTheRestoredValues)
{
    const auto saving = instantiate();
    const auto restoring = instantiate();
    ASSERT_TRUE (saving != nullptr && restoring != nullptr);

    saving->setCurrentProgram (3);
    // The program's values reach the host with a block; the user's edit comes after them.
    runOneBlock (*saving);
    for (auto* p : saving->getParameters())
        if (p->getName (64) == "Gain")
            p->setValueNotifyingHost (0.25f);
    runOneBlock (*saving);
    juce::MemoryBlock state;
    saving->getStateInformation (state);

    restoring->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    restoring->setCurrentProgram (3);
    runOneBlock (*restoring);

    const auto saved = pluginValues (*saving);
    ASSERT_EQ (saved.size(), 8u);
    EXPECT_EQ (pluginValues (*restoring), saved);
    EXPECT_FLOAT_EQ (saved.at ("gainId"), 0.25f);
}
