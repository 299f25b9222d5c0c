#include "LilvHost.h"
#include "PluginUi.h"

#include <gtest/gtest.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>

// Many instances through their whole life on two host threads at once, as a host loads a session on
// a worker thread while its UI thread opens and closes plug-in windows. Each instance is made, run,
// saved, restored into another and destroyed; on the UI thread with its window open while its audio
// runs on a thread of its own, and with another instance made and destroyed meanwhile. Every
// instance and window must come up and every state come back as saved; under ThreadSanitizer and
// AddressSanitizer (scripts/sanitize.sh) nothing may be reported. The test runs under Xvfb.
namespace
{
constexpr int uiRounds = 6;
constexpr int workerRounds = 12;
constexpr int blockSize = 256;
constexpr std::uint32_t gainPort = 11;
// Bounds for what never finishing would otherwise leave hanging; far beyond a loaded machine's pace.
constexpr auto patience = std::chrono::minutes (4);

[[noreturn]] void giveUp (const std::string& what)
{
    std::fprintf (stderr, "%s within %lld minutes\n", what.c_str(),
                  static_cast<long long> (std::chrono::duration_cast<std::chrono::minutes> (patience).count()));
    std::fflush (stderr);
    std::_Exit (1);
}

template <typename Result> Result await (std::future<Result>& future, const std::string& what)
{
    if (future.wait_for (patience) != std::future_status::ready)
        giveUp (what + " did not finish");
    return future.get();
}

// The editor's settings (its zoom) are read from a folder of the test's own.
class SettingsFolder
{
public:
    SettingsFolder()
    {
        char pattern[] = "/tmp/dravlen-lv2-stress-XXXXXX";
        folder = ::mkdtemp (pattern);
        ::setenv ("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~SettingsFolder() { std::filesystem::remove_all (folder); }

private:
    std::string folder;
};

// The plug-in's window on one instance, embedded in a window of the host's, driven by idle calls.
class PluginWindow
{
public:
    PluginWindow (LilvHost& plugin, void* parent)
    {
        const LV2_Feature instanceFeature{ LV2_INSTANCE_ACCESS_URI, plugin.getHandle() };
        const LV2_Feature parentFeature{ LV2_UI__parent, parent };
        const LV2_Feature idleFeature{ LV2_UI__idleInterface, nullptr };
        const LV2_Feature* features[] = { plugin.getMapFeature(), &instanceFeature, &parentFeature, &idleFeature,
                                          nullptr };
        ui.open (
            features,
            [] (LV2UI_Controller controller, std::uint32_t, std::uint32_t, std::uint32_t, const void*)
            { ++*static_cast<int*> (controller); },
            &writes);
    }

    bool isOpen() const noexcept { return ui.isOpen(); }
    void idle() { ui.idle(); }
    void portEvent (std::uint32_t port, float value) { ui.portEvent (port, value); }

private:
    // Declared first, so it outlives the UI that counts into it.
    int writes = 0;
    PluginUi ui;
};

bool outputIsFinite (const LilvHost& host)
{
    for (const auto sample : host.outputLeft())
        if (! std::isfinite (sample))
            return false;
    return true;
}

// Made, run, saved, restored into a second instance, which must save the same state.
void roundTrip (LilvHost& host, const std::string& where)
{
    const auto saved = host.saveBlob();
    ASSERT_FALSE (saved.empty()) << where << ": nothing saved";

    LilvHost restored (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI, 48000.0, blockSize);
    ASSERT_TRUE (restored.hasInstance()) << where << ": the second instance did not come up";
    ASSERT_TRUE (restored.restoreBlob (saved)) << where << ": the state was not restored";
    restored.run (2, 0.1f);
    EXPECT_EQ (restored.saveBlob(), saved) << where << ": the restored instance saves another state";
    EXPECT_TRUE (outputIsFinite (restored)) << where;
}

void workerThread()
{
    for (int round = 0; round < workerRounds; ++round)
    {
        const auto where = "worker round " + std::to_string (round);
        LilvHost host (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI, 48000.0, blockSize);
        ASSERT_TRUE (host.hasInstance()) << where << ": the instance did not come up";
        host.setControl ("gainId", static_cast<float> (round % 10) - 5.0f);
        host.setControl ("transientsId", 25.0f * static_cast<float> (round % 5));
        host.run (3, 0.2f);
        EXPECT_TRUE (outputIsFinite (host)) << where;
        roundTrip (host, where);
    }
}

// The host's UI thread: the windows live here, and so do instances of its own.
void uiThread()
{
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "no X display";
    const auto parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1000, 700, 0, 0, 0);
    XMapWindow (display, parent);
    XSync (display, False);

    for (int round = 0; round < uiRounds; ++round)
    {
        const auto where = "UI round " + std::to_string (round);
        LilvHost host (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI, 48000.0, blockSize);
        ASSERT_TRUE (host.hasInstance()) << where << ": the instance did not come up";
        host.run (2, 0.2f);

        {
            PluginWindow window (host, reinterpret_cast<void*> (parent));
            ASSERT_TRUE (window.isOpen()) << where << ": the window did not open";

            // The host's audio thread runs on, moving a port, while the window follows the host.
            auto audio = std::async (std::launch::async,
                                     [&host]
                                     {
                                         for (int block = 0; block < 40; ++block)
                                         {
                                             host.setControl ("gainId", block % 2 == 0 ? -6.0f : 3.0f);
                                             host.run (1, 0.1f);
                                         }
                                     });
            const auto giveUpAt = std::chrono::steady_clock::now() + patience;
            for (int call = 0; audio.wait_for (std::chrono::seconds (0)) != std::future_status::ready; ++call)
            {
                if (std::chrono::steady_clock::now() > giveUpAt)
                    giveUp (where + ": the audio thread's blocks did not finish");
                window.portEvent (gainPort, static_cast<float> (call % 7));
                window.idle();
            }
            audio.get();

            // Another instance made and destroyed on this thread while the window is open.
            const LilvHost other (DRAVLEN_LV2_BUNDLE "/", DRAVLEN_LV2_URI, 48000.0, blockSize);
            EXPECT_TRUE (other.hasInstance()) << where << ": the instance beside the window did not come up";

            roundTrip (host, where + " with the window open");
            window.idle();
        }

        EXPECT_TRUE (outputIsFinite (host)) << where;
        roundTrip (host, where);
    }

    XDestroyWindow (display, parent);
    XCloseDisplay (display);
}
} // namespace

TEST (Lv2Stress, InstancesAndWindowsOnTwoHostThreadsAtOnce)
{
    const SettingsFolder settings;
    // Like the toolkits hosts are built on, an X error is reported, not fatal: the framework asks
    // for window-manager properties that a bare X server does not have.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    auto ui = std::async (std::launch::async, uiThread);
    auto worker = std::async (std::launch::async, workerThread);

    await (worker, std::to_string (workerRounds) + " rounds on the worker thread");
    await (ui, std::to_string (uiRounds) + " rounds on the UI thread");
}
