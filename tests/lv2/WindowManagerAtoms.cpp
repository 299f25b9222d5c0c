// Gives the test's bare X server the atoms every desktop's window manager has made by the time a
// window opens (WM_PROTOCOLS, WM_DELETE_WINDOW, _NET_WM_...). The framework's windows set properties
// named by them without checking that they exist; on a server where they do not, the request fails,
// and a host that leaves Xlib's default error handler in place (console jalv has no toolkit) ends.
// Usage: dravlen-window-manager-atoms (on $DISPLAY)
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no X server\n");
        return 1;
    }

    const char* names[] = {
        "WM_PROTOCOLS",  "WM_TAKE_FOCUS",        "WM_DELETE_WINDOW",    "WM_CHANGE_STATE",
        "WM_STATE",      "_NET_WM_PING",         "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_NAME",        "_NET_WM_ICON",
        "_NET_WM_PID",   "_NET_FRAME_EXTENTS",   "_MOTIF_WM_HINTS",     "UTF8_STRING"
    };
    Atom atoms[sizeof (names) / sizeof (names[0])];
    const auto made =
        XInternAtoms (display, const_cast<char**> (names), sizeof (names) / sizeof (names[0]), False, atoms);
    XCloseDisplay (display);
    return made != 0 ? 0 : 1;
}
