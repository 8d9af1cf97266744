#pragma once

#include "KorvaleComponent.h"
#include "assets/ColorComponent.h"

/**
    A scrolling, zoomable window of the Java module API onto a larger panel area: a framework
    viewport whose viewed component is a plain colour panel. Java components added to it become
    children of that panel, scroll with it and are scaled by its zoom; they stay registered with
    their module. Message thread only, except the static natives: setters follow the components'
    thread rule, queries and the add and remove natives hold the message-manager lock.
*/
class KorvaleViewport : public juce::Viewport, public KorvaleComponent
{
public:
    explicit KorvaleViewport (KorvaleObjects* objects);
    ~KorvaleViewport() override;

    void Destroy() override;

    /** Applies both zoom factors as the content's scale. */
    void ApplyZoom();

    /** A factor that is not a finite number above 0 would make the content's transform
        singular: such a factor is refused. */
    static bool IsUsableZoom (float factor);

    // The natives of korvale/core/KorvaleViewport.
    static jboolean AddKorvaleComponent (JNIEnv* env, jobject object, jobject component, int x, int y);
    static void RemoveKorvaleComponent (JNIEnv* env, jobject object, jobject component);
    static int NumKorvaleComponents (JNIEnv* env, jobject object);
    static jobject GetKorvaleComponent (JNIEnv* env, jobject object, int index);
    static void SetViewedSize (JNIEnv* env, jobject object, int width, int height);
    static int GetViewedWidth (JNIEnv* env, jobject object);
    static int GetViewedHeight (JNIEnv* env, jobject object);
    static void SetViewedPosition (JNIEnv* env, jobject object, int x, int y);
    static int GetViewedPositionX (JNIEnv* env, jobject object);
    static int GetViewedPositionY (JNIEnv* env, jobject object);
    static void SetShowScrollbarsIfNeeded (JNIEnv* env, jobject object, bool vertical, bool horizontal);
    static void SetScrollThickness (JNIEnv* env, jobject object, int thickness);
    static int GetScrollThickness (JNIEnv* env, jobject object);
    static jboolean CanScrollVertically (JNIEnv* env, jobject object);
    static jboolean CanScrollHorizontally (JNIEnv* env, jobject object);
    static void SetScrollSingleStep (JNIEnv* env, jobject object, int xStep, int yStep);
    static void SetZoom (JNIEnv* env, jobject object, float factor);
    static void SetVerticalZoom (JNIEnv* env, jobject object, float factor);
    static void SetHorizontalZoom (JNIEnv* env, jobject object, float factor);
    static float GetVerticalZoom (JNIEnv* env, jobject object);
    static float GetHorizontalZoom (JNIEnv* env, jobject object);
    static void SetBackgroundColor (JNIEnv* env, jobject object, juce::Colour colour);
    static void SetScrollBackColor (JNIEnv* env, jobject object, juce::Colour colour);
    static void SetScrollTrackColor (JNIEnv* env, jobject object, juce::Colour colour);
    static void SetScrollThumbColor (JNIEnv* env, jobject object, juce::Colour colour);

    std::unique_ptr<ColorComponent> content;
    float horizontalZoom = 1.0f;
    float verticalZoom = 1.0f;

private:
    /** Sets one colour id on both scroll bars. */
    static void SetScrollBarColour (JNIEnv* env, jobject object, int colourId, juce::Colour colour);

    JUCE_DECLARE_NON_COPYABLE (KorvaleViewport)
};
