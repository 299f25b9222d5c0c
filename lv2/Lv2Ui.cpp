#include "lv2/Lv2Ui.h"

#include "editor/DravlenEditor.h"

namespace
{
constexpr const char* windowTitle = "Dravlen 2 Lite";

std::unique_ptr<DravlenProcessor> mirrorUnless (const Lv2Plugin* instance)
{
    return instance == nullptr ? std::make_unique<DravlenProcessor>() : nullptr;
}

// The instance's own editor, or the editor on the mirror with the meter read from the ports.
std::unique_ptr<juce::AudioProcessorEditor> makeEditor (DravlenProcessor& processor, bool mirrored,
                                                        const dsp::PeakMeterDataSource& meterPorts)
{
    if (! mirrored)
        return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditorIfNeeded());

    EditorServices services;
    services.meterSource = &meterPorts;
    return std::make_unique<DravlenEditor> (processor, std::move (services));
}
} // namespace

Lv2Ui::Lv2Ui (Lv2Plugin* instance, const Host& hostToUse)
    : host (hostToUse)
    , mirror (mirrorUnless (instance))
    , processor (instance != nullptr ? instance->getProcessor() : *mirror)
    , editor (makeEditor (processor, mirror != nullptr, meterReadings))
    , ports (
          parametersInPortOrder (processor),
          [this] (std::uint32_t port, float value) { host.write (host.controller, port, sizeof (float), 0, &value); },
          [this] (std::uint32_t port, bool touched)
          {
              if (host.touch != nullptr)
                  host.touch->touch (host.touch->handle, port, touched);
          },
          // The instance's values may be news to the host; the mirror's are the host's own.
          mirror != nullptr ? PortWriter::Start::waitForHost : PortWriter::Start::tellHostEveryValue)
{
    loop->windowOpened();
    setOpaque (true);
    setName (windowTitle);

    if (editor != nullptr)
    {
        addAndMakeVisible (*editor);
        editor->setScaleFactor (host.scaleFactor);
        editor->addComponentListener (this);
    }

    fitEditor();

    if (host.parentWindow != nullptr)
    {
        addToDesktop (0, host.parentWindow);
        setVisible (true);
    }
}

// The window goes while this thread still runs the messages: once the shared loop is handed back
// to the background thread (when the host's call that destroys it ends), nothing of the window may
// be left for it to paint. The editor goes before the mirror it shows.
Lv2Ui::~Lv2Ui()
{
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    removeFromDesktop();
    loop->windowClosed();
}

LV2UI_Widget Lv2Ui::getWidget() noexcept
{
    return host.parentWindow != nullptr ? getWindowHandle() : nullptr;
}

void Lv2Ui::portEvent (std::uint32_t port, std::uint32_t bufferSize, std::uint32_t format, const void* buffer)
{
    // Format 0 is a control port's plain float.
    if (format != 0 || bufferSize != sizeof (float) || buffer == nullptr)
        return;

    const auto value = *static_cast<const float*> (buffer);

    if (mirror != nullptr)
        meterReadings.portChanged (port, value);

    ports.portChanged (port, value);
}

int Lv2Ui::idle()
{
    loop->runPending();
    ports.flush();
    return closedByUser ? 1 : 0;
}

void Lv2Ui::show()
{
    if (host.parentWindow != nullptr)
        return;

    closedByUser = false;
    if (! isOnDesktop())
        addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton
                      | juce::ComponentPeer::windowHasMinimiseButton | juce::ComponentPeer::windowAppearsOnTaskbar);
    setVisible (true);
    toFront (true);
}

void Lv2Ui::hide()
{
    if (host.parentWindow == nullptr)
        removeFromDesktop();
}

void Lv2Ui::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

// The window's close button: the host learns it at its next idle call, and hides the window then.
void Lv2Ui::userTriedToCloseWindow()
{
    closedByUser = true;
}

// A zoom changes the editor's transform, which the framework announces as neither a move nor a
// resize: the size is compared instead.
void Lv2Ui::componentMovedOrResized (juce::Component&, bool, bool)
{
    fitEditor();
}

// The window takes the editor's size as the user sees it, zoom and host scale included.
void Lv2Ui::fitEditor()
{
    if (editor == nullptr)
        return;

    const auto area = getLocalArea (editor.get(), editor->getLocalBounds());

    if (area.getWidth() == getWidth() && area.getHeight() == getHeight())
        return;

    setSize (area.getWidth(), area.getHeight());

    if (host.resize != nullptr && host.resize->ui_resize != nullptr)
        host.resize->ui_resize (host.resize->handle, getWidth(), getHeight());
}
