/*
 * Opens the plug-in UI the way an LV2 host does and tears it down again. open finds the UI
 * descriptor in the already-loaded bundle library, instantiates it and picks up its idle and show
 * extensions. close resets every member so open can run again. The other calls forward to the
 * instance and expect open to have succeeded.
 */
#include "PluginUi.h"

#include <dlfcn.h>

PluginUi::~PluginUi()
{
    close();
}

void PluginUi::open (const LV2_Feature* const* features, LV2UI_Write_Function write, LV2UI_Controller controller)
{
    // RTLD_NOLOAD gives a handle only when the library is already in the process; the reference it
    // adds is dropped by dlclose in close.
    library = dlopen (DRAVLEN_LV2_BUNDLE "/Dravlen2Lite.so", RTLD_NOW | RTLD_NOLOAD);
    const auto entry =
        library != nullptr ? reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor")) : nullptr;
    descriptor = entry != nullptr ? entry (0) : nullptr;
    if (descriptor == nullptr)
        return;

    ui = descriptor->instantiate (descriptor, DRAVLEN_LV2_URI, DRAVLEN_LV2_BUNDLE "/", write, controller, &widget,
                                  features);
    if (ui == nullptr)
        return;
    idleInterface = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
    showInterface = static_cast<const LV2UI_Show_Interface*> (descriptor->extension_data (LV2_UI__showInterface));
}

void PluginUi::close()
{
    if (ui != nullptr)
        descriptor->cleanup (ui);
    if (library != nullptr)
        dlclose (library);
    library = nullptr;
    descriptor = nullptr;
    ui = nullptr;
    widget = nullptr;
    idleInterface = nullptr;
    showInterface = nullptr;
}

int PluginUi::idle()
{
    // Call only when isOpen is true: idleInterface is not checked here.
    return idleInterface->idle (ui);
}

bool PluginUi::show()
{
    return showInterface != nullptr && showInterface->show (ui) == 0;
}

bool PluginUi::hide()
{
    return showInterface != nullptr && showInterface->hide (ui) == 0;
}

void PluginUi::portEvent (std::uint32_t port, float value)
{
    descriptor->port_event (ui, port, sizeof (float), 0, &value);
}
