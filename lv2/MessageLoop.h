#pragma once

#include "lv2/BackgroundThread.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// The framework's message loop (its timers, asynchronous updates and window events) inside an LV2
// host, which has no such loop of its own; one serves every instance and window of the library
// (each holds it through a SharedResourcePointer). One thread at a time is the message thread and
// runs the framework's messages:
// - a thread that holds the loop (Hold): the host's UI thread in each of its calls into a window,
//   or a host thread making or destroying what carries timers and listeners;
// - otherwise, while no window is open, a background thread of ours;
// - otherwise nobody: the messages wait for the host's next idle call into a window (runPending),
//   as windows must be driven by the thread the host draws its own windows on.
class MessageLoop
{
public:
    // The longest a host thread waits for the loop, or for the background thread to finish its
    // message, before giving up (see Hold). Only a host that blocks inside a call into a window
    // waits that long; a loaded machine never comes near it.
    static constexpr std::chrono::milliseconds bound{ 30000 };

    MessageLoop();
    ~MessageLoop();

    // While it lives, the thread that made it is the message thread and no framework message runs
    // on another thread. A thread that already holds the loop, or is the background thread, holds
    // it at once. Not held when the bound was hit (another thread held the loop all along, or the
    // background thread's message did not return): the caller must then leave alone whatever the
    // message thread owns, and the loop goes on as it was.
    class Hold
    {
    public:
        explicit Hold (MessageLoop& loop, std::chrono::milliseconds waitAtMost = bound);
        ~Hold();
        bool isHeld() const noexcept { return held; }

        Hold (const Hold&) = delete;
        Hold& operator= (const Hold&) = delete;

    private:
        MessageLoop& loop;
        const bool held;
    };

    // Under a Hold: an editor window opens or closes. While any is open the background thread
    // stays stopped and the holder runs whatever is waiting with runPending.
    void windowOpened() noexcept { ++openWindows; }
    void windowClosed() noexcept { --openWindows; }
    void runPending();

    MessageLoop (const MessageLoop&) = delete;
    MessageLoop& operator= (const MessageLoop&) = delete;

private:
    bool enter (std::chrono::milliseconds waitAtMost);
    void leave();
    void release();

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
    // Started and stopped only by the holder.
    BackgroundThread background;
    // Who holds the loop, and how many holds it has made (calls nest); under `state`.
    std::mutex state;
    std::condition_variable released;
    std::thread::id holder;
    int holds = 0;
    // Only by the holder.
    int openWindows = 0;
};
