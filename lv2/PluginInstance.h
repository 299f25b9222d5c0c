#pragma once

#include "lv2/Lv2Plugin.h"
#include "lv2/MessageLoop.h"

#include <memory>

// What the host's handle points to: the plug-in and the message loop it needs running. The loop is
// held here rather than by the plug-in, so a plug-in handed to the message thread for deletion
// (PluginEntry.cpp) holds no part of the loop it is deleted on.
struct PluginInstance
{
    juce::SharedResourcePointer<MessageLoop> loop;
    std::unique_ptr<Lv2Plugin> plugin;
};
