#pragma once

#include "components/KorvaleComponent.h"

#include <jni.h>
#include <juce_gui_basics/juce_gui_basics.h>

class CableMgr;
class KorvaleJack;

/** The kind of a cable: 0 audio, 1 MIDI, 2 poly. */
enum TCableType
{
    kCableTypeAudio = 0,
    kCableTypeMidi = 1,
    kCableTypePoly = 2
};

/**
    One patch cable between two jacks, known by their ids. It is mirrored by a Java cable
    object that carries the signal, and it owns its geometry: the hanging curve between the two
    plug points, the easing of its control point, its shadow and its plugs. The cable manager's
    layer paints it; it is no component of its own.

    Message thread only.
*/
class Cable : public KorvaleComponent
{
public:
    Cable (KorvaleObjects* objects, CableMgr* manager, TCableType type);
    ~Cable() override;

    void Destroy() override { UnloadSkinAndDelete(); }

    /** Connects the two ends; false (both unplugged) when the jacks have the same type. */
    bool setJacks (unsigned int id1, unsigned int id2, bool undoable);

    KorvaleJack* getJack1 (bool relookup);
    KorvaleJack* getJack2 (bool relookup);

    void SetColor (juce::Colour colour);

    /** Re-reads the plug points; true when anything changed or when forced. */
    bool Update (bool animate, bool force);

    void UpdatePath (bool animate);

    /** One easing step of the control point towards its target. */
    void UpdateAnimation (bool force);

    /** Lets the open end follow the mouse during a cable drag. */
    void StretchCableDuringDragTo (juce::Point<float> point);

    /** Reports the cable's area as dirty to the cable manager. */
    void Invalidate();

    juce::Rectangle<int> getBounds (bool withPlugs) const;

    void mypaint (juce::Graphics& g, float alpha);
    void paintPlugEnds (juce::Graphics& g, bool end1, bool end2, bool inJack);

    //==============================================================================
    // Signal dots: while the Java cable reports a signal, dots start at the sending end and
    // travel along the cable; they are painted by the cable manager's signal layer.

    /** One dot: its distance along the drawn path and its position. */
    struct TAntOnALog
    {
        float distance = 0.0f;
        float x = 0.0f, y = 0.0f;
    };

    /** Adds a dot at the sending end when the Java cable carries a signal. */
    void AddAntSignalIfNecessary();

    /** Removes every dot at once. */
    void ClearAnyAnts();

    /** forced: moves the dots one step; always: the flicker of the display colour. */
    void UpdateSignalAnimation (bool force);

    void paintSignal (juce::Graphics& g);

    /** Both ends are plugged into registered jacks. */
    bool IsPlugged();

    CableMgr* cableMgr = nullptr;
    unsigned int jack1ID = 0, jack2ID = 0;
    unsigned int connectedJack1ID = 0, connectedJack2ID = 0;
    TCableType cableType = kCableTypeAudio;
    float thickness = 8.0f;
    juce::Rectangle<int> invalidatedArea{ 0, 0, 10000000, 10000000 };
    juce::Point<float> startPoint, endPoint;
    bool stretched = false;
    bool pathBuilt = false;
    juce::Colour colour, displayColour;
    float dotDirection = 1.0f;
    juce::OwnedArray<TAntOnALog> ants;
    juce::Path drawnPath, trimmedPath, restPath, shadowPath;
    float drawnLength = 0.0f;
    int countdown = 0;
    juce::Point<float> currentControlPoint, targetControlPoint, restControlPoint;
    float sagFactor = 1.0f;
    jmethodID getHighValueMethod = nullptr;

    /** Set while a label's text editor lies over the cable: the cable is then not drawn. */
    bool hidden = false;

private:
    KorvaleJack* LookUp (unsigned int id, juce::WeakReference<KorvaleJack>& cache, bool relookup);
    void ThicknessFromJacks();
    void BuildDrawnPath();

    /** The square of a dot, for its dirty area. */
    juce::Rectangle<int> DotSquare (const TAntOnALog& ant) const;
    void InvalidateDots();

    juce::WeakReference<KorvaleJack> jack1, jack2;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Cable)
    JUCE_DECLARE_NON_COPYABLE (Cable)
};
