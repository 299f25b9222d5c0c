#include "lv2/Lv2Ui.h"

Lv2Ui::Lv2Ui (Lv2Plugin& plugin, const Host& hostToUse)
    : processor (plugin.getProcessor())
    , host (hostToUse)
    , editor (processor.createEditorIfNeeded())
    , ports (
          parametersInPortOrder (processor),
          [this] (std::uint32_t port, float value) { host.write (host.controller, port, sizeof (float), 0, &value); },
          [this] (std::uint32_t port, bool touched)
          {
              if (host.touch != nullptr)
                  host.touch->touch (host.touch->handle, port, touched);
          })
{
    loop->windowOpened();
    setOpaque (true);

    if (editor != nullptr)
    {
        addAndMakeVisible (*editor);
        editor->setScaleFactor (host.scaleFactor);
        editor->addComponentListener (this);
    }

    fitEditor();
    addToDesktop (0, host.parentWindow);
    setVisible (true);
}

// The window goes while this thread still runs the messages: once the shared loop is handed back
// to the background thread (when the host's call that destroys it ends), nothing of the window may
// be left for it to paint.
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

void Lv2Ui::portEvent (std::uint32_t port, std::uint32_t bufferSize, std::uint32_t format, const void* buffer)
{
    // Format 0 is a control port's plain float.
    if (format == 0 && bufferSize == sizeof (float) && buffer != nullptr)
        ports.portChanged (port, *static_cast<const float*> (buffer));
}

int Lv2Ui::idle()
{
    loop->runPending();
    ports.flush();
    return 0;
}

void Lv2Ui::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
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
