#include "lv2/MessageLoop.h"

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

MessageLoop::MessageLoop()
    : framework (std::make_unique<juce::ScopedJuceInitialiser_GUI>())
{
    background.start (bound);
}

// The last instance or window has gone, on a host thread.
MessageLoop::~MessageLoop()
{
    if (! background.stop (bound))
    {
        // A message on the background thread has not returned: the thread and the framework it
        // runs are left as they are, never shut down beneath it.
        background.abandon();
        [[maybe_unused]] auto* left = framework.release();
        return;
    }

    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    framework.reset();
}

MessageLoop::Hold::Hold (MessageLoop& loopToHold, std::chrono::milliseconds waitAtMost)
    : loop (loopToHold)
    , held (loop.enter (waitAtMost))
{
}

MessageLoop::Hold::~Hold()
{
    if (held)
        loop.leave();
}

bool MessageLoop::enter (std::chrono::milliseconds waitAtMost)
{
    const auto me = std::this_thread::get_id();
    {
        std::unique_lock<std::mutex> lock (state);
        if (holder != me && ! released.wait_for (lock, waitAtMost, [this] { return holds == 0; }))
            return false;

        if (holds++ > 0)
            return true;
        holder = me;
    }

    // Outside the lock: a thread that asks meanwhile waits for the hold, not for the lock.
    if (! background.isCurrentThread() && ! background.stop (waitAtMost))
    {
        release();
        return false;
    }

    auto& messages = *juce::MessageManager::getInstance();
    if (! messages.isThisTheMessageThread())
        messages.setCurrentThreadAsMessageThread();
    return true;
}

void MessageLoop::leave()
{
    {
        const std::lock_guard<std::mutex> lock (state);
        if (holds > 1)
        {
            --holds;
            return;
        }
    }

    if (openWindows == 0)
        background.start (bound);

    release();
}

void MessageLoop::release()
{
    {
        const std::lock_guard<std::mutex> lock (state);
        holds = 0;
        holder = {};
    }
    released.notify_all();
}

void MessageLoop::runPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
