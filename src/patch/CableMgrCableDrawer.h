#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Cable;
class CableMgr;
class Module;

/**
    A transparent layer over the rack that paints the connected cables, with the transparency
    rules of the cable settings, and over them the bus discs of the strips on a bus. The cable
    manager keeps one main layer, which paints into a cached picture so that moving the mouse
    over the rack repaints no cable, and, during module and cabinet drags, a second one (the
    drag-layer flag set) that paints only the cables of what is dragged. It takes no clicks.

    Message thread only.
*/
class CableMgrCableDrawer : public juce::Component
{
public:
    /** 0: the cables at one module's jacks; 1 and 2: every cable. */
    enum PaintCableMode
    {
        kPaintModuleCables = 0,
        kPaintAllCables = 1,
        kPaintEveryCable = 2
    };

    CableMgrCableDrawer (CableMgr* manager, bool dragLayer);

    void paint (juce::Graphics& g) override;

    /** Paints one set of cables at that alpha; the cable in hand is left to the drag layer. */
    void paintlayer (juce::Graphics& g, Module* module, PaintCableMode mode, float alpha);

    /** Repaints that area of the layer (of its cached picture when it has one). */
    void InvalidateRect (juce::Rectangle<int> area);

    /** Whether the cable is painted by this layer: the second layer paints the cables of the
        modules and cabinets being dragged, the main layer all others. */
    bool PaintsCable (Cable* cable) const;

    CableMgr* cableMgr = nullptr;
    const bool bDragLayer;

private:
    JUCE_DECLARE_NON_COPYABLE (CableMgrCableDrawer)
};

/**
    The layer that shows the cables in hand during a cable drag, in front of everything in the
    rack. It takes no clicks, so what lies under the mouse is found through it.
*/
class DragCableDrawer : public juce::Component
{
public:
    DragCableDrawer();

    void AddCable (Cable* cable);
    void Clear() { cables.clear(); }

    /** Plugs first, the body over them. */
    void paint (juce::Graphics& g) override;

    /** The cables in hand, in the order they were picked up. */
    juce::Array<juce::WeakReference<Cable>> cables;

private:
    JUCE_DECLARE_NON_COPYABLE (DragCableDrawer)
};

/** The layer of the moving signal dots of every cable, above the cable layer. No clicks. */
class CableMgrSignalDrawer : public juce::Component
{
public:
    explicit CableMgrSignalDrawer (CableMgr* manager);

    void paint (juce::Graphics& g) override;
    void resized() override {}

    CableMgr* cableMgr = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (CableMgrSignalDrawer)
};
