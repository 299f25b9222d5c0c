#pragma once

#include "lv2/Lv2Plugin.h"
#include "lv2/MessageLoop.h"
#include "lv2/MeterPorts.h"
#include "lv2/PortWriter.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <lv2/ui/ui.h>

#include <memory>

// The plug-in's editor for an LV2 host, driven by the host's idle calls: the same editor as in the
// other formats. Given the plug-in instance (instance-access, a host that runs the window in the
// plug-in's process), it shows that instance's processor, its meter and its waveforms. Without it (a
// host that keeps windows in a process of their own, or offers no instance), it shows a processor of
// its own that mirrors the plug-in through the ports alone: the host's port events set its
// parameters, and its meter reads the meter's output ports (MeterPorts.h); the waveforms stay empty,
// as no port carries them. Either way a PortWriter keeps the host's control ports in step, and a
// value the host set between a parameter's steps goes back to it as the step played.
//
// The window lives in the host's window (ui:parent) where one is given; otherwise it is a window of
// its own that the host shows and hides (ui:showInterface), and the user may close. It follows the
// editor's size, zoom included, and tells the host when it changes (ui:resize, where offered). Made,
// used and destroyed only while the host's UI thread holds the message loop (UiEntry.cpp); so are
// the mirror and the meter readings.
class Lv2Ui : private juce::Component, private juce::ComponentListener
{
public:
    struct Host
    {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        // Null: the window is shown as one of its own.
        void* parentWindow = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
        float scaleFactor = 1.0f;
    };

    // instance: the plug-in in this process, or null to mirror it through the ports.
    Lv2Ui (Lv2Plugin* instance, const Host& host);
    ~Lv2Ui() override;

    // Null for a window of its own, which has no host widget to be put in.
    LV2UI_Widget getWidget() noexcept;

    void portEvent (std::uint32_t port, std::uint32_t bufferSize, std::uint32_t format, const void* buffer);
    // 0 while the window is open; 1 once the user closed a window of its own.
    int idle();

    // A window of its own onto the screen, or off it.
    void show();
    void hide();

private:
    void paint (juce::Graphics& g) override;
    void userTriedToCloseWindow() override;
    void componentMovedOrResized (juce::Component&, bool, bool) override;
    void fitEditor();

    juce::SharedResourcePointer<MessageLoop> loop;
    const Host host;
    // The mirror and what its meter reads; only without the instance.
    const std::unique_ptr<DravlenProcessor> mirror;
    MeterPorts::Readings meterReadings;
    DravlenProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    PortWriter ports;
    bool closedByUser = false;
};
