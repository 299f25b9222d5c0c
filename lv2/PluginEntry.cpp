#include "lv2/Lv2Plugin.h"
#include "lv2/Lv2Uris.h"

#include <cstring>

// The plug-in's entry point for LV2 hosts; the library exports nothing else but its editor's.
namespace
{
Lv2Plugin& pluginOf (LV2_Handle instance) noexcept
{
    return *static_cast<Lv2Plugin*> (instance);
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    return Lv2Plugin::create (sampleRate, features).release();
}

void connectPort (LV2_Handle instance, std::uint32_t port, void* data)
{
    pluginOf (instance).connect (port, data);
}

void activate (LV2_Handle instance)
{
    pluginOf (instance).activate();
}

void run (LV2_Handle instance, std::uint32_t numFrames)
{
    pluginOf (instance).run (numFrames);
}

void deactivate (LV2_Handle) {}

void cleanup (LV2_Handle instance)
{
    delete &pluginOf (instance);
}

LV2_State_Status save (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t,
                       const LV2_Feature* const*)
{
    return pluginOf (instance).save (store, handle);
}

LV2_State_Status restore (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                          std::uint32_t, const LV2_Feature* const*)
{
    return pluginOf (instance).restore (retrieve, handle);
}

const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state{ save, restore };
    return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (std::uint32_t index)
{
    static const LV2_Descriptor descriptor{ Lv2Uris::plugin, instantiate, connectPort,  activate, run,
                                            deactivate,      cleanup,     extensionData };
    return index == 0 ? &descriptor : nullptr;
}
