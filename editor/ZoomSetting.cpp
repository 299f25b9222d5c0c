/*
 * Keeps the editor's zoom at one of the fixed steps, in an XML properties file. The constructor
 * reads the stored value and snaps it to a step. set() snaps, stores and saves at once, so every
 * value it writes is a step. ZoomServices::showPopupMenu shows the given menu asynchronously and
 * passes the chosen item's id to the callback.
 */
#include "editor/ZoomSetting.h"

#include <cmath>

namespace
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Dravlen2Lite";
    options.filenameSuffix = ".settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1; // saved at once by set()
    return options;
}
} // namespace

// $XDG_CONFIG_HOME when set (the framework only reads the user-dirs file), else its config folder.
juce::File ZoomSetting::defaultFile()
{
    const auto xdgConfig = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto configFolder = juce::File::isAbsolutePath (xdgConfig)
                                  ? juce::File (xdgConfig)
                                  : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return configFolder.getChildFile ("ZLM").getChildFile ("Dravlen2Lite.settings");
}

ZoomSetting::ZoomSetting (const juce::File& settingsFile)
    : file (settingsFile, settingsOptions())
    , zoom (nearestStep (static_cast<float> (file.getDoubleValue (key, 1.0))))
{
}

float ZoomSetting::nearestStep (float value) noexcept
{
    // Out-of-range or non-finite values fall back to 1.0 instead of being clamped, so 3.0 reads as
    // 1.0, not 2.0.
    if (! std::isfinite (value) || value < steps.front() || value > steps.back())
        return 1.0f;

    auto nearest = steps.front();

    // The strict comparison keeps the lower step on a tie: 1.125 is equally far from 1.0 and 1.25
    // and gives 1.0.
    for (const auto step : steps)
        if (std::abs (step - value) < std::abs (nearest - value))
            nearest = step;

    return nearest;
}

void ZoomSetting::set (float newZoom)
{
    zoom = nearestStep (newZoom);
    file.setValue (key, static_cast<double> (zoom));
    // Timed saving is turned off in settingsOptions(), so this call writes the file now.
    file.saveIfNeeded();
}

void ZoomServices::showPopupMenu (const juce::PopupMenu& menu, std::function<void (int)> onChoice)
{
    // The menu arrives as const, so a local copy is the one that gets shown.
    juce::PopupMenu shown (menu);
    shown.showMenuAsync (juce::PopupMenu::Options(), std::move (onChoice));
}
