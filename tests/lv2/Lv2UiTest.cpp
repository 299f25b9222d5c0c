#include "LilvHost.h"
#include "PluginUi.h"

#include <gtest/gtest.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <chrono>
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

class UiHost
{
public:
    UiHost()
        : plugin (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI)
    {
        // Like the toolkits hosts are built on, an X error is reported, not fatal: the framework
        // asks for window-manager properties that a bare X server does not have.
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        display = XOpenDisplay (nullptr);
        if (display == nullptr || ! plugin.hasInstance())
            return;

        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1000, 700, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);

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
        const LV2_Feature* features[] = { plugin.getMapFeature(), &instanceFeature, &parentFeature, &touchFeature,
                                          &resizeFeature,         &idleFeature,     nullptr };

        ui.open (
            features,
            [] (LV2UI_Controller controller, std::uint32_t port, std::uint32_t bytes, std::uint32_t format,
                const void* buffer)
            {
                if (format == 0 && bytes == sizeof (float))
                    static_cast<Recorded*> (controller)
                        ->writes.emplace_back (port, *static_cast<const float*> (buffer));
            },
            &recorded);
    }

    ~UiHost()
    {
        // The UI's window lives in the parent: it goes first.
        ui.close();
        if (display != nullptr)
        {
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
    }

    bool isOpen() const { return ui.isOpen(); }

    // A host's idle calls at its usual pace, with audio running.
    void idleFor (std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end)
        {
            ui.idle();
            plugin.run (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    void portEvent (std::uint32_t port, float value) { ui.portEvent (port, value); }

    std::vector<unsigned long> pixels (int& width, int& height)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes (display, window(), &attributes);
        width = attributes.width;
        height = attributes.height;
        std::vector<unsigned long> result;
        if (auto* image = XGetImage (display, window(), 0, 0, static_cast<unsigned> (width),
                                     static_cast<unsigned> (height), AllPlanes, ZPixmap))
        {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    result.push_back (XGetPixel (image, x, y));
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

    Window window() const { return reinterpret_cast<Window> (ui.getWidget()); }

    LilvHost plugin;
    Recorded recorded;
    std::pair<int, int> size{ 0, 0 };

private:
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

Box changedArea (const std::vector<unsigned long>& before, const std::vector<unsigned long>& after, int width)
{
    Box box;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
        {
            const auto x = static_cast<int> (i) % width, y = static_cast<int> (i) / width;
            box = { std::min (box.left, x), std::min (box.top, y), std::max (box.right, x), std::max (box.bottom, y),
                    box.count + 1 };
        }
    return box;
}
} // namespace

TEST (Lv2Ui, OpensAtTheEditorsSizeAndFollowsAPortWithTheKnob)
{
    const SettingsFolder settings;
    UiHost host;
    ASSERT_TRUE (host.isOpen());
    host.idleFor (std::chrono::milliseconds (500));
    EXPECT_EQ (host.size, std::make_pair (625, 395));

    int width = 0, height = 0;
    const auto before = host.pixels (width, height);
    host.portEvent (gainPort, 24.0f);
    host.idleFor (std::chrono::milliseconds (400));
    const auto after = host.pixels (width, height);

    // The gain knob and its readout change; the rest of the window (but the meter and waveforms,
    // which show silence either way) does not.
    const auto changed = changedArea (before, after, width);
    EXPECT_GT (changed.count, 50);
    EXPECT_LT (changed.right - changed.left, width / 2);
}

TEST (Lv2Ui, AKnobDragWritesThePortBetweenTouchBeginAndEnd)
{
    const SettingsFolder settings;
    UiHost host;
    ASSERT_TRUE (host.isOpen());
    host.idleFor (std::chrono::milliseconds (500));

    // Where the gain knob is: what changes when the host moves the gain.
    int width = 0, height = 0;
    const auto before = host.pixels (width, height);
    host.portEvent (gainPort, 24.0f);
    host.idleFor (std::chrono::milliseconds (400));
    const auto knob = changedArea (before, host.pixels (width, height), width);
    ASSERT_GT (knob.count, 0);
    host.recorded = {};

    host.drag ((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2, -60);
    host.idleFor (std::chrono::milliseconds (300));

    const auto& r = host.recorded;
    ASSERT_EQ (r.touches.size(), 2u);
    EXPECT_EQ (r.touches[0], std::make_tuple (gainPort, true, size_t{ 0 }));
    EXPECT_EQ (std::get<0> (r.touches[1]), gainPort);
    EXPECT_FALSE (std::get<1> (r.touches[1]));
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
    host.idleFor (std::chrono::milliseconds (300));
    EXPECT_NEAR (host.size.first, 625 * 1.5, 1.0);
    EXPECT_NEAR (host.size.second, 395 * 1.5, 1.0);
}
