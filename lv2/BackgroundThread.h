#pragma once

#include <chrono>
#include <memory>

// The thread that runs the framework's messages while no host thread does: it makes itself the
// message thread and sleeps until a message arrives, so an idle plug-in wakes no processor. Started
// and stopped only by whoever holds the message loop (MessageLoop).
class BackgroundThread
{
public:
    BackgroundThread();
    ~BackgroundThread();

    // Starts the thread unless it runs, and waits (at most `bound`) until it is the message thread.
    void start (std::chrono::milliseconds bound);

    // Asks the thread to end once the message it is running returns, and waits for that at most
    // `bound`. When the bound is hit, the request is withdrawn and false answered: the thread goes
    // on running messages as the message thread, as if never asked, so the loop never stands still
    // with nobody to run it, and nobody runs it beside the thread.
    bool stop (std::chrono::milliseconds bound);

    bool isRunning() const noexcept { return runner != nullptr; }
    bool isCurrentThread() const noexcept;

    // Leaves a thread that could not be stopped running for good: its object is never destroyed, as
    // that would wait for it for ever.
    void abandon() noexcept;

    BackgroundThread (const BackgroundThread&) = delete;
    BackgroundThread& operator= (const BackgroundThread&) = delete;

private:
    class Runner;
    std::unique_ptr<Runner> runner;
};
