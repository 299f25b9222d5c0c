/*
 * Loads the built plug-in through the framework's host side, once as VST3 and once as LV2, and
 * checks what a host sees. It covers name, maker and buses, that the binaries mapped into the
 * process come from the location under test, the published parameters' order, defaults and texts,
 * that a block of noise comes out finite and bounded, and that state moves between instances. A
 * second suite, for VST3 only, checks each parameter's step count, unit and text round trip.
 */
#include "tests/host/TestedPlugin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
// Parameterised by the format's name, "VST3" or "LV2"; SetUp builds the matching format and scans
// the plug-in's location once per test.
class PluginHost : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        format = HostedPlugin::createFormat (isLv2() ? HostedPlugin::Format::lv2 : HostedPlugin::Format::vst3);

        description = describe (*format);
        // A fatal failure in SetUp skips the test body, so the tests below dereference description
        // without checking it.
        ASSERT_NE (description, nullptr) << "the built " << GetParam() << " was not found";
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate()
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription (*description, 44100.0, 512, error);
        // This check is non-fatal: a failed creation logs the format's error text and still
        // returns null, and each caller asserts on the result.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        // Returns the first parameter whose name, cut to 64 characters, matches exactly; null when
        // none does.
        for (auto* p : instance.getParameters())
            if (p->getName (64) == name)
                return p;
        return nullptr;
    }

    bool isLv2() const { return juce::String (GetParam()) == "LV2"; }

    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
};
} // namespace

TEST_P (PluginHost, PresentsNameMakerAndVersion)
{
    EXPECT_EQ (description->name, "Dravlen 2 Lite");
    EXPECT_EQ (description->manufacturerName, "Zolmerton");
    if (! isLv2()) // LV2 descriptions carry no version string for a host to read
    {
        EXPECT_EQ (description->version, "2.0.0");
    }
    EXPECT_FALSE (description->isInstrument);

    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Dravlen 2 Lite");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
}

// A copy of the plug-in installed elsewhere (~/.lv2, /usr/lib/lv2) must never stand in for the one
// under test: every binary of the plug-in this process mapped comes from where it was pointed.
TEST_P (PluginHost, LoadsTheBinaryItWasPointedAt)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    // The link is resolved because the kernel lists mapped files by their real paths, which are
    // not children of a symlinked folder.
    const auto expectedFolder = locationOf (*format).getLinkedTarget().getFullPathName();
    std::ifstream maps ("/proc/self/maps");
    int mapped = 0;
    for (std::string line; std::getline (maps, line);)
    {
        // A maps line ends with the mapped path after its address, permission and inode columns.
        // Text from the first slash on is that path; anonymous mappings have no slash, give empty
        // text, and fail the filter below.
        const auto path = juce::String (line).fromFirstOccurrenceOf ("/", true, false);
        const auto ofThisFormat = path.contains (isLv2() ? ".lv2/" : ".vst3/");
        if (! ofThisFormat || ! path.containsIgnoreCase ("dravlen2lite") || ! path.endsWith (".so"))
            continue;
        ++mapped;
        EXPECT_TRUE (juce::File (path).isAChildOf (juce::File (expectedFolder)))
            << path << " is not in " << expectedFolder;
    }
    EXPECT_GT (mapped, 0) << "no binary of the plug-in is mapped";
}

TEST_P (PluginHost, ListsTheEightParametersInOrderWithTheirTexts)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    juce::StringArray names;
    // Parameters outside the published list are ignored. Joining both lists into one string
    // compares order and membership at once and prints both on failure.
    for (auto* p : instance->getParameters())
        if (publishedParameterNames.contains (p->getName (64)))
            names.add (p->getName (64));
    // The LV2's parameters are its control ports, declared in the same order.
    EXPECT_EQ (names.joinIntoString (", "), publishedParameterNames.joinIntoString (", "));

    auto* power = parameterNamed (*instance, "Power");
    auto* transients = parameterNamed (*instance, "Transients");
    auto* gain = parameterNamed (*instance, "Gain");
    ASSERT_TRUE (power != nullptr && transients != nullptr && gain != nullptr);

    // Defaults are normalised: Gain at 0.5 is the middle of its range, and Power at 1 is on.
    EXPECT_FLOAT_EQ (gain->getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ (transients->getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ (power->getDefaultValue(), 1.0f);

    if (isLv2()) // LV2 has no way to ask a plug-in for the text of a value
        return;

    EXPECT_EQ (power->getText (1.0f, 32), "on");
    EXPECT_EQ (power->getText (0.0f, 32), "off");
    EXPECT_EQ (transients->getText (0.5f, 32), "50.00");
    // Gain's normalised value spans -48 to 48 dB, so 0.5 reads -48 + 0.5 × 96 = 0 dB and 1.0 reads
    // 48 dB.
    EXPECT_EQ (gain->getText (0.5f, 32), "0.00");
    EXPECT_EQ (gain->getText (1.0f, 32), "48.00");
}

TEST_P (PluginHost, ProcessesABlock)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (7);
    // Overwritten each block, so only the last block's peak is checked, after the rise has passed.
    float outputPeak = 0.0f;

    // The output rises from silence over the first 20 ms, so look at a few blocks.
    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        outputPeak = buffer.getMagnitude (0, 512);
    }

    // The noise peaks at 0.5 going in, so the output must be clearly audible yet not far louder.
    EXPECT_GT (outputPeak, 0.05f);
    EXPECT_LT (outputPeak, 8.0f);
    instance->releaseResources();
}

TEST_P (PluginHost, StateSavedFromOneInstanceRestoresIntoAnother)
{
    auto first = instantiate();
    auto second = instantiate();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    const std::pair<const char*, float> settings[] = {
        { "Transients", 0.75f },
        { "Multiband Comp Power", 0.0f },
        { "Gain", 0.25f },
        { "Parallel Comp", 1.0f },
    };
    first->prepareToPlay (44100.0, 64);
    second->prepareToPlay (44100.0, 64);
    for (const auto& [name, value] : settings)
        parameterNamed (*first, name)->setValueNotifyingHost (value);
    // The block lets the set values take effect before the state is taken; the same holds for the
    // restored instance below.
    runOneBlock (*first);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    runOneBlock (*second);

    // Compared as normalised values over every published parameter, including those the settings
    // left alone.
    for (const auto& name : publishedParameterNames)
        EXPECT_FLOAT_EQ (parameterNamed (*second, name)->getValue(), parameterNamed (*first, name)->getValue()) << name;
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginHost, ::testing::Values ("VST3", "LV2"));

namespace
{
// How a host's generic editor must see one parameter: a toggle, a stepped amount or a stepped
// gain, each with the plug-in's own text and unit.
struct TypedParameter
{
    const char* name;
    int steps;
    const char* unit;
    // Normalised value handed to getText; text is what that value must read as.
    float value;
    const char* text;
};

class Vst3TypedParameters : public ::testing::TestWithParam<TypedParameter>
{
};

// gtest names take only letters, digits and underscores, so the row "Gain", "-48.00" becomes
// GainShowsMinus48_00, with spaces dropped from names.
std::string typedParameterCaseName (const ::testing::TestParamInfo<TypedParameter>& info)
{
    const auto text = juce::String (info.param.text).replace ("-", "Minus").replace (".", "_");
    return (juce::String (info.param.name).removeCharacters (" ") + "Shows" + text).toStdString();
}
} // namespace

TEST_P (Vst3TypedParameters, StepsUnitAndTextAsTheHostSeesThem)
{
    const auto& row = GetParam();
    juce::VST3PluginFormat format;
    // The format is local, so each row scans the built bundle afresh.
    const auto description = describe (format);
    ASSERT_NE (description, nullptr);

    juce::String error;
    const auto instance = format.createInstanceFromDescription (*description, 44100.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    juce::AudioProcessorParameter* parameter = nullptr;
    for (auto* p : instance->getParameters())
        if (p->getName (64) == row.name)
            parameter = p;
    ASSERT_NE (parameter, nullptr);

    // A VST3 host learns "discrete" from a non-zero step count; two steps make a toggle.
    EXPECT_TRUE (parameter->isDiscrete());
    EXPECT_EQ (parameter->getNumSteps(), row.steps);
    EXPECT_EQ (parameter->getLabel(), row.unit);
    EXPECT_EQ (parameter->getText (row.value, 32), row.text);
    // The text the plug-in shows reads back as the stored step.
    EXPECT_EQ (parameter->getText (parameter->getValueForText (row.text), 32), row.text);
}

// The rows expect a value between steps to read as the nearest step. Transients has 5 steps over 0
// to 100, so 0.6 gives 60 and reads 50.00, and Multiband Comp 0.3 reads 25.00. Gain's 961 steps
// over -48 to 48 dB lie 0.1 dB apart, so 0.505 gives 0.48 dB and reads 0.50.
INSTANTIATE_TEST_SUITE_P (Vst3, Vst3TypedParameters,
                          ::testing::Values (TypedParameter{ "Power", 2, "", 0.0f, "off" },
                                             TypedParameter{ "Power", 2, "", 1.0f, "on" },
                                             TypedParameter{ "Multiband Comp Power", 2, "", 0.4f, "off" },
                                             TypedParameter{ "Transients", 5, "%", 0.6f, "50.00" },
                                             TypedParameter{ "Multiband Comp", 5, "%", 0.3f, "25.00" },
                                             TypedParameter{ "Parallel Comp", 5, "%", 1.0f, "100.00" },
                                             TypedParameter{ "Gain", 961, "dB", 0.0f, "-48.00" },
                                             TypedParameter{ "Gain", 961, "dB", 0.5f, "0.00" },
                                             TypedParameter{ "Gain", 961, "dB", 0.505f, "0.50" }),
                          typedParameterCaseName);
