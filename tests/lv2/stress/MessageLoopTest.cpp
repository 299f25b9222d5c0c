#include "lv2/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

// The message loop the LV2 front end runs the framework on: who may hold it, and what a host thread
// gets when the bound on its wait is hit, which must be an answer, never a wait for ever.
namespace
{
// Far beyond a loaded machine's pace, for what must happen; the short bound is for what cannot.
constexpr int patienceMs = 60000;
constexpr auto shortBound = std::chrono::milliseconds (200);

// A message on the background thread that does not return until released.
class StuckMessage
{
public:
    StuckMessage()
    {
        juce::MessageManager::callAsync (
            [this]
            {
                started.signal();
                released.wait (patienceMs);
            });
    }
    ~StuckMessage() { release(); }

    bool hasStarted() { return started.wait (patienceMs); }
    void release() { released.signal(); }

private:
    juce::WaitableEvent started, released;
};

bool messageRuns()
{
    juce::WaitableEvent ran;
    juce::MessageManager::callAsync ([&ran] { ran.signal(); });
    return ran.wait (patienceMs);
}
} // namespace

TEST (MessageLoop, AHoldMakesTheHolderTheMessageThread)
{
    MessageLoop loop;
    {
        const MessageLoop::Hold hold (loop);
        ASSERT_TRUE (hold.isHeld());
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());

        // A call made from inside another, on the same thread, holds it at once.
        const MessageLoop::Hold inner (loop, shortBound);
        EXPECT_TRUE (inner.isHeld());
    }
    EXPECT_FALSE (juce::MessageManager::existsAndIsCurrentThread());
    EXPECT_TRUE (messageRuns()) << "the background thread did not run the loop again after the hold";
}

TEST (MessageLoop, AMessageThatDoesNotReturnBoundsTheWaitAndTheLoopGoesOn)
{
    MessageLoop loop;
    StuckMessage stuck;
    ASSERT_TRUE (stuck.hasStarted()) << "the background thread ran no message";

    {
        const MessageLoop::Hold hold (loop, shortBound);
        EXPECT_FALSE (hold.isHeld());
        EXPECT_FALSE (juce::MessageManager::existsAndIsCurrentThread());
    }

    stuck.release();
    EXPECT_TRUE (messageRuns()) << "the background thread stopped running the loop after the bound was hit";
    const MessageLoop::Hold hold (loop);
    EXPECT_TRUE (hold.isHeld());
}

TEST (MessageLoop, AHolderOnAnotherThreadBoundsTheWait)
{
    MessageLoop loop;
    std::promise<void> holding, done;
    auto holder = std::async (std::launch::async,
                              [&]
                              {
                                  const MessageLoop::Hold hold (loop);
                                  holding.set_value();
                                  done.get_future().wait_for (std::chrono::milliseconds (patienceMs));
                                  return hold.isHeld();
                              });
    ASSERT_EQ (holding.get_future().wait_for (std::chrono::milliseconds (patienceMs)), std::future_status::ready)
        << "the other thread never held the loop";

    {
        const MessageLoop::Hold hold (loop, shortBound);
        EXPECT_FALSE (hold.isHeld());
    }

    done.set_value();
    ASSERT_EQ (holder.wait_for (std::chrono::milliseconds (patienceMs)), std::future_status::ready);
    EXPECT_TRUE (holder.get());
    EXPECT_TRUE (messageRuns()) << "the background thread did not run the loop again after the other hold";
}

TEST (MessageLoop, TheBackgroundThreadHoldsItAtOnce)
{
    MessageLoop loop;
    std::atomic<bool> heldThere{ false };
    juce::WaitableEvent ran;
    juce::MessageManager::callAsync (
        [&]
        {
            const MessageLoop::Hold hold (loop, shortBound);
            heldThere = hold.isHeld();
            ran.signal();
        });
    ASSERT_TRUE (ran.wait (patienceMs)) << "the background thread ran no message";
    EXPECT_TRUE (heldThere);
    EXPECT_TRUE (messageRuns());
}

TEST (MessageLoop, AnOpenWindowLeavesTheMessagesToTheHostsIdleCalls)
{
    MessageLoop loop;
    std::atomic<bool> ran{ false };
    {
        const MessageLoop::Hold hold (loop);
        ASSERT_TRUE (hold.isHeld());
        loop.windowOpened();
    }

    juce::MessageManager::callAsync ([&ran] { ran = true; });
    {
        const MessageLoop::Hold hold (loop);
        ASSERT_TRUE (hold.isHeld());
        loop.runPending();
        EXPECT_TRUE (ran);
        loop.windowClosed();
    }
    EXPECT_TRUE (messageRuns()) << "the background thread did not take the loop back when the window closed";
}
