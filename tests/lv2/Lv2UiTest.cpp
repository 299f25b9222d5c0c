#include "LilvHost.h"
#include "PluginUi.h"

#include "lv2/PortLayout.h"

#include <gtest/gtest.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

// The editor window as an LV2 host shows it: embedded in a window of the host's, driven by idle
// calls, on a real X server (the test runs under Xvfb).
namespace
{
constexpr std::uint32_t gainPort = 11;
constexpr std::uint32_t sectionPowerPorts[]{ 6, 8, 10 };
// The first row of the window under its top bar (the name, the preset box), at zoom 1.
constexpr int belowTheTopBar = 40;

struct Recorded
{
    std::vector<std::pair<std::uint32_t, float>> writes;
    // (port, touched) in order, with the number of writes seen before each.
    std::vector<std::tuple<std::uint32_t, bool, size_t>> touches;
};

// The user's settings (the stored zoom) live in a folder of the test's own.
class SettingsFolder
{
public:
    explicit SettingsFolder (float zoom = 1.0f)
    {
        char pattern[] = "/tmp/dravlen-lv2-ui-XXXXXX";
        folder = ::mkdtemp (pattern);
        ::setenv ("XDG_CONFIG_HOME", folder.c_str(), 1);
        if (zoom != 1.0f)
        {
            ::mkdir ((folder + "/ZLM").c_str(), 0700);
            std::ofstream (folder + "/ZLM/Dravlen2Lite.settings")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"zoom\" val=\"" << zoom
                << "\"/>\n</PROPERTIES>\n";
        }
    }
    ~SettingsFolder() { std::filesystem::remove_all (folder); }

private:
    std::string folder;
};

// What the host offers the window.
struct Offer
{
    // The plug-in instance in this process (instance-access): a host that runs windows in the
    // plug-in's process gives it; one that keeps them in a process of their own cannot.
    bool instance = true;
    // A window of the host's to embed in (ui:parent); without it the window shows itself.
    bool parent = true;
};

// The window's pixels, row by row.
struct Picture
{
    std::vector<unsigned long> pixels;
    int width = 0, height = 0;
};

class UiHost
{
public:
    explicit UiHost (Offer offerToUse = {})
        : plugin (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI)
        , offer (offerToUse)
    {
        // Like the toolkits hosts are built on, an X error is reported, not fatal: the framework
        // asks for window-manager properties that a bare X server does not have.
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        display = XOpenDisplay (nullptr);
        if (display == nullptr || ! plugin.hasInstance())
            return;

        if (offer.parent)
        {
            parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1000, 700, 0, 0, 0);
            XMapWindow (display, parent);
            XSync (display, False);
        }

        touch = { &recorded, [] (LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed)
                  {
                      auto& r = *static_cast<Recorded*> (handle);
                      r.touches.emplace_back (port, grabbed, r.writes.size());
                  } };
        resize = { this, [] (LV2UI_Feature_Handle handle, int width, int height)
                   {
                       static_cast<UiHost*> (handle)->size = { width, height };
                       return 0;
                   } };
        const LV2_Feature instanceFeature{ LV2_INSTANCE_ACCESS_URI, plugin.getHandle() };
        const LV2_Feature parentFeature{ LV2_UI__parent, reinterpret_cast<void*> (parent) };
        const LV2_Feature touchFeature{ LV2_UI__touch, &touch };
        const LV2_Feature resizeFeature{ LV2_UI__resize, &resize };
        const LV2_Feature idleFeature{ LV2_UI__idleInterface, nullptr };
        std::vector<const LV2_Feature*> features{ plugin.getMapFeature(), &touchFeature, &resizeFeature, &idleFeature };
        if (offer.instance)
            features.push_back (&instanceFeature);
        if (offer.parent)
            features.push_back (&parentFeature);
        features.push_back (nullptr);

        ui.open (
            features.data(),
            [] (LV2UI_Controller controller, std::uint32_t port, std::uint32_t bytes, std::uint32_t format,
                const void* buffer)
            {
                if (format != 0 || bytes != sizeof (float))
                    return;
                auto& self = *static_cast<UiHost*> (controller);
                const auto value = *static_cast<const float*> (buffer);
                self.recorded.writes.emplace_back (port, value);
                // Where the host puts it: the plug-in's port, read at its next run.
                self.plugin.setPort (port, value);
            },
            this);

        // What hosts do once a window is up: every control's value as a port event.
        for (std::uint32_t port = PortLayout::firstParameter; ui.isOpen() && port < PortLayout::count; ++port)
            ui.portEvent (port, plugin.getPort (port));
    }

    ~UiHost()
    {
        // The UI's window lives in the parent: it goes first.
        ui.close();
        if (display != nullptr)
        {
            if (parent != Window{})
                XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
    }

    bool isOpen() const { return ui.isOpen(); }

    // A host's idle calls at its usual pace, with audio running (a constant input) and the meter's
    // outputs passed on after each block, as hosts pass a window its outputs, until the condition
    // holds; false when it does not within a bound far above any machine's need. lastIdle keeps what
    // the last idle call answered.
    template <typename Condition> bool idleUntil (Condition&& condition, float input = 0.0f)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        do
        {
            lastIdle = ui.idle();
            plugin.run (1, input);
            for (auto port = PortLayout::firstMeter; port < PortLayout::count; ++port)
                ui.portEvent (port, plugin.getPort (port));
            if (condition())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    bool show() { return ui.show(); }
    bool hide() { return ui.hide(); }

    void portEvent (std::uint32_t port, float value) { ui.portEvent (port, value); }

    // The host changes a control: the plug-in's port, and the window hears of it.
    void hostSets (std::uint32_t port, float value)
    {
        plugin.setPort (port, value);
        ui.portEvent (port, value);
    }

    Picture picture()
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes (display, window(), &attributes);
        Picture result{ {}, attributes.width, attributes.height };
        if (auto* image = XGetImage (display, window(), 0, 0, static_cast<unsigned> (result.width),
                                     static_cast<unsigned> (result.height), AllPlanes, ZPixmap))
        {
            for (int y = 0; y < result.height; ++y)
                for (int x = 0; x < result.width; ++x)
                    result.pixels.push_back (XGetPixel (image, x, y));
            XDestroyImage (image);
        }
        return result;
    }

    // A left-button drag on the window, as the X server delivers a real one.
    void drag (int x, int y, int dy)
    {
        int rootX = 0, rootY = 0;
        Window child{};
        XTranslateCoordinates (display, window(), DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent (display, -1, rootX, rootY, 0);
        XTestFakeButtonEvent (display, 1, True, 0);
        for (int step = 1; step <= 10; ++step)
            XTestFakeMotionEvent (display, -1, rootX, rootY + dy * step / 10, 0);
        XTestFakeButtonEvent (display, 1, False, 0);
        XSync (display, False);
    }

    // The window's X window: the widget embedded in the host's, or the window of its own, found by
    // its title among the screen's top-level windows.
    Window window() const
    {
        if (offer.parent)
            return reinterpret_cast<Window> (ui.getWidget());

        Window root{}, parentOfAll{}, *children = nullptr;
        unsigned count = 0;
        Window found{};
        XQueryTree (display, DefaultRootWindow (display), &root, &parentOfAll, &children, &count);
        for (unsigned i = 0; i < count; ++i)
        {
            // The title is UTF-8 text, which XFetchName does not read.
            XTextProperty name{};
            if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
            {
                if (std::string (reinterpret_cast<const char*> (name.value), name.nitems) == "Dravlen 2 Lite")
                    found = children[i];
                XFree (name.value);
            }
        }
        if (children != nullptr)
            XFree (children);
        return found;
    }

    bool isViewable() const
    {
        XWindowAttributes attributes{};
        return window() != Window{} && XGetWindowAttributes (display, window(), &attributes) != 0
               && attributes.map_state == IsViewable;
    }

    // What a window manager sends when the user clicks a window's close button.
    void askToClose()
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window();
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long> (XInternAtom (display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window(), False, NoEventMask, &event);
        XSync (display, False);
    }

    LilvHost plugin;
    Recorded recorded;
    std::pair<int, int> size{ 0, 0 };
    int lastIdle = 0;

private:
    const Offer offer;
    Display* display = nullptr;
    Window parent{};
    LV2UI_Touch touch{};
    LV2UI_Resize resize{};
    PluginUi ui;
};

struct Box
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
};

// From row `top` down: the rows above may be left out, as the top bar's preset box marks any change
// of a value.
Box changedArea (const Picture& before, const Picture& after, int top = 0)
{
    Box box;
    const auto width = before.width;
    for (size_t i = static_cast<size_t> (top * width); i < before.pixels.size() && i < after.pixels.size(); ++i)
        if (before.pixels[i] != after.pixels[i])
        {
            const auto x = static_cast<int> (i) % width, y = static_cast<int> (i) / width;
            box = { std::min (box.left, x), std::min (box.top, y), std::max (box.right, x), std::max (box.bottom, y),
                    box.count + 1 };
        }
    return box;
}

// Drawn: the editor's panel, not a blank window.
bool isDrawn (const Picture& picture)
{
    if (picture.pixels.empty())
        return false;

    auto blank = picture;
    std::fill (blank.pixels.begin(), blank.pixels.end(), picture.pixels[0]);
    return changedArea (blank, picture).count > 1000;
}

// The window up at the size it asked for and drawn.
bool isUpAndDrawn (UiHost& host, std::pair<int, int> size)
{
    return host.size == size && isDrawn (host.picture());
}
} // namespace

TEST (Lv2Ui, OpensAtTheEditorsSizeAndFollowsAPortWithTheKnob)
{
    const SettingsFolder settings;
    UiHost host;
    ASSERT_TRUE (host.isOpen());
    ASSERT_TRUE (host.idleUntil ([&] { return isUpAndDrawn (host, { 625, 395 }); }));

    const auto before = host.picture();
    host.portEvent (gainPort, 24.0f);
    ASSERT_TRUE (host.idleUntil ([&] { return changedArea (before, host.picture()).count > 50; }));

    // The gain knob and its readout change; the rest of the window (but the meter and waveforms,
    // which show silence either way) does not.
    const auto changed = changedArea (before, host.picture());
    EXPECT_LT (changed.right - changed.left, before.width / 2);
}

// Where the gain knob is: what changes when the host moves the gain.
Box findGainKnob (UiHost& host)
{
    const auto before = host.picture();
    host.hostSets (gainPort, 24.0f);
    host.idleUntil ([&] { return changedArea (before, host.picture(), belowTheTopBar).count > 50; });
    return changedArea (before, host.picture(), belowTheTopBar);
}

// The drag's gesture is over once its touch has ended.
bool dragEnded (const Recorded& r)
{
    return r.touches.size() >= 2 && ! std::get<1> (r.touches.back());
}

TEST (Lv2Ui, AKnobDragWritesThePortBetweenTouchBeginAndEnd)
{
    const SettingsFolder settings;
    UiHost host;
    ASSERT_TRUE (host.isOpen());
    ASSERT_TRUE (host.idleUntil ([&] { return isUpAndDrawn (host, { 625, 395 }); }));

    const auto knob = findGainKnob (host);
    ASSERT_GT (knob.count, 50);
    host.recorded = {};

    host.drag ((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2, -60);
    ASSERT_TRUE (host.idleUntil ([&] { return dragEnded (host.recorded); }));

    const auto& r = host.recorded;
    ASSERT_EQ (r.touches.size(), 2u);
    EXPECT_EQ (r.touches[0], std::make_tuple (gainPort, true, size_t{ 0 }));
    EXPECT_EQ (std::get<0> (r.touches[1]), gainPort);
    // The drag's value reaches the host once, before the touch ends, and only for the gain.
    ASSERT_EQ (r.writes.size(), 1u);
    EXPECT_EQ (std::get<2> (r.touches[1]), 1u);
    EXPECT_EQ (r.writes[0].first, gainPort);
    EXPECT_GT (r.writes[0].second, 24.0f);
}

TEST (Lv2Ui, OpensAtTheUsersZoomAndTellsTheHostItsSize)
{
    const SettingsFolder settings (1.5f);
    UiHost host;
    ASSERT_TRUE (host.isOpen());
    ASSERT_TRUE (host.idleUntil ([&] { return host.size.first > 625; }));
    EXPECT_NEAR (host.size.first, 625 * 1.5, 1.0);
    EXPECT_NEAR (host.size.second, 395 * 1.5, 1.0);
}

namespace
{
// The window's meter, in the editor's coordinates at zoom 1: two bars in their wells.
constexpr Box meterBars{ 518 + 10, 45 + 30, 518 + 70, 45 + 215, 0 };

int changesInside (const Picture& before, const Picture& after, const Box& area)
{
    const auto changed = [&] (int x, int y)
    {
        const auto i = static_cast<size_t> (y * before.width + x);
        return i < before.pixels.size() && i < after.pixels.size() && before.pixels[i] != after.pixels[i];
    };
    auto count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right && x < before.width; ++x)
            count += changed (x, y) ? 1 : 0;
    return count;
}
} // namespace

// A host that gives no instance (its windows run in a process of their own): the window comes up on
// the ports alone. A port the host moves moves the knob; a knob the user drags reaches the plug-in's
// port and the sound; the meter shows what the plug-in's meter outputs carry. The values the window
// opened with are the host's, so none is written back.
TEST (Lv2Ui, WithoutTheInstanceWorksThroughThePorts)
{
    const SettingsFolder settings;
    UiHost host (Offer{ false, true });
    ASSERT_TRUE (host.isOpen());
    // The sections off, so the output is the input times the gain.
    for (const auto port : sectionPowerPorts)
        host.hostSets (port, 0.0f);
    ASSERT_TRUE (host.idleUntil ([&] { return isUpAndDrawn (host, { 625, 395 }); }));

    // The host moves the gain: the knob follows, and no value from the host is written back (the
    // window has taken in the host's values by the time it shows one of them).
    const auto knob = findGainKnob (host);
    ASSERT_GT (knob.count, 50);
    EXPECT_LT (knob.right - knob.left, 625 / 2);
    EXPECT_TRUE (host.recorded.writes.empty()) << "a value from the host was written back";

    // Audio through the plug-in: the meter's outputs reach the window's meter.
    const auto silent = host.picture();
    EXPECT_TRUE (host.idleUntil ([&] { return changesInside (silent, host.picture(), meterBars) > 100; }, 0.1f));

    // The user drags the gain up from 0 dB: the plug-in's port gets it, and the output rises by it.
    host.hostSets (gainPort, 0.0f);
    ASSERT_TRUE (host.idleUntil ([&] { return std::abs (host.plugin.outputLeft()[0] - 0.1f) < 0.001f; }, 0.1f));
    const auto outputAtZero = host.plugin.outputLeft()[0];
    host.recorded = {};
    host.drag ((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2, -60);
    ASSERT_TRUE (host.idleUntil ([&] { return dragEnded (host.recorded); }, 0.1f));

    const auto& r = host.recorded;
    ASSERT_EQ (r.writes.size(), 1u);
    EXPECT_EQ (r.writes[0].first, gainPort);
    EXPECT_GT (r.writes[0].second, 1.0f);
    EXPECT_EQ (host.plugin.getControl ("gainId"), r.writes[0].second);
    ASSERT_EQ (r.touches.size(), 2u);
    EXPECT_EQ (r.touches[0], std::make_tuple (gainPort, true, size_t{ 0 }));

    const auto riseInDecibels = [&] { return 20.0f * std::log10 (host.plugin.outputLeft()[0] / outputAtZero); };
    EXPECT_TRUE (host.idleUntil ([&] { return std::abs (riseInDecibels() - r.writes[0].second) < 0.05f; }, 0.1f))
        << "the output rose by " << riseInDecibels() << " dB for a gain of " << r.writes[0].second << " dB";
}

// The plug-in cannot write its input ports, but its window can: an amount the host set between two
// steps is written back once, as the step the plug-in plays, with no touch (a correction is not the
// user's gesture); a host value on a step is not. With the instance and without it alike.
TEST (Lv2Ui, AnAmountTheHostSetBetweenStepsIsWrittenBackAsTheStepPlayed)
{
    constexpr std::uint32_t transientsPort = 5, multibandPort = 7;
    using Write = std::pair<std::uint32_t, float>;

    for (const auto instance : { true, false })
    {
        SCOPED_TRACE (instance ? "with the instance" : "through the ports");
        const SettingsFolder settings;
        UiHost host (Offer{ instance, true });
        ASSERT_TRUE (host.isOpen());
        ASSERT_TRUE (host.idleUntil ([&] { return isUpAndDrawn (host, { 625, 395 }); }));
        host.recorded = {};

        // Once the window has answered, twenty more idle calls show that it answers once.
        const auto answered = [&host]
        {
            auto calls = 0;
            return host.idleUntil ([&host] { return ! host.recorded.writes.empty(); })
                   && host.idleUntil ([&calls] { return ++calls == 20; });
        };

        host.hostSets (transientsPort, 30.0f);
        ASSERT_TRUE (answered());
        EXPECT_EQ (host.recorded.writes, (std::vector<Write>{ { transientsPort, 25.0f } }));
        EXPECT_TRUE (host.recorded.touches.empty());

        // A step, and a gain between two of its fine steps, are the host's to keep; the amount set
        // last, between steps, shows when the window has answered them all.
        host.recorded = {};
        host.hostSets (transientsPort, 75.0f);
        host.hostSets (gainPort, 3.14159f);
        host.hostSets (multibandPort, 60.0f);
        ASSERT_TRUE (answered());
        EXPECT_EQ (host.recorded.writes, (std::vector<Write>{ { multibandPort, 50.0f } }));
    }
}

// A host that gives no parent window (Debian's console jalv, with -s): the window shows itself as a
// window of its own, and asks to be closed once the user closes it.
TEST (Lv2Ui, WithoutAParentShowsAWindowOfItsOwn)
{
    for (const auto instance : { true, false })
    {
        SCOPED_TRACE (instance ? "with the instance" : "through the ports");
        const SettingsFolder settings;
        UiHost host (Offer{ instance, false });
        ASSERT_TRUE (host.isOpen());
        ASSERT_TRUE (host.show());
        ASSERT_TRUE (host.idleUntil ([&] { return host.isViewable() && isDrawn (host.picture()); }));
        EXPECT_EQ (host.lastIdle, 0);

        const auto picture = host.picture();
        EXPECT_EQ (std::make_pair (picture.width, picture.height), std::make_pair (625, 395));

        host.askToClose();
        ASSERT_TRUE (host.idleUntil ([&] { return host.lastIdle == 1; }));
        EXPECT_TRUE (host.hide());
        ASSERT_TRUE (host.idleUntil ([&] { return ! host.isViewable(); }));
    }
}
