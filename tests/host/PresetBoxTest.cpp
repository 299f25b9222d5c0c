#include "tests/host/TestedPlugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace juce
{
// The framework's own step of its message loop on Linux: handles what the X server, timers and
// the plug-in's registered file descriptors have pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The editor's preset box as a host shows it, after the host itself chose a preset: through its
// program menu (VST3) or by setting the parameters (the ports, in LV2) to a preset's values. The
// box is read as pixels from the X server the test runs on.
namespace
{
// The factory preset the host chooses, and the parameter values its file holds, by host name.
const char* const chosenPreset = "Punchy Drums";

std::map<juce::String, float> presetValuesByName (const juce::String& preset)
{
    static const juce::StringArray ids{ "powerId",          "transientsId", "transientsPowerId", "multibandId",
                                        "multibandPowerId", "parallelId",   "parallelPowerId",   "gainId" };
    juce::StringArray lines;
    juce::File (DRAVLEN_FACTORY_PRESET_FOLDER).getChildFile (preset + ".zlm2").readLines (lines);

    std::map<juce::String, float> values;
    for (int line = 2; line + 1 < lines.size(); line += 2)
        if (const auto index = ids.indexOf (lines[line]); index >= 0)
            values[publishedParameterNames[index]] = lines[line + 1].getFloatValue();
    return values;
}

void pumpMessages()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
    std::this_thread::sleep_for (std::chrono::milliseconds (10));
}

class PresetBox : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const auto isLv2 = juce::String (GetParam()) == "LV2";
        format = HostedPlugin::createFormat (isLv2 ? HostedPlugin::Format::lv2 : HostedPlugin::Format::vst3);
        const auto description = describe (*format);
        ASSERT_NE (description, nullptr);

        juce::String error;
        instance = format->createInstanceFromDescription (*description, 44100.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
        // Running, as a host runs a plug-in once it is inserted.
        instance->prepareToPlay (44100.0, 64);
        runOneBlock (*instance);

        // Like the toolkits hosts are built on, an X error is reported, not fatal: the framework
        // asks for window-manager properties that a bare X server does not have.
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr) << "the test needs an X server";

        editor.reset (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    void TearDown() override
    {
        editor.reset();
        instance.reset();
        if (display != nullptr)
            XCloseDisplay (display);
    }

    juce::AudioProcessorParameter* parameter (const juce::String& name)
    {
        for (auto* p : instance->getParameters())
            if (p->getName (64) == name)
                return p;
        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    // As a host sets a value: the plug-in takes it with the next block.
    void setParameters (const std::map<juce::String, float>& values)
    {
        for (const auto& [name, value] : values)
            if (auto* p = parameter (name))
                p->setValueNotifyingHost (value);
        runOneBlock (*instance);
    }

    std::map<juce::String, float> defaults()
    {
        std::map<juce::String, float> values;
        for (const auto& name : publishedParameterNames)
            if (auto* p = parameter (name))
                values[name] = p->getDefaultValue();
        return values;
    }

    // The pixels of the box's name field (the part left of its load button), at the window's scale.
    std::vector<unsigned long> box()
    {
        XSync (display, False);
        const auto window = reinterpret_cast<Window> (editor->getWindowHandle());
        XWindowAttributes attributes{};
        if (window == 0 || XGetWindowAttributes (display, window, &attributes) == 0 || attributes.width <= 0)
            return {};

        const auto scale = attributes.width / 625.0;
        const auto x = static_cast<int> (329 * scale), y = static_cast<int> (10 * scale);
        const auto width = static_cast<unsigned> (197 * scale), height = static_cast<unsigned> (17 * scale);

        std::vector<unsigned long> pixels;
        if (auto* image = XGetImage (display, window, x, y, width, height, AllPlanes, ZPixmap))
        {
            for (unsigned row = 0; row < height; ++row)
                for (unsigned column = 0; column < width; ++column)
                    pixels.push_back (XGetPixel (image, static_cast<int> (column), static_cast<int> (row)));
            XDestroyImage (image);
        }
        return pixels;
    }

    static bool showsText (const std::vector<unsigned long>& pixels)
    {
        return ! pixels.empty() && std::any_of (pixels.begin(), pixels.end(), [&] (auto p) { return p != pixels[0]; });
    }

    // Runs the host's message loop, which also drives the plug-in's window, until the box shows
    // what the condition wants; false when it never does within the bound. The host's audio runs on
    // meanwhile, a block after every turn of the loop: what the window wrote to the ports in that
    // turn (an LV2 window tells the host its values when it first idles) reaches the plug-in before
    // the test goes on, as it would in a host, instead of arriving after the host's next choice and
    // undoing it.
    template <typename Condition> bool boxUntil (Condition condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        for (;;)
        {
            runOneBlock (*instance);
            if (condition (box()))
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            pumpMessages();
        }
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Display* display = nullptr;
};
} // namespace

TEST_P (PresetBox, NamesThePresetTheHostChoseAndMarksAChangeAfterIt)
{
    ASSERT_TRUE (boxUntil (showsText));
    const auto defaultBox = box();

    // The host's choice: its program menu where the format has one, else the preset's values.
    const auto presetValues = presetValuesByName (chosenPreset);
    ASSERT_EQ (presetValues.size(), 8u);
    if (juce::String (GetParam()) == "VST3")
    {
        int program = -1;
        for (int i = 0; i < instance->getNumPrograms(); ++i)
            if (instance->getProgramName (i) == chosenPreset)
                program = i;
        ASSERT_GE (program, 0);
        instance->setCurrentProgram (program);
        runOneBlock (*instance);
    }
    else
    {
        setParameters (presetValues);
    }

    ASSERT_TRUE (boxUntil ([&] (const auto& shown) { return showsText (shown) && shown != defaultBox; }))
        << "the box still shows what it showed before the host chose " << chosenPreset;
    const auto presetBox = box();

    setParameters (defaults());
    EXPECT_TRUE (boxUntil ([&] (const auto& shown) { return shown == defaultBox; }))
        << "the defaults are named as at the start";

    // The same values set one by one are the same preset.
    setParameters (presetValues);
    EXPECT_TRUE (boxUntil ([&] (const auto& shown) { return shown == presetBox; }))
        << "the preset's values set by the host are named as the preset";

    auto changed = presetValues;
    changed["Gain"] += 0.01f;
    setParameters (changed);
    EXPECT_TRUE (
        boxUntil ([&] (const auto& shown) { return showsText (shown) && shown != presetBox && shown != defaultBox; }))
        << "a change after the preset shows";
}

INSTANTIATE_TEST_SUITE_P (Formats, PresetBox, ::testing::Values ("VST3", "LV2"));

// The same host with the plug-in's window open: an amount the host sets between two steps comes back
// to it as the step the plug-in plays (a VST3 edit, an LV2 port write from the window), so the host's
// control holds what is heard. A value on a step stays as the host set it.
using OpenWindow = PresetBox;

TEST_P (OpenWindow, AnAmountSetBetweenStepsComesBackToTheHostAsTheStepPlayed)
{
    ASSERT_TRUE (boxUntil (showsText));
    auto* transients = parameter ("Transients");
    ASSERT_NE (transients, nullptr);
    const auto hostHolds = [transients] (float value) { return std::abs (transients->getValue() - value) < 1.0e-6f; };

    setParameters ({ { "Transients", 0.3f } });
    EXPECT_TRUE (boxUntil ([&] (const auto&) { return hostHolds (0.25f); }))
        << "the host still holds " << transients->getValue();

    setParameters ({ { "Transients", 0.75f } });
    EXPECT_TRUE (boxUntil ([&] (const auto&) { return hostHolds (0.75f); }));
}

INSTANTIATE_TEST_SUITE_P (Formats, OpenWindow, ::testing::Values ("VST3", "LV2"));
