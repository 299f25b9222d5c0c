/*
 * Builds the built-in preset list from the embedded resources. Each resource whose original file
 * name passes the preset-name test is decoded, capped at entryLimit entries, and kept under its
 * label when it decodes; the result is sorted by name.
 */
#include "presets/FactoryPresets.h"

#include "presets/PresetLibrary.h"

#include <DravlenFactoryPresets.h>

#include <algorithm>

std::vector<FactoryPreset> builtInFactoryPresets (std::size_t entryLimit)
{
    std::vector<FactoryPreset> presets;

    for (int i = 0; i < DravlenFactoryPresets::namedResourceListSize; ++i)
    {
        const std::string file = DravlenFactoryPresets::originalFilenames[i];
        int size = 0;
        const auto* data = DravlenFactoryPresets::getNamedResource (DravlenFactoryPresets::namedResourceList[i], size);

        if (data == nullptr || ! PresetLibrary::isPresetName (file))
            continue;

        auto values = PresetCodec::decode (std::string_view (data, static_cast<std::size_t> (size)), entryLimit);

        if (values.ok())
            presets.push_back ({ PresetLibrary::labelFor (file), values.value() });
    }

    // The names are compared in byte order, and two presets with the same label are both kept.
    std::sort (presets.begin(), presets.end(),
               [] (const FactoryPreset& a, const FactoryPreset& b) { return a.name < b.name; });
    return presets;
}
