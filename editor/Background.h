#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <tuple>

// The bottom-most layer of the editor: the panel, the top bar, the brackets, the guide lines behind
// the waveform displays and the section titles. All of it is rendered into cachedImage at the
// window's physical resolution (zoom and display scale included), again only when that scale, the
// size, a colour or a power flag changes; a paint otherwise just blits the part it needs, pixel for
// pixel. A right-click calls onContextMenu.
class Background : public juce::Component
{
public:
    Background();
    ~Background() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

    std::function<void()> onContextMenu;

    // Draws everything the cache holds straight into g, in this component's coordinates: for a
    // component above that composes its own picture of what lies behind it.
    void paintUncached (juce::Graphics& g) const;

    juce::Colour bracketColour{ juce::Colours::white };
    juce::Colour titleColour{ juce::Colours::white };
    juce::Colour centreLineColour{ juce::Colours::white };

    // Written by the editor's refresh; each section flag is already and-ed with the master power.
    bool mainPowerOn = true;
    bool transientsOn = false;
    bool multibandOn = false;
    bool parallelOn = false;

    // The two vertical section dividers; nothing switches them at run time.
    bool showDividers = false;

    static constexpr int topBarHeight = 37;

private:
    // What the cached image was drawn for.
    using Look = std::tuple<float, int, int, juce::uint32, juce::uint32, juce::uint32, bool, bool, bool, bool, bool>;
    Look currentLook (float scale) const noexcept;
    void renderCache (float scale);
    void paintPanel (juce::Graphics& g) const;
    void paintTitles (juce::Graphics& g) const;
    static void paintDividers (juce::Graphics& g);
    void paintGuideLines (juce::Graphics& g) const;

    juce::Image cachedImage;
    Look cachedLook{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Background)
};
