#include "lv2/Features.h"
#include "lv2/Lv2Ui.h"
#include "lv2/Lv2Uris.h"
#include "lv2/PluginInstance.h"

#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstring>

// The editor's entry point for LV2 hosts. Every call comes on the host's UI thread and holds the
// message loop for its length (see PluginEntry.cpp): the window, its editor and its PortWriter
// belong to the message thread, which the UI thread then is; between calls the window's messages
// wait for the next idle call. A call that cannot have the loop within its bound (another host thread
// holds it and does not finish) does nothing: instantiate makes no window, an idle call or port
// event is skipped (the host sends more), and cleanup leaves the window as it is rather than tear
// it down beside a message that may still run; show and hide report failure.
namespace
{
float hostScaleFactor (const LV2_Feature* const* features)
{
    const auto* options = static_cast<const LV2_Options_Option*> (findFeature (features, LV2_OPTIONS__options));
    const auto* map = static_cast<const LV2_URID_Map*> (findFeature (features, LV2_URID__map));

    if (options == nullptr || map == nullptr)
        return 1.0f;

    const auto scaleFactor = map->map (map->handle, LV2_UI__scaleFactor);
    const auto floatType = map->map (map->handle, LV2_ATOM__Float);

    for (const auto* option = options; option->key != 0; ++option)
        if (option->key == scaleFactor && option->type == floatType && option->value != nullptr)
            if (const auto value = *static_cast<const float*> (option->value); value > 0.0f)
                return value;

    return 1.0f;
}

// Runs call on the window with the message loop held; false when the loop could not be had.
template <typename Call> bool withWindow (LV2UI_Handle handle, Call&& call)
{
    const juce::SharedResourcePointer<MessageLoop> loop;
    const MessageLoop::Hold hold (*loop);
    if (! hold.isHeld())
        return false;

    call (*static_cast<Lv2Ui*> (handle));
    return true;
}

LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                          LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    if (std::strcmp (pluginUri, Lv2Uris::plugin) != 0 || write == nullptr)
        return nullptr;

    // Both optional: without the instance the window mirrors it through the ports, without a parent
    // it is a window of its own (Lv2Ui.h).
    auto* instance = static_cast<PluginInstance*> (const_cast<void*> (findFeature (features, LV2_INSTANCE_ACCESS_URI)));
    auto* parent = const_cast<void*> (findFeature (features, LV2_UI__parent));

    const juce::SharedResourcePointer<MessageLoop> loop;
    const MessageLoop::Hold hold (*loop);
    if (! hold.isHeld())
        return nullptr;

    const Lv2Ui::Host host{ write,
                            controller,
                            parent,
                            static_cast<const LV2UI_Resize*> (findFeature (features, LV2_UI__resize)),
                            static_cast<const LV2UI_Touch*> (findFeature (features, LV2_UI__touch)),
                            hostScaleFactor (features) };

    auto* ui = new Lv2Ui (instance != nullptr ? instance->plugin.get() : nullptr, host);
    *widget = ui->getWidget();
    return ui;
}

void cleanup (LV2UI_Handle handle)
{
    withWindow (handle, [] (Lv2Ui& ui) { delete &ui; });
}

void portEvent (LV2UI_Handle handle, std::uint32_t port, std::uint32_t bufferSize, std::uint32_t format,
                const void* buffer)
{
    withWindow (handle, [&] (Lv2Ui& ui) { ui.portEvent (port, bufferSize, format, buffer); });
}

int idle (LV2UI_Handle handle)
{
    int result = 0;
    withWindow (handle, [&result] (Lv2Ui& ui) { result = ui.idle(); });
    return result;
}

// A window of its own, for a host that gives no parent window.
int show (LV2UI_Handle handle)
{
    return withWindow (handle, [] (Lv2Ui& ui) { ui.show(); }) ? 0 : 1;
}

int hide (LV2UI_Handle handle)
{
    return withWindow (handle, [] (Lv2Ui& ui) { ui.hide(); }) ? 0 : 1;
}

const void* extensionData (const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface{ idle };
    static const LV2UI_Show_Interface showInterface{ show, hide };

    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    if (std::strcmp (uri, LV2_UI__showInterface) == 0)
        return &showInterface;
    return nullptr;
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (std::uint32_t index)
{
    static const LV2UI_Descriptor descriptor{ Lv2Uris::ui, instantiate, cleanup, portEvent, extensionData };
    return index == 0 ? &descriptor : nullptr;
}
