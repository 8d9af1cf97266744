#pragma once

#include "KorvaleComponent.h"

/**
    A drawing surface of the Java module API: the Java object computes the pixels and the canvas
    shows them. Each paint asks the Java object's "GetPixelDataRect" for the pixels of the area
    being painted, through a Java int array of four ints (red, green, blue, alpha) per pixel,
    converts them premultiplied into a backing image and draws it. In high-density mode the image
    and the component are twice as large and shown at half scale.

    The Java call runs on the message thread, within the paint. While a Java thread waits for the
    message-manager lock, which it may do holding a monitor the Java call needs, the fetch is put
    off until no thread waits any more. Message thread only, except the static natives.
*/
class KorvaleCanvas : public juce::ImageComponent, public KorvaleComponent
{
public:
    /** Builds the backing image and the Java array (on the calling thread) at that size. */
    KorvaleCanvas (KorvaleObjects* objects, int width, int height);
    ~KorvaleCanvas() override;

    void Destroy() override { UnloadSkinAndDelete(); }
    void KMSet_Position (int x, int y) override;
    void KMSet_Size (int width, int height) override;

    /** Rebuilds the image and the Java array when the mode changes (or `force`), and sets the scale. */
    void SetIsHighDensity (bool highDensity, bool force);

    void paint (juce::Graphics& g) override;

    /** The area of a paint whose clip is `clip`: the clip within the component; empty when they
        do not meet. */
    juce::Rectangle<int> DirtyArea (juce::Rectangle<int> clip) const;

    /** One Java pixel premultiplied as the backing image holds it (alpha in the top byte). */
    static juce::uint32 PremultipliedPixel (int red, int green, int blue, int alpha);

    /** Writes w x h Java pixels (four ints each, rows back to back) into the image area. */
    static void ConvertPixels (const jint* source, juce::Image& image, juce::Rectangle<int> area);

    void mouseMove (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent& e) override { ProcessMouseExitForNotifications (e); }
    void mouseDown (const juce::MouseEvent& e) override { ProcessMouseDownForNotifications (e); }
    void mouseUp (const juce::MouseEvent& e) override { ProcessMouseUpForNotifications (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ProcessMouseDoubleClickForNotifications (e); }

    /** The designer has no cabinet view to scroll, so wheel events over a canvas are dropped. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    // The natives of korvale/core/KorvaleCanvas.
    static void Invalidate (JNIEnv* env, jobject object);
    /** A width and height of 0 mean the whole canvas. */
    static void InvalidateRect (JNIEnv* env, jobject object, int x, int y, int width, int height);
    static void SetHighDensity (JNIEnv* env, jobject object, bool highDensity);

    juce::Image backingImage;
    jmethodID getPixelDataRectMethod = nullptr;
    int imageWidth = 0;
    int imageHeight = 0;
    bool isHighDensity = false;

    /** Global reference to the Java int array; null without a virtual machine. */
    jintArray pixelBuffer = nullptr;

    /** Elements of the Java array: four per pixel of the backing image. */
    juce::int64 GetPixelBufferLength() const;

private:
    void RebuildImage (int width, int height);
    void ReleasePixelBuffer();

    /** Asks Java for the pixels of the area and converts them into the backing image. */
    void FetchPixels (juce::Rectangle<int> area);

    class Retry;
    std::unique_ptr<Retry> retry;

    /** Painted while a Java thread waited: fetched once none waits. */
    juce::Rectangle<int> areaToFetchAgain;

    JUCE_DECLARE_NON_COPYABLE (KorvaleCanvas)
};
