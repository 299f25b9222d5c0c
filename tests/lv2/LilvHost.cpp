/*
 * Hosts one instance of an LV2 plug-in through lilv. The constructor builds a world under a
 * process-wide mutex, loads the bundle and instantiates the plug-in with URID map and unmap,
 * options and bounded-block features. It then connects each audio port to an owned block of
 * samples and every other port to a slot of controls that starts at the port's default. Controls
 * and meter outputs are read and written in that vector by index or by symbol, and run and
 * runBlock process blocks in place. State moves as one blob through the plug-in's state interface,
 * through lilv state files, or from preset resources in the world.
 */
#include "LilvHost.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <mutex>

// Owns the URI table and every feature the plug-in receives; the features point at its own
// members, so it sits behind a unique_ptr to keep one address, and it outlives the instance, which
// the destructor frees first.
struct LilvHost::Urids
{
    // URID n is uris[n - 1], so ids start at 1, as LV2 reserves 0.
    std::vector<std::string> uris;
    LV2_URID_Map map{ this, mapUri };
    LV2_URID_Unmap unmap{ this, unmapUri };
    // The options entry points at this, so it lives as long as options does.
    std::int32_t maxBlock = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature{ LV2_URID__map, &map };
    LV2_Feature unmapFeature{ LV2_URID__unmap, &unmap };
    // Its data is set to options in the constructor, once the options exist.
    LV2_Feature optionsFeature{ LV2_OPTIONS__options, nullptr };
    LV2_Feature boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // Null-terminated, as LV2 feature lists are.
    const LV2_Feature* features[5]{ &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    // A linear search, and an unknown URI is appended: the first two distinct URIs get 1 and 2,
    // and asking for the first again gives 1.
    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<Urids*> (handle);
        for (size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri)
                return static_cast<LV2_URID> (i + 1);
        self.uris.emplace_back (uri);
        return static_cast<LV2_URID> (self.uris.size());
    }

    // Null for 0 or for any id not yet handed out.
    static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        auto& self = *static_cast<Urids*> (handle);
        return urid >= 1 && urid <= self.uris.size() ? self.uris[urid - 1].c_str() : nullptr;
    }
};

namespace
{
// lilv writes some state of its own that all worlds share while it loads one or instantiates a
// plug-in, so hosts on several threads do that one at a time; the plug-in's other calls (run, state,
// cleanup) stay outside.
std::mutex worldLoading;

// Each store call replaces blob, so only the last value stored survives.
struct BlobStore
{
    std::vector<char> blob;
};

// Restore callback for port values: values of any size but a float's are skipped, and the rest go
// through setControl by symbol.
void setPortValue (const char* symbol, void* userData, const void* value, std::uint32_t size, std::uint32_t)
{
    if (size == sizeof (float))
        static_cast<LilvHost*> (userData)->setControl (symbol, *static_cast<const float*> (value));
}
} // namespace

// On a missing plug-in or a failed instantiation it returns early with instance null, which
// hasInstance reports; the unique_lock then releases the mutex.
LilvHost::LilvHost (const std::string& bundleFolder, const std::string& pluginUri, double sampleRate, int block)
    : urids (std::make_unique<Urids>())
    , blockSize (block)
{
    std::unique_lock<std::mutex> loading (worldLoading);
    world = lilv_world_new();
    lilv_world_load_specifications (world);
    lilv_world_load_plugin_classes (world);
    auto* bundle = lilv_new_file_uri (world, nullptr, bundleFolder.c_str());
    lilv_world_load_bundle (world, bundle);
    lilv_node_free (bundle);

    auto* uri = lilv_new_uri (world, pluginUri.c_str());
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    lilv_node_free (uri);
    if (plugin == nullptr)
        return;

    urids->maxBlock = blockSize;
    // maxBlockLength as an Int atom pointing at maxBlock, then an all-zero entry that ends the
    // list.
    urids->options = { { LV2_OPTIONS_INSTANCE, 0, Urids::mapUri (urids.get(), LV2_BUF_SIZE__maxBlockLength),
                         sizeof (std::int32_t), Urids::mapUri (urids.get(), LV2_ATOM__Int), &urids->maxBlock },
                       { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    urids->optionsFeature.data = urids->options.data();

    instance = lilv_plugin_instantiate (plugin, sampleRate, urids->features);
    if (instance == nullptr)
        return;

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    // One slot for every port, so a port index addresses it directly. The plug-in keeps pointers
    // into it, so it is never resized after this.
    controls.assign (numPorts, 0.0f);
    std::vector<float> defaults (numPorts);
    // A port without a default comes back NaN, which the loop below turns into 0.
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    // Moving the inner vectors as the list grows keeps their samples where they are.
    auto* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    for (std::uint32_t port = 0; port < numPorts; ++port)
    {
        if (lilv_port_is_a (plugin, lilv_plugin_get_port_by_index (plugin, port), audioClass))
        {
            // Audio buffers follow port order, so audio[i] is the i-th audio port; outputLeft
            // reads audio[2] as the third.
            audio.emplace_back (static_cast<size_t> (blockSize), 0.0f);
            lilv_instance_connect_port (instance, port, audio.back().data());
        }
        else
        {
            controls[port] = std::isnan (defaults[port]) ? 0.0f : defaults[port];
            lilv_instance_connect_port (instance, port, &controls[port]);
        }
    }
    lilv_node_free (audioClass);
    loading.unlock();
    // Activation happens outside the lock, as a plug-in call of its own.
    lilv_instance_activate (instance);
}

LilvHost::~LilvHost()
{
    if (instance != nullptr)
    {
        // The instance goes before the world its plug-in came from, and the world is freed under
        // the same mutex as loading.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    const std::lock_guard<std::mutex> loading (worldLoading);
    lilv_world_free (world);
}

// An unknown symbol changes nothing; a known one writes the slot the plug-in reads on its next
// run.
void LilvHost::setControl (const std::string& symbol, float value)
{
    auto* node = lilv_new_string (world, symbol.c_str());
    if (const auto* port = lilv_plugin_get_port_by_symbol (plugin, node))
        controls[lilv_port_get_index (plugin, port)] = value;
    lilv_node_free (node);
}

float LilvHost::getControl (const std::string& symbol) const
{
    auto* node = lilv_new_string (world, symbol.c_str());
    const auto* port = lilv_plugin_get_port_by_symbol (plugin, node);
    lilv_node_free (node);
    // NaN when no port has the symbol.
    return port != nullptr ? controls[lilv_port_get_index (plugin, port)] : NAN;
}

void LilvHost::run (int numBlocks, float input)
{
    for (auto block = 0; block < numBlocks; ++block)
    {
        // Only the first two audio buffers in port order get the input, and always the owned ones,
        // even after connectAudio has pointed a port elsewhere.
        for (size_t channel = 0; channel < 2 && channel < audio.size(); ++channel)
            std::fill (audio[channel].begin(), audio[channel].end(), input);
        lilv_instance_run (instance, static_cast<std::uint32_t> (blockSize));
    }
}

void LilvHost::setPort (std::uint32_t port, float value)
{
    // Out-of-range indices are ignored.
    if (port < controls.size())
        controls[port] = value;
}

float LilvHost::getPort (std::uint32_t port) const
{
    return port < controls.size() ? controls[port] : NAN;
}

void LilvHost::connectAudio (std::uint32_t port, float* buffer)
{
    // The buffer must hold blockSize samples for as long as it stays connected.
    lilv_instance_connect_port (instance, port, buffer);
}

void LilvHost::runBlock()
{
    lilv_instance_run (instance, static_cast<std::uint32_t> (blockSize));
}

std::vector<char> LilvHost::saveBlob()
{
    const auto* state =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (state == nullptr)
        return {};

    BlobStore store;
    // Keys and types are ignored; flags ask for plain, portable data. Nothing stored leaves the
    // blob empty.
    state->save (
        lilv_instance_get_handle (instance),
        [] (LV2_State_Handle handle, std::uint32_t, const void* value, size_t size, std::uint32_t, std::uint32_t)
        {
            const auto* bytes = static_cast<const char*> (value);
            static_cast<BlobStore*> (handle)->blob.assign (bytes, bytes + size);
            return static_cast<LV2_State_Status> (LV2_STATE_SUCCESS);
        },
        &store, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, urids->features);
    return store.blob;
}

bool LilvHost::restoreFile (const std::string& path)
{
    auto* state = lilv_state_new_from_file (world, &urids->map, nullptr, path.c_str());
    if (state == nullptr)
        return false;

    // Restores the plug-in's own state and sets port values through setPortValue.
    lilv_state_restore (state, instance, setPortValue, this, 0, urids->features);
    lilv_state_free (state);
    return true;
}

bool LilvHost::restoreBlob (const std::vector<char>& blob)
{
    const auto* state =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (state == nullptr)
        return false;

    // The retrieve callback answers only the key mapped from the plug-in's state URI, typed as a
    // Chunk atom, and returns null for any other.
    struct Source
    {
        const std::vector<char>& blob;
        LV2_URID key, type;
    } source{ blob, Urids::mapUri (urids.get(), DRAVLEN_LV2_URI "#state"),
              Urids::mapUri (urids.get(), LV2_ATOM__Chunk) };

    return state->restore (
               lilv_instance_get_handle (instance),
               [] (LV2_State_Handle handle, std::uint32_t key, size_t* size, std::uint32_t* type,
                   std::uint32_t* flags) -> const void*
               {
                   const auto& from = *static_cast<const Source*> (handle);
                   if (key != from.key)
                       return nullptr;
                   *size = from.blob.size();
                   *type = from.type;
                   *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                   return from.blob.data();
               },
               &source, 0, urids->features)
           == LV2_STATE_SUCCESS;
}

// Presets without a label share one key, and a later preset with the same label overwrites the
// values of the symbols both set.
std::map<std::string, std::map<std::string, float>> LilvHost::presets()
{
    std::map<std::string, std::map<std::string, float>> found;
    auto* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
    auto* labelPredicate = lilv_new_uri (world, LILV_NS_RDFS "label");
    auto* related = lilv_plugin_get_related (plugin, presetClass);

    LILV_FOREACH (nodes, i, related)
    {
        const auto* preset = lilv_nodes_get (related, i);
        // Loads the preset's own data so its label and port values can be found in the world.
        lilv_world_load_resource (world, preset);
        auto* labels = lilv_world_find_nodes (world, preset, labelPredicate, nullptr);
        const std::string label = labels != nullptr && lilv_nodes_size (labels) > 0
                                      ? lilv_node_as_string (lilv_nodes_get_first (labels))
                                      : "";
        lilv_nodes_free (labels);

        if (auto* state = lilv_state_new_from_world (world, &urids->map, preset))
        {
            auto& values = found[label];
            lilv_state_emit_port_values (
                state,
                [] (const char* symbol, void* userData, const void* value, std::uint32_t size, std::uint32_t)
                {
                    if (size == sizeof (float))
                        (*static_cast<std::map<std::string, float>*> (userData))[symbol] =
                            *static_cast<const float*> (value);
                },
                &values);
            lilv_state_free (state);
        }
    }

    lilv_nodes_free (related);
    lilv_node_free (labelPredicate);
    lilv_node_free (presetClass);
    return found;
}

void* LilvHost::getHandle() const noexcept
{
    return instance != nullptr ? lilv_instance_get_handle (instance) : nullptr;
}

const LV2_Feature* LilvHost::getMapFeature() const noexcept
{
    return &urids->mapFeature;
}
