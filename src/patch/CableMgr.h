#pragma once

#include "Cable.h"
#include "CableMgrCableDrawer.h"
#include "TCableSettings.h"
#include "components/StateImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
class CabinetMgr;
class KorvaleJack;
class Module;
class Cabinet;
class JavaModule;
class KorvaleMultiJack;

/**
    The owner of every cable of one rack and the registry of its jacks, by which cables and
    jacks refer to each other through component ids. It lies as a transparent layer over the
    whole rack (clicks fall through to what is below), paints the cables, eases them towards
    their hanging shape, and chooses the colour of new ones.

    Message thread only.
*/
class CableMgr : public juce::Component, private juce::MultiTimer
{
public:
    CableMgr (KorvaleObjects* objects, CabinetMgr* cabinetManager);
    ~CableMgr() override;

    //==============================================================================
    // The jack registry and the cables. This is the place where other parts (the audio engine,
    // the cable drags) connect jacks: AddAndConnectCable plugs a new cable into two jacks, whose
    // Java jacks are told through Connect; DeleteCable pulls it out again (Disconnect).

    void RegisterJack (KorvaleJack* jack);
    void UnregisterJack (KorvaleJack* jack);
    KorvaleJack* FindJack (unsigned int jackId) const;
    Cable* FindCable (unsigned int cableId) const;

    /** A new, unconnected cable of that kind. */
    Cable* AddCable (TCableType type);

    /** Creates a cable from jack1 to jack2 (null when jack1 is unknown or either jack already
        holds a cable); with undoable it is a "connect" step of the current transaction. */
    Cable* AddAndConnectCable (unsigned int jack1, unsigned int jack2, bool undoable, juce::Colour* colour);

    /** Unplugs and deletes a cable; false when no cable has the id. */
    bool DeleteCable (unsigned int cableId, bool undoable);

    /** Unplugs and deletes every cable, recording nothing. */
    void DeleteAll();

    int GetNumCables() const { return cables.size(); }
    Cable* GetCable (int index) const { return cables[index]; }

    /** The colour of a new cable: the global colour, or a random one lifted to a perceived
        brightness of 0.7 while random colours are on. */
    juce::Colour CableColor();

    /** Re-reads the plug points of all cables, or of those at a selected module. */
    void UpdateOtherCablesIfNecessary (bool selectedOnly, bool force);
    void UpdateCablesOfJacks (const juce::Array<KorvaleJack*>& jacks, bool animate, bool force);
    void DeleteCablesOfJacks (const juce::Array<KorvaleJack*>& jacks, bool undoable);

    /** The cables whose area meets the rectangle. */
    juce::Array<juce::WeakReference<Cable>> GetCablesInRect (juce::Rectangle<int> area) const;

    //==============================================================================
    // The cable tree of a patch: one "cable_<index>" child per cable, each end named by its
    // module's unique id, its strip's name and its index in the strip; a jack outside any strip
    // by its own name and the index -1.

    /** Appends the cables whose ends both exist; with a cabinet only those with both ends in it,
        with a module only those with an end on it. */
    void SaveToPresetTree (juce::ValueTree& tree, Cabinet* cabinet, JavaModule* module);

    /** Re-creates the cables of the tree's children; the map moves saved module ids to new ones.
        A cable that cannot be rebuilt is logged and skipped. */
    void LoadFromPresetTree (const juce::ValueTree& tree, juce::StringPairArray* moduleIdMap, bool undoable);

    /** The furthest a loaded cable end may reach into a strip: its strip grows at most to this. */
    static constexpr int maxLoadedJackIndex = 255;

    //==============================================================================
    // Cable drags and quick connect. A drag pulls the plug out of a jack (or draws a new cable
    // out of a free one) and, on release, plugs it in, puts it back, moves it or drops it; every
    // record it makes belongs to one "Connect Cable" transaction. Points are in this layer's
    // coordinates.

    void OnCableDrag_Start (KorvaleJack* jack, juce::Point<float> point, bool wholeStrip);
    void OnCableDrag_Continue (KorvaleJack* jack, juce::Point<float> point, const juce::MouseEvent& e);
    void OnCableDrag_End (KorvaleJack* jack, juce::Point<float> point, const juce::MouseEvent& e);

    /** Greys out (or restores) the strips that cannot take the cable of the jack, or of the
        cable in hand. */
    void UpdateJacksForDrag (bool dragging, KorvaleJack* jack);

    void SetQuickConnectMode (bool on);
    bool IsInQuickConnectMode() const { return bQuickConnectMode; }
    void OnQuickConnectJack (KorvaleJack* jack);
    void OnQuickConnectJack (KorvaleMultiJack* strip);

    /** Ends quick connect when Command was let go over anything but a jack or a strip. */
    void mouseUp (const juce::MouseEvent& e) override;

    /** The layer of the cables in hand; a child of this one only during a drag. */
    DragCableDrawer& GetDragLayer() { return dragLayer; }

    //==============================================================================
    // Drawing. The cables lie in the cable layer (cached), the cable in hand in the drag layer,
    // the signal dots in the signal layer above them; a cable reports the areas it dirties and
    // the manager sends each to the layer that draws it.

    /** Routes a dirty area of a cable's body or plugs to the layer that draws the cable. */
    void InvalidateCable (Cable* cable, juce::Rectangle<int> area);

    /** A dirty area of a cable's dots, for the signal layer. */
    void InvalidateSignal (Cable* cable, juce::Rectangle<int> area);

    /** Module and cabinet drags: the layer of what is dragged goes into the cable layer, and
        the second cable layer (only while cables show during drags) in front of it. */
    void SetDragMode (bool on, juce::Component* dragged);

    /** Switches the cable layer's cached picture on (kept when it exists) or off. */
    void EnableCableDrawingCacheMode (bool enable);

    CableMgrCableDrawer& GetCableLayer() { return *cableLayer; }
    CableMgrCableDrawer* GetSecondCableLayer() { return secondCableLayer.get(); }
    CableMgrSignalDrawer& GetSignalLayer() { return *signalLayer; }

    /** The cable a cable drag moves, or null. */
    Cable* GetDraggedCable() const { return draggedCable.get(); }

    void SetHoverJack (unsigned int jackId);
    void HandleMouseMoveCableLogic (const juce::MouseEvent& e);

    /** The side of the plug picture of a cable kind. */
    int PlugSize (TCableType type) const;

    void resized() override;

    KorvaleObjects* objects = nullptr;
    float transparency = 0.3f;

    /** The transparency value applies to the cables in the cable layer. */
    bool bTransparent = true;
    bool bRandomColor = true;
    juce::Colour globalCableColor{ 0xFFFFB300 };
    CabinetMgr* cabinetManager = nullptr;
    TCableSettings settings;

    /** False from the start to the end of a cable drag; strips grow and shrink only while true. */
    bool bNoDrag = true;

    unsigned int hoveredJackID = 0, hoveredCableID = 0, hoveredModuleID = 0;
    juce::Image stripePicture;

    /** The picture of one signal dot. */
    StateImage dotPicture;

    /** Interval of the dot step timer in milliseconds, and the time of one dot step. */
    int dotStepInterval = 150;

    /** The dot timer restarts with the settings' dot interval at its next tick. */
    bool bDotRestartPending = false;

private:
    void timerCallback (int timerID) override;

    /** The registered module with the hovered module id, or null. */
    Module* HoveredModule() const;

    /** The cable is in hand in the current cable drag. */
    bool IsInHand (Cable* cable) const;

    /** The cable lies at a module or in a cabinet that is being dragged. */
    bool IsMoving (Cable* cable) const;

    /** The component of the rack under a point of this layer. */
    juce::Component* ComponentUnder (juce::Point<float> point) const;

    /** Puts the cable back into its last connection when it left it. */
    void PutBack (Cable* cable, unsigned int id1, unsigned int id2);

    /** A new cable disappears; a pulled one is put back and then removed as an undoable step. */
    void Drop (Cable* cable, bool isNew, unsigned int id1, unsigned int id2);

    std::unique_ptr<CableMgrCableDrawer> cableLayer, secondCableLayer;
    std::unique_ptr<CableMgrSignalDrawer> signalLayer;
    DragCableDrawer dragLayer;
    juce::WeakReference<Cable> draggedCable;
    juce::WeakReference<KorvaleJack> anchorJack;
    juce::Component::SafePointer<KorvaleMultiJack> lastDragStrip;
    juce::Point<float> dragStartPoint;
    bool bStripsGreyed = false, bNewCableDrag = false;

    bool bQuickConnectMode = false;
    int quickConnectType = 6;
    juce::WeakReference<KorvaleJack> quickSourceJack;
    juce::Component::SafePointer<KorvaleMultiJack> quickSourceStrip;

    /** The jack a loaded cable end names: the jack of that name outside any strip, or the jack
        at the index of the strip of that name, which grows as needed; null (logged) when missing. */
    KorvaleJack* FindLoadedEnd (const juce::String& moduleId, const juce::String& stripName, int index);

    juce::OwnedArray<Cable> cables;
    juce::Array<KorvaleJack*> jackRegistry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CableMgr)
};
