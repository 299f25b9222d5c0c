#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The editor's zoom, one of five steps, remembered per user in a small settings file.
class ZoomSetting
{
public:
    static constexpr std::array<float, 5> steps{ 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

    // <user config folder ($XDG_CONFIG_HOME or ~/.config)>/ZLM/Dravlen2Lite.settings
    static juce::File defaultFile();

    // A missing, unreadable or odd stored zoom reads as 100 %.
    explicit ZoomSetting (const juce::File& settingsFile);

    float get() const noexcept { return zoom; }

    // Takes the nearest step and stores it.
    void set (float newZoom);

    static constexpr const char* key = "zoom";

private:
    static float nearestStep (float value) noexcept;

    juce::PropertiesFile file;
    float zoom = 1.0f;
};

// What the editor reaches outside the plug-in for its zoom: the settings file and the context menu.
struct ZoomServices
{
    // Shows menu and later calls onChoice with the chosen item's id (0: dismissed).
    using MenuLauncher = std::function<void (const juce::PopupMenu& menu, std::function<void (int)> onChoice)>;

    static void showPopupMenu (const juce::PopupMenu& menu, std::function<void (int)> onChoice);

    juce::File settingsFile = ZoomSetting::defaultFile();
    MenuLauncher showMenu = showPopupMenu;
};
