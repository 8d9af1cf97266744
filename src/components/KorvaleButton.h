#pragma once

#include "KorvaleComponent.h"
#include "StateImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The momentary push button of a module panel and the native side of korvale/core/KorvaleButton:
    drawn from a "button" skin with one picture per visual state, optionally with overlay
    pictures and an overlay text over its face. Its value is 1 while it is held and 0 otherwise,
    reported to Java at the press and the release; it can repeat while held, and in drag-button
    mode a press followed by a drag sweeps over the module's other drag-mode buttons, telling
    each one's Java object when the sweep reaches it and leaves it.

    Message thread only, except the static entry points, which any thread may call: off the
    message thread they post their change holding a weak reference to the button.
*/
class KorvaleButton : public juce::Button, public KorvaleComponent
{
public:
    explicit KorvaleButton (KorvaleObjects* objects);
    ~KorvaleButton() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    using juce::Button::clicked;

    /** Whether a press and drag on this button sweeps over the others, and it is swept onto. */
    virtual void SetDragButtonMode (bool on);

    void OnLoadSkin (SkinObj& skinToLoad) override;

    /** Gives back the skin's resources and deletes the button. */
    void Destroy() override { UnloadSkinAndDelete(); }

    juce::String WantsSkinType() override { return "button"; }
    void SetComponentValue (double newValue, bool updateGui, bool notifyJava) override;
    double GetComponentNormalizedValue() override { return value; }
    double GetComponentValue() override { return value; }
    void GetResourcesUsed (juce::Array<KorvResource*>& list) override;

    /** Whether any overlay picture is loaded. */
    virtual void CheckWhetherOverlayImagesShouldBeActive();

    juce::String getTooltip() override;
    bool WantsToShowToolTips() override { return showTooltips; }
    bool NeedsMouseEvents() override { return true; }

    //==============================================================================
    /** Makes the resource the overlay picture of a state (0 to 3); a null id removes it, and
        the state then shows the normal state's overlay. */
    void SetOverlayImage (const juce::Uuid& id, int state);

    /** The overlay of every state without one of its own. */
    void SetOverlayImage (const juce::Uuid& id) { SetOverlayImage (id, StateImage::stateNormal); }

    void SetZeOverlayTextFont (const juce::String& typefaceName, float height, bool bold, bool italic);

    /** The framework justification flags of the Java justification ordinal (left for unknown ones). */
    static int JustificationForOrdinal (int ordinal);

    /** The module's resource of that name, as kind "overlay" or, unless overlayOnly, "image". */
    juce::Uuid FindOverlayResource (const juce::String& resourceName, bool overlayOnly);

    // Entry points of the Java natives; any thread.
    /** The overlay picture of every state: the module's "overlay" resource, else its "image" one. */
    static void SetImageOverlay (JNIEnv* env, jobject object, jstring resourceName);
    /** One state's overlay picture; an unknown name removes a state's own one (not the normal one). */
    static void SetButtonStateImageOverlay (JNIEnv* env, jobject object, jstring resourceName, int state);
    /** Repeats while held: first after 500 ms, then every 150 ms. */
    static void SetAutoRepeat (JNIEnv* env, jobject object, bool on);
    static void ShowOverlay (JNIEnv* env, jobject object, bool show);
    /** Where overlays go; a width of 0 centres them on the button again. */
    static void SetOverlayArea (JNIEnv* env, jobject object, int x, int y, int width, int height);
    static void SetOverlayTextFont (JNIEnv* env, jobject object, jstring typefaceName, int height, bool bold,
                                    bool italic);
    static void SetOverlayText (JNIEnv* env, jobject object, jstring text);
    /** A KorvaleButton.Justification constant. */
    static void SetOverlayTextJustification (JNIEnv* env, jobject object, jobject justification);
    /** The normal state's text colour. */
    static void SetOverlayTextColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha);
    /** One state's text colour; alpha 0 falls back to the normal state's. */
    static void SetOverlayStateTextColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha,
                                          int state);
    /** Drag-button mode: a press and drag sweeps over the module's other drag-mode buttons. */
    static void SetDragMode (JNIEnv* env, jobject object, bool on);

    //==============================================================================
    /** Wall-clock time of the last left-button press, in milliseconds. */
    juce::int64 pressTime = 0;
    StateImage skinImage;

    /** A left press of this button is being tracked. */
    bool pressed = false;
    bool hasOverlayImages = false;

    /** By visual state; the normal one stands for every state without one of its own. */
    StateImage overlayImages[StateImage::numStates];
    juce::Uuid overlayResourceIDs[StateImage::numStates];
    bool showOverlay = false;
    juce::String overlayText;

    /** By visual state; a colour with alpha 0 stands for the normal state's. */
    juce::Colour overlayTextColours[StateImage::numStates] = { juce::Colour (0xff000000), {}, {}, {} };
    juce::String overlayFontName;
    juce::Font overlayFont;
    float overlayFontHeight = 0.0f;
    int overlayJustification = juce::Justification::centred;
    bool hasOverlayArea = false;

    /** Where overlay pictures and text go, in the button's coordinates. */
    juce::Rectangle<int> overlayArea;

    /** 1 while held, else 0. */
    double value = 0.0;
    bool dragButtonMode = false;

    /** The buttons the current sweep is on, the pressing button first. */
    juce::Array<juce::WeakReference<KorvaleButton>> draggedOver;
    bool showTooltips = true;

    jmethodID javaSetValueMethod = nullptr;
    jmethodID javaOnDragStartMethod = nullptr;
    jmethodID javaOnDragOnMethod = nullptr;
    jmethodID javaOnDragOffMethod = nullptr;
    jmethodID javaOnDragEndMethod = nullptr;

protected:
    /** The visual state to paint: disabled, else pushed when down, hovered, or normal. */
    int PaintState (bool highlighted, bool down) const;

    /** Paints an overlay picture into the overlay area or, without one, centred at its own size. */
    void PaintOverlayImage (juce::Graphics& g, StateImage& overlay, int state);

    void PaintOverlayText (juce::Graphics& g, juce::Colour colour);

    /** Loads or (with a null id) removes one state's picture of a set of overlays; true when a
        picture loaded. */
    bool LoadOverlay (StateImage* images, juce::Uuid* ids, const juce::Uuid& id, int state);

    /** Calls a Java method of the button's own object, unless a file chooser is open. */
    void CallJava (jmethodID method);

    /** Tells Java a value, unless a file chooser is open and the call is not made regardless of one. */
    void TellJava (double valueToSend, bool evenWhileDialogOpen = false);

private:
    void SweepTo (const juce::MouseEvent& e);

    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleButton)
    JUCE_DECLARE_NON_COPYABLE (KorvaleButton)
};
