#include "core/ParameterTable.h"
#include "lv2/MeterPorts.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/port-props/port-props.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cmath>

// Each parameter's control port as a host reads it from the bundle: symbol, name, range, default,
// unit, switch or steps, the amounts' five steps named in real units.
namespace
{
// The bundle as a host loads it, freed with the test.
class LoadedBundle
{
public:
    LoadedBundle()
    {
        lilv_world_load_specifications (world);
        auto* bundle = lilv_new_file_uri (world, nullptr, DRAVLEN_LV2_BUNDLE "/");
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);
        auto* uri = lilv_new_uri (world, DRAVLEN_LV2_URI);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
    }
    ~LoadedBundle() { lilv_world_free (world); }
    LoadedBundle (const LoadedBundle&) = delete;
    LoadedBundle& operator= (const LoadedBundle&) = delete;

    bool has (const LilvPort* port, const char* property) const
    {
        auto* node = lilv_new_uri (world, property);
        const auto found = lilv_port_has_property (plugin, port, node);
        lilv_node_free (node);
        return found;
    }

    std::string value (const LilvPort* port, const char* predicate) const
    {
        auto* node = lilv_new_uri (world, predicate);
        auto* values = lilv_port_get_value (plugin, port, node);
        lilv_node_free (node);
        std::string text = values != nullptr && lilv_nodes_size (values) > 0
                               ? lilv_node_as_string (lilv_nodes_get_first (values))
                               : "";
        lilv_nodes_free (values);
        return text;
    }

    LilvWorld* const world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;
};

class PortDescription : public ::testing::TestWithParam<int>, protected LoadedBundle
{
};

class Lv2PluginDescription : public ::testing::Test, protected LoadedBundle
{
};

class Lv2UiDescription : public ::testing::Test, protected LoadedBundle
{
};

std::string caseName (const ::testing::TestParamInfo<int>& info)
{
    return createParameterTable()[static_cast<size_t> (info.param)].id.toStdString();
}
} // namespace

TEST_P (PortDescription, MatchesTheParameter)
{
    ASSERT_NE (plugin, nullptr);
    const auto data = createParameterTable()[static_cast<size_t> (GetParam())];
    const auto* port = lilv_plugin_get_port_by_index (plugin, static_cast<std::uint32_t> (4 + GetParam()));
    ASSERT_NE (port, nullptr);

    EXPECT_EQ (lilv_node_as_string (lilv_port_get_symbol (plugin, port)), data.id.toStdString());
    auto* name = lilv_port_get_name (plugin, port);
    EXPECT_EQ (lilv_node_as_string (name), data.name.toStdString());
    lilv_node_free (name);

    LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
    lilv_port_get_range (plugin, port, &defaultValue, &minimum, &maximum);
    EXPECT_FLOAT_EQ (lilv_node_as_float (defaultValue), data.defaultValue);
    EXPECT_FLOAT_EQ (lilv_node_as_float (minimum), data.range.start);
    EXPECT_FLOAT_EQ (lilv_node_as_float (maximum), data.range.end);
    lilv_node_free (defaultValue);
    lilv_node_free (minimum);
    lilv_node_free (maximum);

    const auto isSwitch = data.range.end == 1.0f && data.range.interval == 1.0f;
    EXPECT_EQ (has (port, LV2_CORE__toggled), isSwitch);

    const auto unit = value (port, LV2_UNITS__unit);
    if (data.label == "%")
        EXPECT_EQ (unit, LV2_UNITS__pc);
    else if (data.label == "dB")
        EXPECT_EQ (unit, LV2_UNITS__db);
    else
        EXPECT_EQ (unit, "");

    if (isSwitch)
        return;

    const auto steps = static_cast<int> (std::lround ((data.range.end - data.range.start) / data.range.interval)) + 1;
    EXPECT_EQ (value (port, LV2_PORT_PROPS__rangeSteps), std::to_string (steps));

    auto* points = lilv_port_get_scale_points (plugin, port);
    std::vector<float> pointValues;
    LILV_FOREACH (scale_points, i, points)
    pointValues.push_back (lilv_node_as_float (lilv_scale_point_get_value (lilv_scale_points_get (points, i))));
    lilv_scale_points_free (points);
    std::sort (pointValues.begin(), pointValues.end());

    // A few steps are named, each at its value in real units; a fine range names none.
    std::vector<float> expected;
    if (steps <= 8)
        for (auto i = 0; i < steps; ++i)
            expected.push_back (data.range.start + static_cast<float> (i) * data.range.interval);
    EXPECT_EQ (pointValues, expected);

    // Named steps are the only values: a host offers them as a list, with nothing in between.
    EXPECT_EQ (has (port, LV2_CORE__enumeration), steps <= 8);
}

INSTANTIATE_TEST_SUITE_P (Parameters, PortDescription, ::testing::Range (0, static_cast<int> (ParameterIndex::count)),
                          caseName);

// The run call neither allocates nor waits (the real-time test proves it), which hosts only rely on
// when the bundle says so; as an optional feature, so a host without a real-time thread loads it too.
TEST_F (Lv2PluginDescription, DeclaresItselfHardRealTimeCapable)
{
    ASSERT_NE (plugin, nullptr);

    auto* hardRealTime = lilv_new_uri (world, LV2_CORE__hardRTCapable);
    auto* optional = lilv_plugin_get_optional_features (plugin);
    auto* required = lilv_plugin_get_required_features (plugin);
    EXPECT_TRUE (lilv_nodes_contains (optional, hardRealTime));
    EXPECT_FALSE (lilv_nodes_contains (required, hardRealTime));

    lilv_nodes_free (required);
    lilv_nodes_free (optional);
    lilv_node_free (hardRealTime);
}

// The meter's readings come after every port earlier builds had, whose indices and symbols hosts
// have stored: the four audio ports, the eight parameters and the bypass keep theirs.
TEST_F (Lv2PluginDescription, MeterOutputsFollowEveryEarlierPort)
{
    ASSERT_NE (plugin, nullptr);
    auto* output = lilv_new_uri (world, LV2_CORE__OutputPort);
    auto* control = lilv_new_uri (world, LV2_CORE__ControlPort);

    std::vector<std::string> symbols;
    for (std::uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
        symbols.emplace_back (
            lilv_node_as_string (lilv_port_get_symbol (plugin, lilv_plugin_get_port_by_index (plugin, index))));

    std::vector<std::string> expected{ "in_left", "in_right", "out_left", "out_right" };
    for (const auto& data : createParameterTable())
        expected.push_back (data.id.toStdString());
    expected.emplace_back ("enabled");
    for (const auto* symbol : { "level_left", "level_right", "clip_left", "clip_right", "peak_left", "peak_right" })
        expected.emplace_back (symbol);
    EXPECT_EQ (symbols, expected);

    for (std::uint32_t i = 0; i < PortLayout::meterCount; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, PortLayout::firstMeter + i);
        ASSERT_NE (port, nullptr);
        EXPECT_TRUE (lilv_port_is_a (plugin, port, output)) << symbols[PortLayout::firstMeter + i];
        EXPECT_TRUE (lilv_port_is_a (plugin, port, control)) << symbols[PortLayout::firstMeter + i];
    }

    lilv_node_free (control);
    lilv_node_free (output);
}

// The window asks hosts for nothing but idle calls: hosts that run it in a process of their own (no
// instance) or give it no window to live in (no parent) show it too, the second through its own.
TEST_F (Lv2UiDescription, NeedsNeitherTheInstanceNorAParentWindow)
{
    ASSERT_NE (plugin, nullptr);
    auto* uis = lilv_plugin_get_uis (plugin);
    ASSERT_EQ (lilv_uis_size (uis), 1u);
    const auto* ui = lilv_ui_get_uri (lilv_uis_get (uis, lilv_uis_begin (uis)));
    lilv_world_load_resource (world, ui);

    const auto objects = [&] (const char* predicate)
    {
        auto* node = lilv_new_uri (world, predicate);
        auto* found = lilv_world_find_nodes (world, ui, node, nullptr);
        std::vector<std::string> texts;
        LILV_FOREACH (nodes, i, found)
        texts.emplace_back (lilv_node_as_string (lilv_nodes_get (found, i)));
        lilv_nodes_free (found);
        lilv_node_free (node);
        std::sort (texts.begin(), texts.end());
        return texts;
    };

    EXPECT_EQ (objects (LV2_CORE__requiredFeature), std::vector<std::string>{ LV2_UI__idleInterface });
    const auto optional = objects (LV2_CORE__optionalFeature);
    for (const auto* feature : { LV2_INSTANCE_ACCESS_URI, LV2_UI__parent })
        EXPECT_NE (std::find (optional.begin(), optional.end(), feature), optional.end()) << feature;
    EXPECT_EQ (objects (LV2_CORE__extensionData),
               (std::vector<std::string>{ LV2_UI__idleInterface, LV2_UI__showInterface }));
    // The meter's outputs are sent to it, one notification per port.
    EXPECT_EQ (objects (LV2_UI__portNotification).size(), PortLayout::meterCount);

    lilv_uis_free (uis);
}
