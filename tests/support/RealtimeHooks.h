#pragma once

#include <stddef.h>

// A sanitizer's runtime owns the allocation, lock and I/O functions itself; interposing them as
// well would hand its allocator memory it never saw. There the hooks stay out, and the watch says so.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DRAVLEN_REALTIME_HOOKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define DRAVLEN_REALTIME_HOOKS 0
#endif
#endif
#ifndef DRAVLEN_REALTIME_HOOKS
#define DRAVLEN_REALTIME_HOOKS 1
#endif

#ifdef __cplusplus
extern "C"
{
#endif

    // What one thread did while it watched.
    struct RealtimeCounts
    {
        int watching;
        size_t allocations, deallocations, blockingLocks, waits, systemCalls;
    };

    // The calling thread's counts.
    struct RealtimeCounts* dravlenRealtimeCounts (void);

#ifdef __cplusplus
}
#endif
