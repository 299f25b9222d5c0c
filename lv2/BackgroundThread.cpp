#include "lv2/BackgroundThread.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace juce
{
// The framework's Linux message queue: runs the next message, waiting for one unless told to
// return (false) when none is waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
int milliseconds (std::chrono::milliseconds bound) noexcept
{
    return static_cast<int> (bound.count());
}
} // namespace

class BackgroundThread::Runner : public juce::Thread
{
public:
    // A stop request is withdrawn only while the thread has not taken it up.
    enum class State
    {
        running,
        stopRequested,
        stopping
    };

    Runner()
        : Thread ("Dravlen2Lite messages")
    {
    }

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();

        for (;;)
        {
            auto requested = State::stopRequested;
            if (state.compare_exchange_strong (requested, State::stopping))
                return;

            juce::dispatchNextMessageOnSystemQueue (false);
        }
    }

    std::atomic<State> state{ State::running };
    juce::WaitableEvent started;
};

BackgroundThread::BackgroundThread() = default;

// The owner stops the thread first: one it could not stop is left running, never waited for.
BackgroundThread::~BackgroundThread()
{
    abandon();
}

void BackgroundThread::start (std::chrono::milliseconds bound)
{
    if (runner != nullptr)
        return;

    runner = std::make_unique<Runner>();
    runner->startThread();
    // Until then the caller may still count as the message thread.
    runner->started.wait (milliseconds (bound));
}

bool BackgroundThread::stop (std::chrono::milliseconds bound)
{
    if (runner == nullptr)
        return true;

    runner->state.store (Runner::State::stopRequested);
    // The thread sleeps until a message arrives: one that does nothing wakes it to see the request.
    juce::MessageManager::callAsync ([] {});

    if (! runner->waitForThreadToExit (milliseconds (bound)))
    {
        auto requested = Runner::State::stopRequested;
        if (runner->state.compare_exchange_strong (requested, Runner::State::running))
            return false;

        // It took the request up just now and is only returning.
        runner->waitForThreadToExit (-1);
    }

    runner.reset();
    return true;
}

bool BackgroundThread::isCurrentThread() const noexcept
{
    return runner != nullptr && juce::Thread::getCurrentThread() == runner.get();
}

void BackgroundThread::abandon() noexcept
{
    [[maybe_unused]] auto* left = runner.release();
}
