#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>

// The plug-in's UI as an LV2 host opens it: from the bundle's library (DRAVLEN_LV2_BUNDLE), which
// the instance's host has already loaded, driven by idle calls.
class PluginUi
{
public:
    PluginUi() = default;
    ~PluginUi();

    PluginUi (const PluginUi&) = delete;
    PluginUi& operator= (const PluginUi&) = delete;

    // features ends with nullptr; whatever it points to must outlive the UI.
    void open (const LV2_Feature* const* features, LV2UI_Write_Function write, LV2UI_Controller controller);
    // For a host that must close the UI before what it embedded it in.
    void close();

    bool isOpen() const noexcept { return ui != nullptr && idleInterface != nullptr; }
    // The UI's answer: 0 while it is open, else it asks to be closed.
    int idle();
    // For a UI that shows a window of its own (ui:showInterface); false when it has none or fails.
    bool show();
    bool hide();
    void portEvent (std::uint32_t port, float value);
    LV2UI_Widget getWidget() const noexcept { return widget; }

private:
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle ui = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    const LV2UI_Show_Interface* showInterface = nullptr;
};
