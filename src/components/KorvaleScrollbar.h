#pragma once

#include "KorvaleComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a Java scroll bar: its own background and a rounded thumb, both in colours Java sets. */
class KorvaleScrollbarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KorvaleScrollbarLookAndFeel();

    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override { return 8; }
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    /** The corner radius of the thumb. */
    float thumbCornerSize = 4.0f;
};

/**
    The scroll bar that Java module code places on a panel, and the native side of
    korvale/core/KorvaleScrollbar: the framework's scroll bar (thumb dragging, paging, wheel) that
    tells its Java object "OnChange" the new start of the visible range, as a whole number, every
    time the user moves it. It has no skin, value, undo or preset state.

    Message thread only, except the static entry points, which any thread may call: off the
    message thread they post their change holding a weak reference to the scroll bar.
*/
class KorvaleScrollbar : public juce::ScrollBar, public KorvaleComponent, public juce::ScrollBar::Listener
{
public:
    KorvaleScrollbar (KorvaleObjects* objects, bool vertical, bool autoHide);
    ~KorvaleScrollbar() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** The framework reports each move the user made, after it happened. */
    void scrollBarMoved (juce::ScrollBar* scrollbar, double newRangeStart) override;

    void OnLoadSkin (SkinObj&) override {}

    /** Gives back the skin's resources and deletes the scroll bar. */
    void Destroy() override { UnloadSkinAndDelete(); }

    juce::String WantsSkinType() override { return "scrollbar"; }
    bool NeedsMouseEvents() override { return true; }

    // Entry points of the Java natives; any thread. None of them tells Java of the change.
    static void _SetRange (JNIEnv* env, jobject object, int low, int high);
    static void _SetThumbSize (JNIEnv* env, jobject object, int size);
    static void _SetSingleStepSize (JNIEnv* env, jobject object, int size);
    static void _ScrollTo (JNIEnv* env, jobject object, int position);
    static void _SetThumbColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha);
    static void _SetBackgroundColor (JNIEnv* env, jobject object, int red, int green, int blue, int alpha);
    static void _SetThumbCornerSize (JNIEnv* env, jobject object, double size);

    /** "OnChange" "(I)V" of the Java object; while null nothing is sent. */
    jmethodID javaOnChangeMethod = nullptr;
    KorvaleScrollbarLookAndFeel scrollbarLookAndFeel;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleScrollbar)
    JUCE_DECLARE_NON_COPYABLE (KorvaleScrollbar)
};
