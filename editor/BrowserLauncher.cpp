#include "editor/BrowserLauncher.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr std::array<const char*, 3> launchers{ "xdg-open", "sensible-browser", "x-www-browser" };

bool isExecutableFile (const std::string& path)
{
    struct stat status
    {
    };
    return ::stat (path.c_str(), &status) == 0 && S_ISREG (status.st_mode) && ::access (path.c_str(), X_OK) == 0;
}

// Only absolute folders count: an empty or relative entry would run whatever the host's working
// folder holds.
std::string findOnPath (std::string_view searchPath, const char* name)
{
    while (! searchPath.empty())
    {
        const auto end = std::min (searchPath.find (':'), searchPath.size());
        const auto folder = searchPath.substr (0, end);
        searchPath.remove_prefix (std::min (end + 1, searchPath.size()));

        if (folder.empty() || folder.front() != '/')
            continue;

        auto candidate = std::string (folder) + "/" + name;
        if (isExecutableFile (candidate))
            return candidate;
    }
    return {};
}

// What the spawned shell starts with: /dev/null for its standard streams and none of the host's
// other descriptors (its sockets, its X connection), a session of its own, every signal at its
// default and none blocked, whatever the host's thread had set.
class SpawnSettings
{
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);
        posix_spawn_file_actions_addclosefrom_np (&actions, 3);

        sigset_t none, all;
        sigemptyset (&none);
        sigfillset (&all);
        sigdelset (&all, SIGKILL);
        sigdelset (&all, SIGSTOP);
        posix_spawnattr_init (&attributes);
        posix_spawnattr_setsigmask (&attributes, &none);
        posix_spawnattr_setsigdefault (&attributes, &all);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }

    ~SpawnSettings()
    {
        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
    }

    SpawnSettings (const SpawnSettings&) = delete;
    SpawnSettings& operator= (const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};
} // namespace

std::string BrowserLauncher::find()
{
    const auto* searchPath = std::getenv ("PATH");
    if (searchPath == nullptr)
        return {};

    for (const auto* name : launchers)
        if (auto path = findOnPath (searchPath, name); ! path.empty())
            return path;

    return {};
}

BrowserLauncher::Outcome BrowserLauncher::open (const std::string& url)
{
    auto launcher = find();
    if (launcher.empty())
        return Outcome::noLauncher;

    // The address and the launcher reach the shell as its arguments, never as part of its script.
    std::string shell = "/bin/sh", option = "-c", script = "\"$0\" \"$1\" &", page = url;
    char* const arguments[] = { shell.data(), option.data(), script.data(), launcher.data(), page.data(), nullptr };

    const SpawnSettings settings;
    pid_t child = 0;
    if (posix_spawn (&child, shell.c_str(), &settings.actions, &settings.attributes, arguments, environ) != 0)
        return Outcome::failed;

    // A host that reaps every child itself (or ignores SIGCHLD) may have reaped it first.
    int status = 0;
    pid_t reaped = 0;
    do
        reaped = ::waitpid (child, &status, 0);
    while (reaped < 0 && errno == EINTR);

    if (reaped == child && ! (WIFEXITED (status) && WEXITSTATUS (status) == 0))
        return Outcome::failed;

    return Outcome::started;
}
