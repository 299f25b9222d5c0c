/*
 * Opens web pages through BrowserLauncher and falls back to a handler when that fails. The default
 * handler copies the address to the clipboard and shows it in a message box.
 */
#include "editor/WebLinks.h"

#include "editor/BrowserLauncher.h"

#include <juce_gui_basics/juce_gui_basics.h>

WebLinks::Opener WebLinks::browserOpener (NoBrowser noBrowser)
{
    return [noBrowser = std::move (noBrowser)] (const juce::URL& url)
    {
        // toString(true) keeps the URL's parameters in the address.
        const auto address = url.toString (true);

        // Any outcome other than started counts as a failure. Without a noBrowser handler, a
        // failure passes silently.
        if (BrowserLauncher::open (address.toStdString()) != BrowserLauncher::Outcome::started && noBrowser != nullptr)
            noBrowser (address);
    };
}

void WebLinks::offerAddressInstead (const juce::String& address)
{
    juce::SystemClipboard::copyTextToClipboard (address);
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "No web browser found",
                                            "No program to open web pages was found (xdg-open, from the "
                                            "xdg-utils package, is one). The page's address is on the "
                                            "clipboard:\n\n"
                                                + address);
}

void WebLinks::openInDefaultBrowser (const juce::URL& url)
{
    // Each call builds a new opener.
    browserOpener (offerAddressInstead) (url);
}
