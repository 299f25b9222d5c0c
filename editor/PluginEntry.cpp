#include "core/DravlenProcessor.h"
#include "editor/DravlenEditor.h"

// The plug-in a host loads: the processor with this editor. The entry point lives here, at the top
// of the layers, so the processor itself never depends on its editor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DravlenProcessor ([] (DravlenProcessor& processor) -> juce::AudioProcessorEditor*
                                 { return new DravlenEditor (processor); });
}
