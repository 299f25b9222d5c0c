#include "lv2/Lv2Uris.h"
#include "lv2/PluginInstance.h"

#include <cstring>

// The plug-in's entry point for LV2 hosts; the library exports nothing else but its editor's.
//
// Threads, and what each may touch:
// - LV2 never calls instantiate, cleanup, activate, deactivate, save or restore of one instance at
//   once, nor beside its run; a host may make and destroy different instances on different threads.
// - The framework has a thread of its own, the message thread (MessageLoop): the processor's
//   parameter tree runs a timer there, and the window's components and parameter attachments get
//   their callbacks there. So the processor is made and destroyed only while the calling thread
//   holds the loop (MessageLoop::Hold): for that time it is the message thread, and no framework
//   message runs anywhere else, so no callback can run on a half-made or freed processor. A call
//   made from inside one that holds the loop (a host calling back from a call into a window) holds
//   it at once, so no thread waits for itself; the host's UI thread, the message thread between its
//   calls into a window, holds it as soon as no other thread does.
// - The hold waits at most MessageLoop::bound, for another thread holding the loop (the host's UI
//   thread inside a call into a window) or for the background thread to finish its message. When
//   the bound is hit, instantiate fails (the host gets no instance), and cleanup hands the plug-in
//   to the message thread, which deletes it once it runs messages again (or when the framework
//   shuts down); it is never freed on the calling thread beside a callback that may still run.
// - A PluginInstance (the handle) lives from instantiate to cleanup. Its Lv2Plugin's ports and run
//   belong to the host's audio thread; activate, save and restore come on a host thread while run
//   does not, and reach the processor's state only through the parameter tree's lock and the
//   parameters' atomics, which the message thread and an open window use as well.
// - The window (UiEntry.cpp) runs on the host's UI thread, holding the loop in each call. Where the
//   host gives instance-access it shows this processor, and the host destroys it before the
//   instance; otherwise it knows the instance only by its ports, as a host in another process has it.
namespace
{
PluginInstance& instanceOf (LV2_Handle handle) noexcept
{
    return *static_cast<PluginInstance*> (handle);
}

Lv2Plugin& pluginOf (LV2_Handle handle) noexcept
{
    return *instanceOf (handle).plugin;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    auto instance = std::make_unique<PluginInstance>();
    const MessageLoop::Hold hold (*instance->loop);

    if (! hold.isHeld())
        return nullptr;

    instance->plugin = Lv2Plugin::create (sampleRate, features);
    return instance->plugin != nullptr ? instance.release() : nullptr;
}

void connectPort (LV2_Handle handle, std::uint32_t port, void* data)
{
    pluginOf (handle).connect (port, data);
}

void activate (LV2_Handle handle)
{
    pluginOf (handle).activate();
}

void run (LV2_Handle handle, std::uint32_t numFrames)
{
    pluginOf (handle).run (numFrames);
}

void deactivate (LV2_Handle) {}

void cleanup (LV2_Handle handle)
{
    const std::unique_ptr<PluginInstance> instance (&instanceOf (handle));
    const MessageLoop::Hold hold (*instance->loop);

    if (hold.isHeld())
    {
        instance->plugin.reset();
        return;
    }

    juce::MessageManager::callAsync ([plugin = std::shared_ptr<Lv2Plugin> (std::move (instance->plugin))]() mutable
                                     { plugin.reset(); });
}

LV2_State_Status save (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, std::uint32_t,
                       const LV2_Feature* const*)
{
    return pluginOf (handle).save (store, state);
}

LV2_State_Status restore (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                          std::uint32_t, const LV2_Feature* const*)
{
    return pluginOf (handle).restore (retrieve, state);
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
