#include "LilvHost.h"

#include "core/DravlenProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

// The plug-in's saved state through lilv, as LV2 hosts save and reopen sessions.
namespace
{
LilvHost makeHost()
{
    return LilvHost (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI);
}

// The values a blob holds, read by the processor itself.
std::map<juce::String, float> valuesIn (const std::vector<char>& blob)
{
    DravlenProcessor processor;
    processor.setStateInformation (blob.data(), static_cast<int> (blob.size()));
    std::map<juce::String, float> values;
    for (const auto& data : processor.getParameterTable())
        values[data.id] = processor.getParameterManager().getRawValue (data.id);
    return values;
}
} // namespace

TEST (Lv2State, StateSavedByTheFrameworksWrapperOpensWithItsValues)
{
    auto host = makeHost();
    ASSERT_TRUE (host.hasInstance());
    ASSERT_TRUE (host.restoreFile (DRAVLEN_LV2_FIXTURES "/juce-state/state.ttl"));
    // The ports still hold their defaults; blocks run with them must not undo the restore.
    host.run (4);

    const std::map<juce::String, float> expected{ { "powerId", 0.0f },           { "transientsId", 75.0f },
                                                  { "transientsPowerId", 0.0f }, { "multibandId", 25.0f },
                                                  { "multibandPowerId", 1.0f },  { "parallelId", 100.0f },
                                                  { "parallelPowerId", 0.0f },   { "gainId", -6.5f } };
    EXPECT_EQ (valuesIn (host.saveBlob()), expected);
}

TEST (Lv2State, BlobIsTheProcessorsOwnAndComesBackByteForByte)
{
    const std::array<std::pair<const char*, float>, 3> settings{
        { { "transientsId", 75.0f }, { "multibandPowerId", 0.0f }, { "gainId", -6.5f } }
    };
    auto host = makeHost();
    ASSERT_TRUE (host.hasInstance());
    for (const auto& [id, value] : settings)
        host.setControl (id, value);
    host.run (2);
    const auto saved = host.saveBlob();

    // The processor the other formats wrap, given the same values, stores the same bytes.
    DravlenProcessor processor;
    for (const auto& [id, value] : settings)
        processor.getParameterManager().setRawValue (id, value);
    juce::MemoryBlock expected;
    processor.getStateInformation (expected);
    ASSERT_EQ (saved.size(), expected.getSize());
    EXPECT_EQ (std::memcmp (saved.data(), expected.getData(), saved.size()), 0);

    auto reopened = makeHost();
    ASSERT_TRUE (reopened.restoreBlob (saved));
    reopened.run (2);
    EXPECT_EQ (reopened.saveBlob(), saved);
}

TEST (Lv2State, PortMovedAfterARestoreTakesOver)
{
    auto host = makeHost();
    ASSERT_TRUE (host.restoreFile (DRAVLEN_LV2_FIXTURES "/juce-state/state.ttl"));
    host.run (1);
    host.setControl ("gainId", 12.0f);
    host.run (1);

    const auto values = valuesIn (host.saveBlob());
    EXPECT_FLOAT_EQ (values.at ("gainId"), 12.0f);
    EXPECT_FLOAT_EQ (values.at ("transientsId"), 75.0f);
}
