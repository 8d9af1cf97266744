#pragma once

#include "components/KorvaleComponent.h"
#include "components/StateImage.h"

#include <jni.h>
#include <juce_gui_basics/juce_gui_basics.h>

class Module;
class Cable;
class CableMgr;

/** The kind of a jack: the ordinal of the Java jack-type enumeration. Even values are inputs,
    odd ones outputs; the value with its lowest bit cleared is the signal kind. */
enum TJackType
{
    kJackTypeInput = 0,
    kJackTypeOutput = 1,
    kJackTypeMidiInput = 2,
    kJackTypeMidiOutput = 3,
    kJackTypePolyInput = 4,
    kJackTypePolyOutput = 5
};

namespace JackTypes
{
/** The type the other end of a cable must have: the lowest bit flipped, 2 for unknown types. */
inline int MatchingType (int type)
{
    return type >= 0 && type <= 5 ? (type ^ 1) : 2;
}

/** 0 audio, 1 MIDI, 2 poly: the cable kind a jack of this type takes. */
inline int CableTypeFor (int type)
{
    const int kind = type & ~1;
    return kind == 2 ? 1 : (kind == 4 ? 2 : 0);
}

inline bool IsOutput (int type)
{
    return type == 1 || type == 3 || type == 5;
}

/** A press that opens a jack's or a strip's menu: the right button, or a touch held still for a
    second. Control with the left button is a Command-click here, not a menu. */
bool IsPopupGesture (const juce::MouseEvent& e);
} // namespace JackTypes

/**
    One patch socket on a module's panel. It holds the id of at most one cable, mirrors every
    change of it into its Java jack (Connect / Disconnect), and makes its multi-jack strip grow
    when its last free jack is plugged and shrink when two or more are free. Its tooltip is its
    module's text for it, else its display name; a strip on a bus names the bus instead.

    Message thread only.
*/
class KorvaleJack : public juce::Component, public KorvaleComponent, public juce::TooltipClient
{
public:
    KorvaleJack (Module* module, TJackType type);

    /** A free-standing jack (a skin preview): no module, no registration. */
    KorvaleJack (KorvaleObjects* objects, TJackType type);
    ~KorvaleJack() override;

    void Destroy() override { UnloadSkinAndDelete(); }

    /** The plugged cable, or null. */
    Cable* GetCable() const;
    unsigned int GetCableID() const { return cableID; }

    /** Plugs (non-zero) or unplugs (0) a cable; strips grow and shrink with undoable steps when
        asked. */
    void SetCable (unsigned int cableId, bool undoable);

    juce::Point<float> ConvertToCableMgr (juce::Point<float> point) const;

    void OnLoadSkin (SkinObj& skin) override;
    juce::String WantsSkinType() override;

    void paint (juce::Graphics& g) override;
    void enablementChanged() override { repaint(); }
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;
    juce::String getTooltip() override;

    /** A socket takes the mouse for cable drags whether or not its module asks for mouse notifications. */
    bool NeedsMouseEvents() override { return true; }

    /** The cable manager of the jack's record, else of its module's. */
    CableMgr* GetCableMgr() const;

    /** The jack's menu: the colour of its cable (or of cables to come) and pulling the cable
        out, each a named undo step of the rack. */
    void ShowMenu (const juce::MouseEvent& e);

    /** Menu item ids of the jack's menu. */
    enum
    {
        menuCableColour = 1,
        menuDisconnectCable = 2
    };

    juce::WeakReference<Module> module;
    int jackType = 0;
    bool dragging = false;
    bool hovered = false;
    int plugDiscSize = 15;
    StateImage stateImage;
    jmethodID connectMethod = nullptr;
    jmethodID disconnectMethod = nullptr;

private:
    unsigned int cableID = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleJack)
    JUCE_DECLARE_NON_COPYABLE (KorvaleJack)
};
