#include "lv2/MessageLoop.h"

namespace juce
{
// The framework's Linux message queue: runs the next message, waiting for one unless told to
// return (false) when none is waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

class BackgroundMessages::Runner : public juce::Thread
{
public:
    Runner()
        : Thread ("Dravlen2Lite messages")
    {
    }

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();

        // Sleeps until a message arrives, so an idle plug-in wakes no processor.
        while (! threadShouldExit())
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    juce::WaitableEvent started;
};

BackgroundMessages::BackgroundMessages()
{
    start();
}

BackgroundMessages::~BackgroundMessages()
{
    stop();
}

void BackgroundMessages::start()
{
    if (runner != nullptr)
        return;

    runner = std::make_unique<Runner>();
    runner->startThread();
    // The thread must own the loop before anyone posts to it.
    runner->started.wait (10000);
}

void BackgroundMessages::stop()
{
    if (runner == nullptr)
        return;

    runner->signalThreadShouldExit();
    // The thread waits for a message: one that does nothing lets it see that it should end.
    juce::MessageManager::callAsync ([] {});
    runner->stopThread (-1);
    runner.reset();
}

HostDrivenMessages::HostDrivenMessages()
{
    background->stop();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

HostDrivenMessages::~HostDrivenMessages()
{
    background->start();
}

void HostDrivenMessages::runPending()
{
    // A host may call from another thread than the one that opened the window.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
