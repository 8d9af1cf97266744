#pragma once

#include "KorvaleComponent.h"
#include "core/ColorComponent.h"

#include <mutex>
#include <vector>

/**
    A scrolling, zoomable window of the Java module API onto a larger panel area: a framework
    viewport whose viewed component is a plain colour panel. Java components added to it become
    children of that panel, scroll with it and are scaled by its zoom; they stay registered with
    their module. Message thread only, except the static natives: setters follow the components'
    thread rule, the add and remove natives hold the message-manager lock, and queries read the
    values the viewport keeps for Java without any lock (the message thread may be in Java code).
*/
class KorvaleViewport : public juce::Viewport, public KorvaleComponent
{
public:
    explicit KorvaleViewport (KorvaleObjects* objects);
    ~KorvaleViewport() override;

    void Destroy() override { UnloadSkinAndDelete(); }

    /** Applies both zoom factors as the content's scale. */
    void ApplyZoom();

    /** What Java's queries answer: copied from the viewport and its content on the message
        thread whenever they change, read by Java threads. */
    struct TJavaView : JavaValues
    {
        std::atomic<int> viewedWidth{ 0 }, viewedHeight{ 0 };
        std::atomic<int> positionX{ 0 }, positionY{ 0 };
        std::atomic<int> scrollThickness{ 0 };
        std::atomic<bool> canScrollVertically{ false }, canScrollHorizontally{ false };
        std::atomic<float> horizontalZoom{ 1.0f }, verticalZoom{ 1.0f };

        /** The content's children in their order; guarded by childLock. */
        std::vector<JavaHandle> children;
        std::mutex childLock;
    };

    /** Copies the current state into the values Java reads. Message thread. */
    void UpdateJavaView();

    /** A factor that is not a finite number above 0 would make the content's transform
        singular: such a factor is refused. */
    static bool IsUsableZoom (float factor);

    // The natives of korvale/core/KorvaleViewport.
    /** False for a component without a native counterpart, or while the host shuts down. */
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
    /** Factors that are not finite numbers above 0 are refused. */
    static void SetZoom (JNIEnv* env, jobject object, float factor);
    static void SetVerticalZoom (JNIEnv* env, jobject object, float factor);
    static void SetHorizontalZoom (JNIEnv* env, jobject object, float factor);
    static float GetVerticalZoom (JNIEnv* env, jobject object);
    static float GetHorizontalZoom (JNIEnv* env, jobject object);
    static void SetBackgroundColor (JNIEnv* env, jobject object, juce::Colour colour);
    static void SetScrollBackColor (JNIEnv* env, jobject object, juce::Colour colour);
    static void SetScrollTrackColor (JNIEnv* env, jobject object, juce::Colour colour);

    std::unique_ptr<ColorComponent> content;
    float horizontalZoom = 1.0f;
    float verticalZoom = 1.0f;

private:
    /** Sets one colour id on both scroll bars. */
    static void SetScrollBarColour (JNIEnv* env, jobject object, int colourId, juce::Colour colour);

    /** Keeps the values for Java current when the viewport or its content moves, resizes or
        gains or loses children. */
    struct TJavaViewUpdater : juce::ComponentListener
    {
        explicit TJavaViewUpdater (KorvaleViewport& v) : viewport (v) {}
        void componentMovedOrResized (juce::Component&, bool, bool) override { viewport.UpdateJavaView(); }
        void componentChildrenChanged (juce::Component&) override { viewport.UpdateJavaView(); }
        KorvaleViewport& viewport;
    };

    std::shared_ptr<TJavaView> javaView = std::make_shared<TJavaView>();
    TJavaViewUpdater javaViewUpdater{ *this };

    JUCE_DECLARE_NON_COPYABLE (KorvaleViewport)
};
