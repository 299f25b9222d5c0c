/*
 * Checks that each kind of call the hooks claim to see reaches RealtimeWatch's counters. Each Case
 * runs prepare before a watch opens, call while it is open and cleanUp after it closes, so setup
 * never enters the counts. The parameterised test then expects the case's own kind to be counted
 * and, unless alsoOtherKinds is set, no other kind. Two more tests check that plain arithmetic
 * leaves the counts unchanged and that a contended mutex counts one blocking lock and one wait;
 * every test skips when isActive is false.
 */
#include "RealtimeWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <semaphore.h>
#include <shared_mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// The watch is only worth its tests if it sees every kind of call it claims to see. Each case
// makes one such call on the watched thread and checks that exactly its kind was counted.

namespace
{
// Keeps the optimiser from proving an allocation unused and removing it with its release.
template <typename T> T* escape (T* pointer)
{
    // The empty asm takes the pointer as an input and clobbers memory, so the compiler must keep
    // both the allocation and its release.
    asm volatile("" : : "g"(pointer) : "memory");
    return pointer;
}

// Its 64-byte alignment is above __STDCPP_DEFAULT_NEW_ALIGNMENT__ where that is 16, so new and
// delete of it go through the std::align_val_t forms.
struct alignas (64) CacheLine
{
    char bytes[64];
};

enum class Kind
{
    allocation,
    deallocation,
    blockingLock,
    systemCall
};

// One row of the table: a name shown in test output, the kind its call must be counted as, and
// three steps the test runs in order.
struct Case
{
    const char* name;
    Kind kind;
    std::function<void()> prepare; // runs before the watch opens
    std::function<void()> call;    // runs watched
    std::function<void()> cleanUp; // runs after the watch closed
    bool alsoOtherKinds = false;   // the call does more than one kind of thing by design
};

// The one block carried from a case's prepare to its call and cleanUp; each step that ends a
// block's life swaps null back in, so the next case starts empty.
void* heldBlock = nullptr;
std::mutex mutex;
std::shared_mutex sharedMutex;
pthread_mutex_t plainMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_rwlock_t readWriteLock = PTHREAD_RWLOCK_INITIALIZER;
std::condition_variable condition;
// Needs sem_init, which each semaphore case does in prepare and undoes with sem_destroy in
// cleanUp.
sem_t semaphore;

// An absolute deadline one second ahead on CLOCK_REALTIME, the clock the timed pthread and
// semaphore calls measure against; the locks are free, so it is never reached.
timespec soon()
{
    timespec deadline{};
    clock_gettime (CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 1;
    return deadline;
}

void noPreparation() {}
void freeHeldBlock()
{
    std::free (std::exchange (heldBlock, nullptr));
}
// Gives realloc and free a block made before the watch opens, so only the call under test is
// counted.
void holdBlock()
{
    heldBlock = std::malloc (32);
}

const Case cases[] = {
    // Allocations.
    { "malloc", Kind::allocation, noPreparation, [] { heldBlock = escape (std::malloc (16)); }, freeHeldBlock },
    { "calloc", Kind::allocation, noPreparation, [] { heldBlock = escape (std::calloc (4, 4)); }, freeHeldBlock },
    { "realloc", Kind::allocation, holdBlock, [] { heldBlock = escape (std::realloc (heldBlock, 4096)); },
      freeHeldBlock },
    { "posix_memalign", Kind::allocation, noPreparation,
      []
      {
          [[maybe_unused]] const int failed = posix_memalign (&heldBlock, 64, 64);
          escape (heldBlock);
      },
      freeHeldBlock },
    { "aligned_alloc", Kind::allocation, noPreparation, [] { heldBlock = escape (std::aligned_alloc (64, 64)); },
      freeHeldBlock },
    { "memalign", Kind::allocation, noPreparation, [] { heldBlock = escape (memalign (64, 64)); }, freeHeldBlock },
    { "valloc", Kind::allocation, noPreparation, [] { heldBlock = escape (valloc (64)); }, freeHeldBlock },
    { "operator new", Kind::allocation, noPreparation, [] { heldBlock = escape (new int (1)); },
      [] { delete static_cast<int*> (std::exchange (heldBlock, nullptr)); } },
    { "operator new[]", Kind::allocation, noPreparation, [] { heldBlock = escape (new int[8]); },
      [] { delete[] static_cast<int*> (std::exchange (heldBlock, nullptr)); } },
    { "nothrow operator new", Kind::allocation, noPreparation, [] { heldBlock = escape (new (std::nothrow) int (1)); },
      [] { delete static_cast<int*> (std::exchange (heldBlock, nullptr)); } },
    { "aligned operator new", Kind::allocation, noPreparation, [] { heldBlock = escape (new CacheLine()); },
      [] { delete static_cast<CacheLine*> (std::exchange (heldBlock, nullptr)); } },
    { "std::vector growth", Kind::allocation, noPreparation,
      []
      {
          // alsoOtherKinds is set for this row because the vector is destroyed before the call
          // returns, so its release counts as a deallocation too.
          std::vector<float> grown;
          grown.resize (1000);
          escape (grown.data());
      },
      noPreparation, true },

    // Releases.
    { "free", Kind::deallocation, holdBlock, [] { std::free (escape (std::exchange (heldBlock, nullptr))); },
      noPreparation },
    { "operator delete", Kind::deallocation, [] { heldBlock = new int (1); },
      [] { delete escape (static_cast<int*> (std::exchange (heldBlock, nullptr))); }, noPreparation },
    { "operator delete[]", Kind::deallocation, [] { heldBlock = new int[8]; },
      [] { delete[] escape (static_cast<int*> (std::exchange (heldBlock, nullptr))); }, noPreparation },
    { "aligned operator delete", Kind::deallocation, [] { heldBlock = new CacheLine(); },
      [] { delete escape (static_cast<CacheLine*> (std::exchange (heldBlock, nullptr))); }, noPreparation },

    // Blocking locks, each free so the call returns at once.
    { "std::mutex", Kind::blockingLock, noPreparation,
      []
      {
          mutex.lock();
          mutex.unlock();
      },
      noPreparation },
    { "pthread_mutex_timedlock", Kind::blockingLock, noPreparation,
      []
      {
          const auto deadline = soon();
          pthread_mutex_timedlock (&plainMutex, &deadline);
          pthread_mutex_unlock (&plainMutex);
      },
      noPreparation },
    { "std::shared_mutex exclusive", Kind::blockingLock, noPreparation,
      []
      {
          sharedMutex.lock();
          sharedMutex.unlock();
      },
      noPreparation },
    { "std::shared_mutex shared", Kind::blockingLock, noPreparation,
      []
      {
          sharedMutex.lock_shared();
          sharedMutex.unlock_shared();
      },
      noPreparation },
    { "pthread_rwlock_timedwrlock", Kind::blockingLock, noPreparation,
      []
      {
          const auto deadline = soon();
          pthread_rwlock_timedwrlock (&readWriteLock, &deadline);
          pthread_rwlock_unlock (&readWriteLock);
      },
      noPreparation },
    { "std::condition_variable wait", Kind::blockingLock, [] { mutex.lock(); },
      []
      {
          // adopt_lock takes the mutex as already held, so no lock call is made here; the wait
          // then releases the mutex and takes it again.
          std::unique_lock<std::mutex> lock (mutex, std::adopt_lock_t{}); // taken by prepare
          condition.wait_for (lock, std::chrono::microseconds (1));
          // release drops ownership without unlocking, so the mutex stays held until cleanUp
          // unlocks it after the watch has closed.
          lock.release();
      },
      [] { mutex.unlock(); } },
    { "sem_wait", Kind::blockingLock, [] { sem_init (&semaphore, 0, 1); }, [] { sem_wait (&semaphore); },
      [] { sem_destroy (&semaphore); } },
    { "sem_timedwait", Kind::blockingLock, [] { sem_init (&semaphore, 0, 1); },
      []
      {
          // The semaphore starts at 1, so this returns at once and takes it to 0.
          const auto deadline = soon();
          sem_timedwait (&semaphore, &deadline);
      },
      [] { sem_destroy (&semaphore); } },

    // System calls.
    { "open and close", Kind::systemCall, noPreparation, [] { ::close (::open ("/dev/null", O_RDONLY)); },
      noPreparation },
    { "read", Kind::systemCall, noPreparation,
      []
      {
          char byte;
          // Descriptor -1 makes the call fail at once with nothing read, yet it still passes
          // through the interposed read and is counted.
          [[maybe_unused]] auto n = ::read (-1, &byte, 1);
      },
      noPreparation },
    { "write", Kind::systemCall, noPreparation, [] { [[maybe_unused]] auto n = ::write (-1, "x", 1); }, noPreparation },
    { "fopen", Kind::systemCall, noPreparation, [] { escape (std::fopen ("/nonexistent/dravlen", "r")); },
      noPreparation, true },
    { "fwrite", Kind::systemCall, noPreparation, [] { std::fwrite ("", 1, 0, stderr); }, noPreparation },
    { "socket", Kind::systemCall, noPreparation, [] { ::close (::socket (AF_UNIX, SOCK_DGRAM, 0)); }, noPreparation },
    { "send", Kind::systemCall, noPreparation, [] { [[maybe_unused]] auto n = ::send (-1, "x", 1, 0); },
      noPreparation },
    { "std::this_thread::sleep_for", Kind::systemCall, noPreparation,
      [] { std::this_thread::sleep_for (std::chrono::microseconds (1)); }, noPreparation },
    { "usleep", Kind::systemCall, noPreparation, [] { ::usleep (1); }, noPreparation },
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::size_t counted (const RealtimeWatch& watch, Kind kind)
{
    switch (kind)
    {
    case Kind::allocation:
        return watch.allocations();
    case Kind::deallocation:
        return watch.deallocations();
    case Kind::blockingLock:
        return watch.blockingLocks();
    case Kind::systemCall:
        return watch.systemCalls();
    }
    return 0;
}

// Test names may hold only letters, digits and underscores, so every other character becomes an
// underscore: std::vector growth becomes std__vector_growth.
std::string caseName (const testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c != 0; ++c)
        name += std::isalnum (static_cast<unsigned char> (*c)) ? *c : '_';
    return name;
}

class RealtimeWatchSees : public testing::TestWithParam<Case>
{
};
} // namespace

TEST_P (RealtimeWatchSees, ItsKindOfCall)
{
    if (! RealtimeWatch::isActive())
        GTEST_SKIP() << "a sanitizer owns these functions; the plain build checks them";

    const auto& c = GetParam();
    // Preparation runs before the watch opens, so its allocations and locks are not counted.
    c.prepare();
    std::size_t seen = 0, others = 0;
    {
        // The inner block closes the watch before cleanUp runs; the counts are read while the
        // watch is still open.
        const RealtimeWatch watch;
        c.call();
        seen = counted (watch, c.kind);
        for (const auto kind : { Kind::allocation, Kind::deallocation, Kind::blockingLock, Kind::systemCall })
            if (kind != c.kind)
                others += counted (watch, kind);
    }
    c.cleanUp();

    // At least one, since a single library call may reach a hooked function more than once.
    EXPECT_GE (seen, 1u) << c.name << " was not counted";
    if (! c.alsoOtherKinds)
    {
        EXPECT_EQ (others, 0u) << c.name << " was counted as another kind too";
    }
}

INSTANTIATE_TEST_SUITE_P (EveryKind, RealtimeWatchSees, testing::ValuesIn (cases), caseName);

TEST (RealtimeWatch, CountsOnlyTheWatchingThreadAndOnlyWhileOpen)
{
    if (! RealtimeWatch::isActive())
        GTEST_SKIP() << "a sanitizer owns these functions; the plain build checks them";

    const RealtimeWatch watch;
    std::thread other ([] { std::free (escape (std::malloc (64))); });
    other.join(); // starting and joining a thread allocates and waits on this thread
    // The baseline is taken after the join, so the loop below must leave it unchanged.
    const auto beforeQuietWork = watch.allocations() + watch.deallocations() + watch.blockingLocks();

    int sum = 0;
    for (int i = 0; i < 100; ++i)
        sum += i;
    escape (&sum);

    EXPECT_EQ (watch.allocations() + watch.deallocations() + watch.blockingLocks(), beforeQuietWork);
    // Guards against a watch that counted nothing at all, which would make the equality above hold
    // trivially.
    EXPECT_GT (beforeQuietWork, 0u);
}

// Whether a thread of this process sleeps in the kernel now, as one waiting for a lock does.
bool isAsleep (pid_t thread)
{
    char path[64];
    // Each thread of the process has its own stat file under /proc/self/task, named by its kernel
    // thread id.
    std::snprintf (path, sizeof (path), "/proc/self/task/%d/stat", static_cast<int> (thread));
    std::FILE* file = std::fopen (path, "r");
    if (file == nullptr)
        return false;

    char line[512] = {};
    const auto read = std::fgets (line, sizeof (line), file) != nullptr;
    std::fclose (file);
    // The state follows the name, which is in parentheses and may hold any character.
    const auto* state = read ? std::strrchr (line, ')') : nullptr;
    // A line reads like 1234 (name) S ...; the last ')' ends the name, followed by a space and the
    // state letter, which is S for an interruptible sleep.
    return state != nullptr && state[1] == ' ' && state[2] == 'S';
}

TEST (RealtimeWatch, ContendedMutexCountsAsAWait)
{
    if (! RealtimeWatch::isActive())
        GTEST_SKIP() << "a sanitizer owns these functions; the plain build checks them";

    // The holder lets go only once this thread sleeps in its lock call, however late a loaded
    // machine runs either thread.
    std::mutex contended;
    // held tells this thread that the holder owns the mutex; locking tells the holder that the
    // watch is open and the lock call is about to start.
    std::atomic<bool> held{ false }, locking{ false };
    // This thread's kernel id, which the holder polls to see when this thread has gone to sleep in
    // its lock call.
    const auto watched = ::gettid();
    std::thread holder (
        [&]
        {
            const std::lock_guard<std::mutex> lock (contended);
            held = true;
            while (! locking)
                std::this_thread::yield();
            // The polling gives up after 60 seconds, so a thread that is never seen asleep cannot
            // hang the test.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
            while (! isAsleep (watched) && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
        });
    while (! held)
        std::this_thread::yield();

    // Opened before locking is set, so the holder cannot let the mutex go until the watch is open.
    const RealtimeWatch watch;
    locking = true;
    // The hook's trylock fails because the holder still has the mutex, so this counts one blocking
    // lock and one wait, then sleeps until the holder's lock_guard releases the mutex.
    contended.lock();
    contended.unlock();
    EXPECT_EQ (watch.blockingLocks(), 1u);
    EXPECT_EQ (watch.waits(), 1u);
    holder.join();
}
