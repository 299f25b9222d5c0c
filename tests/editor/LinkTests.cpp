#include "EditorTestSupport.h"
#include "JuceScratchFolder.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "editor/TextLink.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace EditorTesting;

namespace
{
struct LinkCase
{
    const char* name;
    std::function<std::unique_ptr<TextLink> (juce::Font)> make;
    juce::Colour colour;
    const char* page;
};

const LinkCase linkCases[]{
    { "logo", [] (juce::Font f) { return std::make_unique<CompanyLogo> (f); }, Palette::grey, WebLinks::makerHomePage },
    { "buy link", [] (juce::Font f) { return std::make_unique<FullVersionLink> (f); }, Palette::accent,
      WebLinks::fullVersionPage },
};

std::unique_ptr<TextLink> makeLink (const LinkCase& c, juce::Array<juce::URL>& opened)
{
    auto link = c.make (EditorFonts::createDisplayFont());
    link->setBounds (0, 0, 100, 30);
    link->colour = c.colour;
    link->openPage = [&opened] (const juce::URL& url) { opened.add (url); };
    return link;
}
} // namespace

TEST (TextLinks, ShowTheirTexts)
{
    const auto font = EditorFonts::createDisplayFont();
    EXPECT_EQ (CompanyLogo (font).getText(), juce::String::fromUTF8 ("ZOLMERTON \xc2\xae"));
    EXPECT_EQ (FullVersionLink (font).getText(), "Get Full Version");
}

TEST (TextLinks, BrightenWhileThePointerIsOver)
{
    for (const auto& c : linkCases)
    {
        SCOPED_TRACE (c.name);
        juce::Array<juce::URL> opened;
        auto link = makeLink (c, opened);

        // At rest the text is drawn at alpha 0xA6: no pixel reaches the full colour.
        auto image = render (*link);
        EXPECT_GT (countInked (image, image.getBounds(), c.colour, 0xA6 - 2), 0);
        EXPECT_EQ (countInked (image, image.getBounds(), c.colour, 0xA6 + 2), 0);

        link->mouseEnter (mouseEvent (*link, { 5, 5 }));
        image = render (*link);
        EXPECT_GT (countInked (image, image.getBounds(), c.colour, 0xFF), 0);

        link->mouseExit (mouseEvent (*link, { 200, 5 }));
        image = render (*link);
        EXPECT_EQ (countInked (image, image.getBounds(), c.colour, 0xA6 + 2), 0);
    }
}

TEST (TextLinks, PressOpensTheirPageAtOnce)
{
    for (const auto& c : linkCases)
    {
        SCOPED_TRACE (c.name);
        juce::Array<juce::URL> opened;
        auto link = makeLink (c, opened);
        link->mouseDown (mouseEvent (*link, { 5, 5 }));
        ASSERT_EQ (opened.size(), 1);
        EXPECT_EQ (opened[0].toString (false), c.page);
        EXPECT_TRUE (opened[0].toString (false).startsWith ("https://"));
    }
}

TEST (TextLinks, TooLongTextEndsInsideTheComponent)
{
    juce::Array<juce::URL> opened;
    auto link = makeLink (linkCases[1], opened);
    link->setBounds (0, 0, 40, 30);
    const auto image = render (*link);
    EXPECT_GT (countInked (image, image.getBounds(), Palette::accent, 0x60), 0);
}

namespace
{
// The processes whose parent is this one, each with its state ('Z' for a zombie).
std::vector<std::pair<int, char>> childrenOfThisProcess()
{
    std::vector<std::pair<int, char>> children;
    for (const auto& entry : std::filesystem::directory_iterator ("/proc"))
    {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of ("0123456789") != std::string::npos)
            continue;

        std::ifstream stat (entry.path() / "stat");
        std::string text;
        std::getline (stat, text);
        // "pid (command) state parent ...": the command may hold anything, the last ')' ends it.
        const auto close = text.rfind (')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest (text.substr (close + 1));
        char state = 0;
        int parent = 0;
        if (rest >> state >> parent && parent == ::getpid())
            children.emplace_back (std::stoi (name), state);
    }
    return children;
}

// The search path for the duration of a test: one folder of the test's own, with or without a
// stand-in for xdg-open that talks on both its outputs (which must reach nobody) and records its
// arguments and its session once it has done so.
class SearchPath
{
public:
    explicit SearchPath (bool withLauncher)
        : saved (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "")
    {
        if (withLauncher)
        {
            const auto stub = folder / "xdg-open";
            stub.replaceWithText ("#!/bin/sh\n"
                                  "PATH=/usr/bin:/bin\n"
                                  "echo \"the launcher talks\"\n"
                                  "echo \"the launcher complains\" >&2\n"
                                  "{ printf '%s\\n' \"$@\"; cut -d ' ' -f 6 /proc/$$/stat; } > \"$0.part\"\n"
                                  "mv \"$0.part\" \"$0.record\"\n",
                                  false, false, "\n");
            stub.setExecutePermission (true);
        }
        ::setenv ("PATH", folder.get().getFullPathName().toRawUTF8(), 1);
    }

    ~SearchPath() { ::setenv ("PATH", saved.c_str(), 1); }

    // The launcher's arguments and then its session, one a line, once it has run; waits for it as
    // long as a loaded machine may need, then answers what there is.
    juce::StringArray launcherRecord() const
    {
        const auto record = folder / "xdg-open.record";
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (! record.existsAsFile() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        return juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
    }

private:
    JuceScratchFolder folder;
    const std::string saved;
};
} // namespace

// A press on the full-version link from inside a host's process: the browser's launcher starts on
// the page, detached, and leaves no process under the host and no word in its output; with no
// launcher at all the user is offered the address instead.
TEST (TextLinks, OpenTheBrowserDetachedAndSilentOrOfferTheAddress)
{
    for (const auto withLauncher : { true, false })
    {
        SCOPED_TRACE (withLauncher ? "with a launcher" : "without any");
        const SearchPath searchPath (withLauncher);
        juce::StringArray offered;
        FullVersionLink link (EditorFonts::createDisplayFont());
        link.setBounds (0, 0, 100, 30);
        link.openPage = WebLinks::browserOpener ([&offered] (const juce::String& address) { offered.add (address); });

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        link.mouseDown (mouseEvent (link, { 5, 5 }));
        const auto childrenAfterThePress = childrenOfThisProcess();
        const auto record = withLauncher ? searchPath.launcherRecord() : juce::StringArray();
        const auto printed = testing::internal::GetCapturedStdout();
        const auto complained = testing::internal::GetCapturedStderr();

        EXPECT_TRUE (childrenAfterThePress.empty())
            << childrenAfterThePress.size() << " left, the first " << childrenAfterThePress.front().first
            << " in state " << childrenAfterThePress.front().second;
        EXPECT_EQ (printed, "");
        EXPECT_EQ (complained, "");

        if (withLauncher)
        {
            ASSERT_EQ (record.size(), 2);
            EXPECT_EQ (record[0], WebLinks::fullVersionPage);
            EXPECT_NE (record[1].getIntValue(), static_cast<int> (::getsid (0)))
                << "the launcher is in the host's session";
            EXPECT_TRUE (offered.isEmpty());
        }
        else
        {
            EXPECT_EQ (offered, juce::StringArray (WebLinks::fullVersionPage));
        }

        EXPECT_TRUE (childrenOfThisProcess().empty());
    }
}
