#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The maker's pages the editor links to, and the one way it opens them.
namespace WebLinks
{
inline constexpr const char* makerHomePage = "https://www.zolmerton.com";
inline constexpr const char* fullVersionPage = "https://www.zolmerton.com/products/dravlen-2";

using Opener = std::function<void (const juce::URL&)>;

// What the user is offered when no browser can be started: the page's address.
using NoBrowser = std::function<void (const juce::String& address)>;

// Opens pages in the user's browser (BrowserLauncher), and where none can be started hands the
// address to noBrowser.
Opener browserOpener (NoBrowser noBrowser);

// Without a browser: the address goes to the clipboard, and a message says so and shows it.
void offerAddressInstead (const juce::String& address);

// browserOpener with offerAddressInstead.
void openInDefaultBrowser (const juce::URL& url);
} // namespace WebLinks
