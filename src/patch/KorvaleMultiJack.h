#pragma once

#include "components/KorvaleComponent.h"
#include "components/StateImage.h"

#include <jni.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class KorvaleJack;

/**
    A socket that holds a strip of jacks of one kind. Closed, its jacks are hidden children
    lying on top of each other at its origin, so each of its cables ends at the multi-jack. The
    strip grows by one jack when all are in use and shrinks while it has seven or more and two
    are free (the rule lives in KorvaleJack::SetCable). The Java multi-jack owns the real strip:
    new jacks are asked of it and reach AddJack through the jack native.

    Message thread only.
*/
class KorvaleMultiJack : public juce::Component,
                         public KorvaleComponent,
                         private juce::MultiTimer,
                         public juce::TooltipClient
{
public:
    KorvaleMultiJack (KorvaleObjects* objects, int jackType);
    ~KorvaleMultiJack() override;

    void Destroy() override { UnloadSkinAndDelete(); }

    /** Appends a jack to the strip, hidden, at the multi-jack's origin. */
    virtual void AddJack (KorvaleJack* jack);

    /** Asks the Java multi-jack for one more jack; the jack, or null. */
    KorvaleJack* AddNewJack (bool undoable);

    /** Takes the jack out of the strip; it is deleted 200 ms later. */
    void RemoveJack (unsigned int jackId, bool undoable);

    void MoveJackToIndex (KorvaleJack* jack, int index);
    KorvaleJack* GetJack (int index) const;
    int GetNumJacks() const { return jacks.size(); }
    int IndexOfJack (const KorvaleJack* jack) const;
    int CountJacksWithCables() const;

    /** The first free jack, or a new one when every jack is plugged. */
    KorvaleJack* GetNextEmptyJack();

    /** Puts the strip on a bus channel (0: on no bus), telling the bus manager and the Java strip. */
    void SetBusAssignment (int channel, bool undoable);

    /** The bus kind of the strip's jack type. */
    int GetBusType() const;

    /** Paints the bus disc in the cable layer's coordinates; nothing while on no bus. */
    void PaintBusAssignment (juce::Graphics& g);

    /** Makes the discs of the other strips of the bus swell (true) or shrink (false). */
    void AnimateAllBusJacks (bool highlight);

    /** The disc's size between the plug disc of jack 0 (0) and the strip's width (1). */
    float highlight = 0.0f;
    bool bHighlightRising = false;

    juce::String getTooltip() override { return GetTooltipText(); }
    juce::String GetTooltipText() override;
    bool WantsToShowToolTips() override { return busAssignment > 0; }

    /** The bus assignment lives in the module entry, under the strip's name + "-busAssignment". */
    bool ShouldSaveToPresetTree() override { return true; }
    void SaveToPresetTree (juce::ValueTree& tree) override;
    void LoadFromPresetTree (const juce::ValueTree& tree) override;

    void SetName (juce::String newName) override;
    juce::String WantsSkinType() override;
    void OnLoadSkin (SkinObj& skin) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    bool hitTest (int x, int y) override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;

    /** Marks the strip as the one a dragged cable hovers; a cabled strip hovered for two seconds opens. */
    void OnMouseOverMultiJack (bool over);

    /** Lifts the strip out of its module into the rack and slides it open into a platter with its
        jacks on a circle. A touch gives the pointer 2200 ms instead of 200 ms before a leave closes it. */
    void AnimateToPlatter (bool touch);

    /** Slides an open platter back home into its module. */
    void AnimateToHome();

    /** One step of the running slide, from the wall clock, with the jacks laid out anew. */
    void ContinueAnimation();

    /** The strip and all its parents are enabled. */
    bool IsEnabledWithParents() const;

    /** Enabled, or only greyed out for a cable drag (a greyed strip still takes the mouse). */
    bool IsEnabledForMouse() const { return bGreyedForDrag || IsEnabledWithParents(); }

    /** The first jack holding a cable, or null. */
    KorvaleJack* FirstJackWithCable() const;

    /** Has the cable layer redraw the cables of the strip's jacks, and repaints the strip. */
    void InvalidateJackAndCables();

    /** Set while the strip is greyed out because the cable in hand cannot go into it. */
    bool bGreyedForDrag = false;

    /** Set while a dragged cable hovers the strip. */
    bool bMouseOver = false;

    /** The platter is open or opening. */
    bool bOpen = false;

    /** A slide, open or closed, is running. */
    bool bAnimating = false;

    /** The current press opened the platter: its release is no click. */
    bool bPressOpenedPlatter = false;

    /** The bounds inside the module while closed and at rest; frozen during slides and while open. */
    juce::Rectangle<int> homeRect;

    /** Where the running slide began and where it ends, in the rack's coordinates. */
    juce::Rectangle<int> startRect, targetRect;

    /** Wall-clock milliseconds when the running slide began. */
    juce::int64 startTime = 0;

    int jackType = 0;
    int busAssignment = 0;
    StateImage jackPicture;
    StateImage platterPicture;
    jmethodID assignBusMethod = nullptr;
    jmethodID addJackMethod = nullptr;
    jmethodID removeJackMethod = nullptr;

private:
    void timerCallback (int timerID) override;

    /** The strip's menu: its cables, its bus and converting the bus to cables. */
    void ShowMenu (const juce::MouseEvent& e);

    juce::Point<float> DragPoint (const juce::MouseEvent& e) const;

    /** The home rectangle in the rack's coordinates. */
    juce::Rectangle<int> HomeInRack() const;

    /** Places the jacks on the circle of the current bounds, each near the direction of its cable. */
    void LayOutJacksOnCircle();

    bool PointerInside() const;

    juce::Array<juce::WeakReference<KorvaleJack>> jacks;
    juce::Array<juce::WeakReference<KorvaleJack>> jacksToDelete;
    juce::WeakReference<KorvaleJack> dragJack;
    bool dragging = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleMultiJack)
    JUCE_DECLARE_NON_COPYABLE (KorvaleMultiJack)
};

/** An undoable change of a multi-jack strip: a jack added (0) or removed (1). The strip is found
    by its module's unique id and its name; a jack brought back gets its recorded id and index. */
class MultiJackUndo : public juce::UndoableAction
{
public:
    enum TMultiJackUndoType
    {
        jackAdded = 0,
        jackRemoved = 1,
        busChanged = 2
    };

    MultiJackUndo (KorvaleObjects* objects, TMultiJackUndoType type, KorvaleJack* jack);

    /** A change of the strip's bus assignment. */
    MultiJackUndo (KorvaleObjects* objects, KorvaleMultiJack* strip, int oldBus, int newBus);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 32; }

private:
    KorvaleMultiJack* FindStrip() const;
    bool AddBack (KorvaleMultiJack& strip);

    KorvaleObjects* objects = nullptr;
    TMultiJackUndoType type;
    juce::String moduleId, stripName;
    int jackIndex = -1;
    unsigned int jackId = 0;
    bool firstCall = true;
    int oldBus = 0, newBus = 0;

    /** Undoing an added jack removed it (the strip kept six jacks and one free). */
    bool removedByUndo = false;
};
