#pragma once

#include <juce_events/juce_events.h>

// Who runs the framework's message loop (its timers, asynchronous updates and window events) inside
// an LV2 host, which has no such loop of its own. Every plug-in instance holds the shared
// BackgroundMessages; while an editor window is open, the shared HostDrivenMessages hands the loop to
// the host's UI thread, which runs it from its idle calls: the windows must be driven by the thread
// the host draws its own windows on.
class BackgroundMessages
{
public:
    BackgroundMessages();
    ~BackgroundMessages();

    void start();
    void stop();

private:
    class Runner;
    const juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<Runner> runner;

    JUCE_DECLARE_NON_COPYABLE (BackgroundMessages)
};

class HostDrivenMessages
{
public:
    HostDrivenMessages();
    ~HostDrivenMessages();

    // The host's idle call: everything waiting is run, then control goes back to the host.
    void runPending();

private:
    juce::SharedResourcePointer<BackgroundMessages> background;

    JUCE_DECLARE_NON_COPYABLE (HostDrivenMessages)
};
