#include "core/DravlenProcessor.h"
#include "core/ParameterTable.h"
#include "editor/DravlenEditor.h"
#include "presets/FactoryPresets.h"

namespace
{
// The factory presets built into the plug-in, as the host's program list.
std::vector<FactoryPrograms::Program> factoryPrograms()
{
    std::vector<FactoryPrograms::Program> programs;

    for (const auto& preset : builtInFactoryPresets (static_cast<std::size_t> (ParameterIndex::count)))
        programs.push_back ({ juce::String::fromUTF8 (preset.name.c_str()), preset.values });

    return programs;
}
} // namespace

// The plug-in a host loads: the processor with this editor. The entry point lives here, at the top
// of the layers, so the processor itself never depends on its editor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DravlenProcessor ([] (DravlenProcessor& processor) -> juce::AudioProcessorEditor*
                                 { return new DravlenEditor (processor); },
                                 factoryPrograms());
}
