#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Stands in for the window under a component that is on no desktop: gathers the areas the
    component and its children ask to have repainted, and paints them into an image the way a
    window's software renderer repaints its dirty region. Header-only, so that the benchmarks can
    time a keystroke with the painting it causes.
*/
class RepaintRecorder
{
public:
    /** Puts the content at the origin of an invisible frame of its size, for as long as the recorder lives. */
    explicit RepaintRecorder (juce::Component& contentToWatch) : content (contentToWatch)
    {
        frame.setBounds (content.getLocalBounds());
        content.setTopLeftPosition (0, 0);
        frame.addAndMakeVisible (content);
        frame.setVisible (true);
        frame.setCachedComponentImage (sink = new DirtySink());
    }

    ~RepaintRecorder() { frame.removeChildComponent (&content); }

    /** The areas asked for since the last call (the whole content after a full invalidation). */
    juce::RectangleList<int> TakeDirtyRegion()
    {
        auto taken = sink->wholeIsDirty ? juce::RectangleList<int> (frame.getLocalBounds()) : sink->region;
        sink->wholeIsDirty = false;
        sink->region.clear();
        return taken;
    }

    /** Paints a region of the content into the image; nothing outside the region changes. */
    void Paint (juce::Image& image, const juce::RectangleList<int>& area)
    {
        if (area.isEmpty())
            return;

        juce::Graphics g (image);
        g.reduceClipRegion (area);
        content.paintEntireComponent (g, true);
    }

    /** Paints what was asked for since the last call and gives that region. */
    juce::RectangleList<int> PaintPending (juce::Image& image)
    {
        auto area = TakeDirtyRegion();
        Paint (image, area);
        return area;
    }

    /** The whole content painted afresh into a new image. */
    juce::Image PaintWhole()
    {
        juce::Image image (juce::Image::ARGB, frame.getWidth(), frame.getHeight(), true, juce::SoftwareImageType());
        Paint (image, frame.getLocalBounds());
        return image;
    }

private:
    /** The frame's stand-in for a cached image: it only notes what is invalidated. */
    struct DirtySink : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        void releaseResources() override {}

        bool invalidateAll() override
        {
            wholeIsDirty = true;
            return false;
        }

        bool invalidate (const juce::Rectangle<int>& area) override
        {
            region.add (area);
            return false;
        }

        juce::RectangleList<int> region;
        bool wholeIsDirty = false;
    };

    juce::Component& content;
    juce::Component frame;
    DirtySink* sink = nullptr; // owned by the frame

    JUCE_DECLARE_NON_COPYABLE (RepaintRecorder)
};
