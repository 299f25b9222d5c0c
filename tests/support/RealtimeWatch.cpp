/*
 * Wraps the calling thread's hook counters in a scope: the constructor zeroes them and sets
 * watching, which the hooks check before counting, and the destructor clears it. The getters read
 * the live counters, not a snapshot.
 */
#include "RealtimeWatch.h"

#include "RealtimeHooks.h"

RealtimeWatch::RealtimeWatch() noexcept
{
    auto& counts = *dravlenRealtimeCounts();
    counts = {};
    counts.watching = 1;
}

RealtimeWatch::~RealtimeWatch()
{
    dravlenRealtimeCounts()->watching = 0;
}

std::size_t RealtimeWatch::allocations() const noexcept
{
    return dravlenRealtimeCounts()->allocations;
}
std::size_t RealtimeWatch::deallocations() const noexcept
{
    return dravlenRealtimeCounts()->deallocations;
}
std::size_t RealtimeWatch::blockingLocks() const noexcept
{
    return dravlenRealtimeCounts()->blockingLocks;
}
std::size_t RealtimeWatch::waits() const noexcept
{
    return dravlenRealtimeCounts()->waits;
}
std::size_t RealtimeWatch::systemCalls() const noexcept
{
    return dravlenRealtimeCounts()->systemCalls;
}

bool RealtimeWatch::clean() const noexcept
{
    // Waits are left out, because each one is also counted as a blocking lock.
    return allocations() + deallocations() + blockingLocks() + systemCalls() == 0;
}

bool RealtimeWatch::isActive() noexcept
{
    return DRAVLEN_REALTIME_HOOKS != 0;
}
