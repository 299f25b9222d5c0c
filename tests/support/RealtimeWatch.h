#pragma once

#include <cstddef>

// Counts what the calling thread does that a real-time thread must not: every allocation and
// release of the C and C++ runtimes (malloc, calloc, realloc, the aligned forms, and every form of
// operator new and delete, which reach the heap through them), every blocking lock (mutexes,
// reader-writer locks, condition waits, semaphores; try-locks are fine) and the system calls an
// audio thread must never make (file and socket I/O, sleeps). Only the thread that opened a watch
// is counted, so other threads may do all of this meanwhile.
class RealtimeWatch
{
public:
    RealtimeWatch() noexcept;
    ~RealtimeWatch();

    RealtimeWatch (const RealtimeWatch&) = delete;
    RealtimeWatch& operator= (const RealtimeWatch&) = delete;

    std::size_t allocations() const noexcept;
    std::size_t deallocations() const noexcept;
    // Every call of a blocking lock, whether or not it had to wait.
    std::size_t blockingLocks() const noexcept;
    // The blocking calls that found the lock held (or waited on a condition).
    std::size_t waits() const noexcept;
    std::size_t systemCalls() const noexcept;

    // Nothing at all that a real-time thread must not do.
    bool clean() const noexcept;

    // False in a binary built with a sanitizer, whose runtime owns these functions itself.
    static bool isActive() noexcept;
};
