// Interposes, for the test binary that links it, every C and C++ runtime function a real-time thread
// must not call: the allocation and release functions (the C++ operators reach the heap through
// these), the blocking lock kinds, and file, socket and sleep system calls. Each counts for the
// calling thread while it watches, then does what the C library does.
//
// Written in C so the definitions match the C library's declarations exactly. The C library's own
// internal calls (fread calling read, usleep calling nanosleep) bypass interposition, so those
// entry points are interposed themselves.
#define _GNU_SOURCE
#include "RealtimeHooks.h"

#if ! DRAVLEN_REALTIME_HOOKS

struct RealtimeCounts* dravlenRealtimeCounts (void)
{
    static struct RealtimeCounts none;
    return &none;
}

#else

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

// The hooks replace the C library's functions for every caller in the process, the C++ runtime's
// operator new and the framework's libraries included; they only can if the program exports them,
// so they stay visible whatever the build hides.
#pragma GCC visibility push(default)

static _Thread_local struct RealtimeCounts counts;

struct RealtimeCounts* dravlenRealtimeCounts (void)
{
    return &counts;
}

#define COUNT(field)                                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        if (counts.watching)                                                                                           \
            ++counts.field;                                                                                            \
    } while (0)

// The next definition of a function, looked up once. The allocation functions never come here:
// dlsym itself may allocate.
#define NEXT(name)                                                                                                     \
    static __typeof__ (name)* next_##name = NULL;                                                                      \
    if (next_##name == NULL)                                                                                           \
    next_##name = (__typeof__ (name)*)dlsym (RTLD_NEXT, #name)

// ---- Allocation and release: glibc exports its own implementations under these names.
extern void* __libc_malloc (size_t);
extern void* __libc_calloc (size_t, size_t);
extern void* __libc_realloc (void*, size_t);
extern void* __libc_memalign (size_t, size_t);
extern void* __libc_valloc (size_t);
extern void* __libc_pvalloc (size_t);
extern void __libc_free (void*);

void* malloc (size_t size)
{
    COUNT (allocations);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    COUNT (allocations);
    return __libc_calloc (count, size);
}

void* realloc (void* memory, size_t size)
{
    COUNT (allocations);
    return __libc_realloc (memory, size);
}

void* memalign (size_t alignment, size_t size)
{
    COUNT (allocations);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    COUNT (allocations);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** memory, size_t alignment, size_t size)
{
    COUNT (allocations);

    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    void* allocated = __libc_memalign (alignment, size);
    if (allocated == NULL)
        return ENOMEM;

    *memory = allocated;
    return 0;
}

void* valloc (size_t size)
{
    COUNT (allocations);
    return __libc_valloc (size);
}

void* pvalloc (size_t size)
{
    COUNT (allocations);
    return __libc_pvalloc (size);
}

void free (void* memory)
{
    if (memory != NULL)
        COUNT (deallocations);

    __libc_free (memory);
}

// ---- Blocking locks. A lock that could be taken at once still counts as a blocking call; the
// ones that found the lock held also count as waits.
int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    NEXT (pthread_mutex_lock);
    if (! counts.watching)
        return next_pthread_mutex_lock (mutex);

    ++counts.blockingLocks;
    if (pthread_mutex_trylock (mutex) == 0)
        return 0;

    ++counts.waits;
    return next_pthread_mutex_lock (mutex);
}

int pthread_mutex_timedlock (pthread_mutex_t* mutex, const struct timespec* deadline)
{
    NEXT (pthread_mutex_timedlock);
    COUNT (blockingLocks);
    return next_pthread_mutex_timedlock (mutex, deadline);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    NEXT (pthread_rwlock_rdlock);
    if (! counts.watching)
        return next_pthread_rwlock_rdlock (lock);

    ++counts.blockingLocks;
    if (pthread_rwlock_tryrdlock (lock) == 0)
        return 0;

    ++counts.waits;
    return next_pthread_rwlock_rdlock (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    NEXT (pthread_rwlock_wrlock);
    if (! counts.watching)
        return next_pthread_rwlock_wrlock (lock);

    ++counts.blockingLocks;
    if (pthread_rwlock_trywrlock (lock) == 0)
        return 0;

    ++counts.waits;
    return next_pthread_rwlock_wrlock (lock);
}

int pthread_rwlock_timedrdlock (pthread_rwlock_t* lock, const struct timespec* deadline)
{
    NEXT (pthread_rwlock_timedrdlock);
    COUNT (blockingLocks);
    return next_pthread_rwlock_timedrdlock (lock, deadline);
}

int pthread_rwlock_timedwrlock (pthread_rwlock_t* lock, const struct timespec* deadline)
{
    NEXT (pthread_rwlock_timedwrlock);
    COUNT (blockingLocks);
    return next_pthread_rwlock_timedwrlock (lock, deadline);
}

// The condition variables' functions as the program links them. On x86 glibc keeps the condition
// variables of before version 2.3.2 beside today's, and dlsym would hand out those older ones, so the
// current version is asked for by name. Architectures glibc took up later have today's alone.
#if defined(__x86_64__) || defined(__i386__)
#define NEXT_CONDITION_FUNCTION(name) dlvsym (RTLD_NEXT, name, "GLIBC_2.3.2")
#else
#define NEXT_CONDITION_FUNCTION(name) dlsym (RTLD_NEXT, name)
#endif

// A condition wait always waits.
int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    static int (*next) (pthread_cond_t*, pthread_mutex_t*) = NULL;
    if (next == NULL)
        next = (int (*) (pthread_cond_t*, pthread_mutex_t*))NEXT_CONDITION_FUNCTION ("pthread_cond_wait");

    COUNT (blockingLocks);
    COUNT (waits);
    return next (condition, mutex);
}

int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* deadline)
{
    static int (*next) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*) = NULL;
    if (next == NULL)
        next = (int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*))NEXT_CONDITION_FUNCTION (
            "pthread_cond_timedwait");

    COUNT (blockingLocks);
    COUNT (waits);
    return next (condition, mutex, deadline);
}

int pthread_cond_clockwait (pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                            const struct timespec* deadline)
{
    NEXT (pthread_cond_clockwait);
    COUNT (blockingLocks);
    COUNT (waits);
    return next_pthread_cond_clockwait (condition, mutex, clock, deadline);
}

int sem_wait (sem_t* semaphore)
{
    NEXT (sem_wait);
    if (! counts.watching)
        return next_sem_wait (semaphore);

    ++counts.blockingLocks;
    if (sem_trywait (semaphore) == 0)
        return 0;

    ++counts.waits;
    return next_sem_wait (semaphore);
}

int sem_timedwait (sem_t* semaphore, const struct timespec* deadline)
{
    NEXT (sem_timedwait);
    COUNT (blockingLocks);
    return next_sem_timedwait (semaphore, deadline);
}

// ---- System calls an audio thread must not make: file and socket I/O, sleeps.
#define SYSTEM_CALL(result, name, parameters, arguments)                                                               \
    result name parameters                                                                                             \
    {                                                                                                                  \
        NEXT (name);                                                                                                   \
        COUNT (systemCalls);                                                                                           \
        return next_##name arguments;                                                                                  \
    }

static mode_t modeArgument (int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg (arguments, int) : 0;
}

int open (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const mode_t mode = modeArgument (flags, arguments);
    va_end (arguments);

    NEXT (open);
    COUNT (systemCalls);
    return next_open (path, flags, mode);
}

int open64 (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const mode_t mode = modeArgument (flags, arguments);
    va_end (arguments);

    NEXT (open64);
    COUNT (systemCalls);
    return next_open64 (path, flags, mode);
}

int openat (int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const mode_t mode = modeArgument (flags, arguments);
    va_end (arguments);

    NEXT (openat);
    COUNT (systemCalls);
    return next_openat (folder, path, flags, mode);
}

SYSTEM_CALL (ssize_t, read, (int file, void* buffer, size_t size), (file, buffer, size))
SYSTEM_CALL (ssize_t, write, (int file, const void* buffer, size_t size), (file, buffer, size))
SYSTEM_CALL (ssize_t, pread, (int file, void* buffer, size_t size, off_t offset), (file, buffer, size, offset))
SYSTEM_CALL (ssize_t, pwrite, (int file, const void* buffer, size_t size, off_t offset), (file, buffer, size, offset))
SYSTEM_CALL (ssize_t, pread64, (int file, void* buffer, size_t size, off64_t offset), (file, buffer, size, offset))
SYSTEM_CALL (ssize_t, pwrite64, (int file, const void* buffer, size_t size, off64_t offset),
             (file, buffer, size, offset))
SYSTEM_CALL (int, fsync, (int file), (file))
SYSTEM_CALL (FILE*, fopen, (const char* path, const char* mode), (path, mode))
SYSTEM_CALL (FILE*, fopen64, (const char* path, const char* mode), (path, mode))
SYSTEM_CALL (size_t, fread, (void* buffer, size_t size, size_t count, FILE* file), (buffer, size, count, file))
SYSTEM_CALL (size_t, fwrite, (const void* buffer, size_t size, size_t count, FILE* file), (buffer, size, count, file))
SYSTEM_CALL (int, socket, (int domain, int type, int protocol), (domain, type, protocol))
SYSTEM_CALL (int, connect, (int socketFile, const struct sockaddr* address, socklen_t length),
             (socketFile, address, length))
SYSTEM_CALL (ssize_t, send, (int socketFile, const void* buffer, size_t size, int flags),
             (socketFile, buffer, size, flags))
SYSTEM_CALL (ssize_t, sendto,
             (int socketFile, const void* buffer, size_t size, int flags, const struct sockaddr* to, socklen_t length),
             (socketFile, buffer, size, flags, to, length))
SYSTEM_CALL (ssize_t, recv, (int socketFile, void* buffer, size_t size, int flags), (socketFile, buffer, size, flags))
SYSTEM_CALL (ssize_t, recvfrom,
             (int socketFile, void* buffer, size_t size, int flags, struct sockaddr* from, socklen_t* length),
             (socketFile, buffer, size, flags, from, length))
SYSTEM_CALL (int, poll, (struct pollfd * files, nfds_t count, int timeout), (files, count, timeout))
SYSTEM_CALL (int, select, (int count, fd_set* readable, fd_set* writable, fd_set* failed, struct timeval* timeout),
             (count, readable, writable, failed, timeout))
SYSTEM_CALL (int, nanosleep, (const struct timespec* duration, struct timespec* left), (duration, left))
SYSTEM_CALL (int, clock_nanosleep, (clockid_t clock, int flags, const struct timespec* duration, struct timespec* left),
             (clock, flags, duration, left))
SYSTEM_CALL (int, usleep, (useconds_t microseconds), (microseconds))
SYSTEM_CALL (unsigned int, sleep, (unsigned int seconds), (seconds))

#pragma GCC visibility pop

#endif
