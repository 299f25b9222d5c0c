#pragma once

#include <string>

// Starts the user's web browser on a page from inside a host's process, and leaves nothing of it
// there. The launcher (xdg-open, else Debian's sensible-browser or x-www-browser, whichever the
// search path has first) runs in a session of its own with its input and output on /dev/null, so it
// prints nothing into the host's terminal and no signal of the host's terminal reaches it. A shell
// stands between: it starts the launcher in the background and ends at once, and is reaped here at
// once, so the launcher is an orphan that the system reaps and no zombie is left under the host.
// The only wait is for that shell, never for the browser. Any thread; it touches no shared state.
class BrowserLauncher
{
public:
    enum class Outcome
    {
        started,
        noLauncher,
        failed
    };

    static Outcome open (const std::string& url);

    // The launcher that open would start: its path, or empty when the search path has none.
    static std::string find();
};
