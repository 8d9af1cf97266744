#pragma once

#include "KorvaleButton.h"

/**
    The on/off button of a module panel and the native side of korvale/core/KorvaleToggle: a
    button that flips at each press and stays, with a second face ("buttonDown" skin part), overlays
    and text colours for the on state, optional membership in a radio group (at most one member
    of a group among the children of one parent is on), its state saved with presets, and one
    undo step, named "Push" and the display name, per flip.

    Message thread only, except the static entry points, which any thread may call: off the
    message thread they post their change holding a weak reference to the toggle.
*/
class KorvaleToggle : public KorvaleButton
{
public:
    KorvaleToggle (KorvaleObjects* objects, int radioGroupId);
    ~KorvaleToggle() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    using juce::Button::clicked;

    /** Ignored for a member of a radio group, which no sweep may switch. */
    void SetDragButtonMode (bool on) override;

    void OnLoadSkin (SkinObj& skinToLoad) override;

    juce::String WantsSkinType() override { return "toggle"; }

    /** A radio member cannot be switched off from outside: with updateGui a value below 0.5 is ignored. */
    void SetComponentValue (double newValue, bool updateGui, bool notifyJava) override;
    void GetResourcesUsed (juce::Array<KorvResource*>& list) override;
    void CheckWhetherOverlayImagesShouldBeActive() override;
    bool NeedsMouseEvents() override { return true; }
    void SetComponentNormalized (double normalized, bool updateGui, bool notifyJava, bool notifyListeners) override;
    bool CanRandomizeValue() override { return true; }
    bool ShouldSaveToPresetTree() override { return true; }
    void LoadFromPresetTree (const juce::ValueTree& tree) override;
    void SaveToPresetTree (juce::ValueTree& tree) override;

    //==============================================================================
    /** The on state's overlay of a state (0 to 3); a loaded picture also switches overlays on. */
    void SetToggledOverlayImage (const juce::Uuid& id, int state);

    bool IsInRadioGroup() const { return getRadioGroupId() != 0; }

    // Entry points of the Java natives; any thread.
    /** One state's overlay picture while on: the module's "overlay" resource only. */
    static void SetToggledStateImageOverlay (JNIEnv* env, jobject object, jstring resourceName, int state);
    static void SetToggledOverlayStateTextColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha,
                                                 int state);

    //==============================================================================
    StateImage onSkinImage;
    StateImage onOverlayImages[StateImage::numStates];
    juce::Uuid onOverlayResourceIDs[StateImage::numStates];

    /** Text colours while on; a colour with alpha 0 counts as not set. */
    juce::Colour onOverlayTextColours[StateImage::numStates] = { juce::Colour (0xff000000), {}, {}, {} };

private:
    /** While above 0 the state changes come from outside the user's own click (undo, Java, mapping):
        clicked() records no undo step for them. Message thread only. */
    static int changesFromOutside;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleToggle)
    JUCE_DECLARE_NON_COPYABLE (KorvaleToggle)
};
