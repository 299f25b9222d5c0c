#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

// Runs action in a forked child whose files cannot grow beyond the given size: every write past it
// fails (SIGXFSZ ignored), the way it does on a full disk, and the test process itself keeps its
// limits. The child leaves with _exit, so nothing of the test runner runs twice. Answers the
// action's exit code, or -1 when the child could not run or died otherwise.
inline int runWithFileSizeLimit (rlim_t bytes, const std::function<int()>& action)
{
    const auto child = fork();

    if (child == 0)
    {
        std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit (RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;

        if (setrlimit (RLIMIT_FSIZE, &limit) != 0)
            _exit (125);

        _exit (action());
    }

    int status = 0;

    if (child < 0 || waitpid (child, &status, 0) != child || ! WIFEXITED (status))
        return -1;

    return WEXITSTATUS (status);
}
