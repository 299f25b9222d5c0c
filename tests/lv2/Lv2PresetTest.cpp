/*
 * Checks the LV2 bundle's presets against the factory preset files. One test compares the preset
 * labels a lilv host lists with the sorted file stems. A parameterised test, one case per file,
 * decodes each file into one processor, sets a second processor's parameters from the host's port
 * values for that preset, and compares raw values parameter by parameter.
 */
#include "LilvHost.h"

#include "core/DravlenProcessor.h"
#include "presets/PresetCodec.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

// The bundle's presets, as a host's preset menu loads them, against the plug-in's own preset files.
namespace
{
std::vector<std::string> factoryPresetFiles()
{
    std::vector<std::string> files;
    // Only `.zlm2` files count; anything else in the folder is passed over.
    for (const auto& entry : std::filesystem::directory_iterator (DRAVLEN_FACTORY_PRESETS))
        if (entry.path().extension() == ".zlm2")
            files.push_back (entry.path().string());
    // Sorted, so the file stems compare in order with the labels the host lists.
    std::sort (files.begin(), files.end());
    return files;
}

std::string caseName (const ::testing::TestParamInfo<std::string>& info)
{
    std::string name;
    // Test names allow only letters and digits here, so the stem keeps just those: "Big
    // Drums-2.zlm2" becomes "BigDrums2".
    for (const auto c : std::filesystem::path (info.param).stem().string())
        if (std::isalnum (static_cast<unsigned char> (c)))
            name += c;
    return name;
}

class FactoryPreset : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST (Lv2Presets, EveryFactoryPresetIsInTheBundleByName)
{
    LilvHost host (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI);
    ASSERT_TRUE (host.hasInstance());
    const auto presets = host.presets();

    std::vector<std::string> labels;
    for (const auto& [label, values] : presets)
        labels.push_back (label);
    std::vector<std::string> expected;
    for (const auto& file : factoryPresetFiles())
        expected.push_back (std::filesystem::path (file).stem().string());
    EXPECT_EQ (labels, expected);
}

// Loaded by a host, the preset's port values leave every parameter where the preset button does.
TEST_P (FactoryPreset, PortValuesGiveThePresetButtonsValues)
{
    const auto path = GetParam();
    LilvHost host (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI);
    const auto presets = host.presets();
    const auto found = presets.find (std::filesystem::path (path).stem().string());
    ASSERT_NE (found, presets.end());

    DravlenProcessor fromFile;
    auto& fileParameters = fromFile.getParameterManager();
    const auto values =
        PresetCodec::decode (PresetFiles::read (path).value(), static_cast<size_t> (fileParameters.size()));
    ASSERT_TRUE (values.ok());
    fileParameters.applySetting (values.value());

    DravlenProcessor fromPorts;
    for (const auto& data : fromFile.getParameterTable())
    {
        // Each parameter must appear exactly once among the preset's port values.
        ASSERT_EQ (found->second.count (data.id.toStdString()), 1u) << data.id;
        fromPorts.getParameterManager().setRawValue (data.id, found->second.at (data.id.toStdString()));
        EXPECT_EQ (fromPorts.getParameterManager().getRawValue (data.id), fileParameters.getRawValue (data.id))
            << data.id;
    }
    // With every parameter found once above, equal sizes mean the preset sets no port beyond the
    // parameters.
    EXPECT_EQ (found->second.size(), fromFile.getParameterTable().size());
}

INSTANTIATE_TEST_SUITE_P (Factory, FactoryPreset, ::testing::ValuesIn (factoryPresetFiles()), caseName);
