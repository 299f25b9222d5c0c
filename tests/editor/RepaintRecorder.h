#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Collects the areas a top-level component and its children ask to have repainted, as a window
// does between two paints. The component must be visible for repaints to reach it; it owns the
// recorder once attached.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    static RepaintRecorder& attachTo (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setCachedComponentImage (recorder);
        return *recorder;
    }

    // The areas asked for since the last call.
    juce::RectangleList<int> take() { return std::exchange (dirty, {}); }

    // Paints what was asked for into canvas, as a window whose pixels are scale times the
    // component's would, and starts a new round.
    void paintDirty (juce::Image& canvas, float scale = 1.0f)
    {
        const auto areas = take();

        if (areas.isEmpty())
            return;

        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (areas);
        owner.paintEntireComponent (g, false);
    }

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }

    bool invalidateAll() override
    {
        dirty.add (owner.getLocalBounds());
        return false;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        dirty.add (area);
        return false;
    }

    void releaseResources() override {}

private:
    explicit RepaintRecorder (juce::Component& component)
        : owner (component)
    {
    }

    juce::Component& owner;
    juce::RectangleList<int> dirty;
};
