#include "PresetTestSupport.h"
#include "presets/FactoryPresets.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using namespace PresetTesting;

namespace
{
const std::string factoryFolder = DRAVLEN_FACTORY_PRESET_FOLDER;

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

class BuiltInPresets : public PresetFixture
{
protected:
    const PresetLibrary factory{ factoryFolder };
};
} // namespace

// The plug-in carries the very presets the factory folder holds, in the folder's order.
TEST_F (BuiltInPresets, AreTheFactoryFoldersPresetsInItsOrder)
{
    const auto builtIn = builtInFactoryPresets (allIds().size());
    ASSERT_EQ (builtIn.size(), factory.files().size());

    for (std::size_t i = 0; i < builtIn.size(); ++i)
    {
        SCOPED_TRACE (factory.files()[i]);
        EXPECT_EQ (builtIn[i].name, PresetLibrary::labelFor (factory.files()[i]));
        EXPECT_EQ (builtIn[i].values, decoded (readFile (factory.files()[i])));
    }
}

// Each of the plug-in's programs leaves exactly the state that loading its file with the editor's
// preset button leaves, whatever was set before.
TEST_F (BuiltInPresets, EachProgramSetsWhatThePresetButtonSets)
{
    const std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    ASSERT_EQ (plugin->getNumPrograms(), static_cast<int> (factory.files().size()));

    // A host runs a plug-in once it is inserted, before anyone chooses a program.
    plugin->prepareToPlay (48000.0, 32);
    juce::AudioBuffer<float> block (2, 32);
    block.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (block, midi);

    for (int program = plugin->getNumPrograms() - 1; program >= 0; --program)
    {
        const auto& file = factory.files()[static_cast<std::size_t> (program)];
        SCOPED_TRACE (file);
        EXPECT_EQ (plugin->getProgramName (program).toStdString(), PresetLibrary::labelFor (file));

        setAwayFromDefaults();
        ASSERT_TRUE (load (file));
        plugin->setCurrentProgram (program);

        EXPECT_EQ (stateOf (*plugin), stateOf (processor));
    }
}
