#pragma once

#include "lv2/Lv2Plugin.h"
#include "lv2/MessageLoop.h"
#include "lv2/PortWriter.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <lv2/ui/ui.h>

#include <memory>

// The plug-in's editor inside the host's window (ui:parent), driven by the host's idle calls. It
// is the same editor as in the other formats, on the processor of the instance it belongs to
// (instance-access); the ports are kept in step by a PortWriter. The window follows the editor's
// size, zoom included, and tells the host when it changes (ui:resize, where offered). Made, used and
// destroyed only while the host's UI thread holds the message loop (UiEntry.cpp).
class Lv2Ui : private juce::Component, private juce::ComponentListener
{
public:
    struct Host
    {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        void* parentWindow = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
        float scaleFactor = 1.0f;
    };

    Lv2Ui (Lv2Plugin& plugin, const Host& host);
    ~Lv2Ui() override;

    LV2UI_Widget getWidget() noexcept { return getWindowHandle(); }

    void portEvent (std::uint32_t port, std::uint32_t bufferSize, std::uint32_t format, const void* buffer);
    // 0 while the window is open.
    int idle();

private:
    void paint (juce::Graphics& g) override;
    void componentMovedOrResized (juce::Component&, bool, bool) override;
    void fitEditor();

    juce::SharedResourcePointer<MessageLoop> loop;
    DravlenProcessor& processor;
    const Host host;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    PortWriter ports;
};
