/*
 * Keeps a Java int array and a native image matched in size, and on each paint carries the needed
 * part from one to the other. The paint clips its area, has the Java object fill the array,
 * converts that block into the backing image and draws the image. Resizing rebuilds both buffers
 * together, because the conversion relies on the match. When a Java thread is waiting for the
 * message thread, the paint draws the pixels it already has, remembers the area and leaves a timer
 * to repaint it. The invalidating entry points only request a repaint; the fetch happens later,
 * inside the paint.
 */
#include "KorvaleCanvas.h"
#include "JavaMessageLock.h"
#include "java/JavaEngine.h"

namespace
{
JNIEnv* CanvasEnv()
{
    auto* engine = JavaEngine::mEngine.load();
    return engine != nullptr ? engine->GetJNIEnv() : nullptr;
}
} // namespace

/** Asks for the areas whose fetch was put off once no Java thread waits for the message
    thread any more. Message thread. */
class KorvaleCanvas::Retry : public juce::Timer
{
public:
    explicit Retry (KorvaleCanvas& c) : canvas (c) {}

    void timerCallback() override
    {
        // The timer keeps running while a thread waits, so this test is repeated every 10 ms until
        // it passes.
        if (JavaMessageLock::WaitersExist())
            return;

        stopTimer();
        // A repaint only marks the area, and paint() fetches it later, so the area can be cleared
        // at once. Should a thread be waiting again by then, paint() gathers it anew.
        canvas.repaint (canvas.areaToFetchAgain);
        canvas.areaToFetchAgain = {};
    }

private:
    KorvaleCanvas& canvas;
};

//==============================================================================
KorvaleCanvas::KorvaleCanvas (KorvaleObjects* objects, int width, int height)
    : juce::ImageComponent (juce::String()), KorvaleComponent (objects, this), retry (std::make_unique<Retry> (*this))
{
    RebuildImage (width, height);
    bWantsMouseNotifications = true;
}

KorvaleCanvas::~KorvaleCanvas()
{
    // The timer holds a plain reference to the canvas, so it has to end before the members it
    // would touch.
    retry.reset();
    ReleasePixelBuffer();
}

juce::int64 KorvaleCanvas::GetPixelBufferLength() const
{
    auto* env = CanvasEnv();
    return env != nullptr && pixelBuffer != nullptr ? (juce::int64) env->GetArrayLength (pixelBuffer) : 0;
}

void KorvaleCanvas::ReleasePixelBuffer()
{
    if (pixelBuffer != nullptr)
        if (auto* env = CanvasEnv())
            env->DeleteGlobalRef (pixelBuffer);

    pixelBuffer = nullptr;
}

void KorvaleCanvas::RebuildImage (int width, int height)
{
    ReleasePixelBuffer();

    backingImage = width > 0 && height > 0 ? juce::Image (juce::Image::ARGB, width, height, true) : juce::Image();
    // The component and backingImage share the same pixels, so whatever ConvertPixels writes is
    // seen by getImage() without setting the image again.
    setImage (backingImage);
    imageWidth = juce::jmax (0, width);
    imageHeight = juce::jmax (0, height);

    // Four ints a pixel; a size whose array Java cannot index gets none.
    auto length = (juce::int64) imageWidth * imageHeight * 4;

    // A 400 x 300 image needs 480000 ints. Without an array paint() skips the fetch and draws the
    // cleared image.
    if (length <= 0 || length > std::numeric_limits<jsize>::max())
        return;

    if (auto* env = CanvasEnv())
    {
        if (auto array = env->NewIntArray ((jsize) length))
        {
            // The array outlives this call, so it needs a global reference; the local one is
            // dropped at once rather than left to pile up on the thread.
            pixelBuffer = (jintArray) env->NewGlobalRef (array);
            env->DeleteLocalRef (array);
        }

        // A failed allocation leaves a Java exception pending, which would upset the next JNI
        // call.
        env->ExceptionClear();
    }
}

void KorvaleCanvas::SetIsHighDensity (bool highDensity, bool force)
{
    if (highDensity != isHighDensity || force)
    {
        auto factor = highDensity ? 2 : 1;
        RebuildImage (getWidth() * factor, getHeight() * factor);
    }

    isHighDensity = highDensity;
    setTransform (highDensity ? juce::AffineTransform::scale (0.5f) : juce::AffineTransform());
}

void KorvaleCanvas::KMSet_Position (int x, int y)
{
    auto factor = isHighDensity ? 2.0f : 1.0f;
    // The half scale also applies to the position, so x = 30 is stored as 60 and appears at 30.
    setBounds ((int) ((float) x * factor), (int) ((float) y * factor), getWidth(), getHeight());
}

void KorvaleCanvas::KMSet_Size (int width, int height)
{
    // The plain size goes first because SetIsHighDensity multiplies the current size: 100 x 50
    // gives a 200 x 100 image, and only then does the component grow to match. Doubling the bounds
    // first would build a 400 x 200 image.
    setBounds (getX(), getY(), width, height);
    SetIsHighDensity (isHighDensity, true);

    if (isHighDensity)
        setBounds (getX(), getY(), (int) (2.0f * (float) width), (int) (2.0f * (float) height));
}

juce::Rectangle<int> KorvaleCanvas::DirtyArea (juce::Rectangle<int> clip) const
{
    // The image may be smaller than the component when something else resized it.
    auto limit = getLocalBounds().getIntersection ({ 0, 0, imageWidth, imageHeight });
    auto left = juce::jmax (clip.getX(), 0);
    auto top = juce::jmax (clip.getY(), 0);
    auto right = juce::jmin (clip.getRight(), limit.getRight());
    auto bottom = juce::jmin (clip.getBottom(), limit.getBottom());

    // For a 40 x 100 canvas, a clip at (-5, 10) of 50 x 20 becomes (0, 10) of 40 x 20. Edges that
    // cross mean the clip lies outside.
    if (right < left || bottom < top)
        return {};

    return { left, top, right - left, bottom - top };
}

juce::uint32 KorvaleCanvas::PremultipliedPixel (int red, int green, int blue, int alpha)
{
    // The shift divides by 256, so 255 at alpha 128 gives 32767 >> 8 = 127. The result never
    // exceeds alpha, as a premultiplied pixel requires.
    auto scale = [alpha] (int channel) { return (juce::uint32) ((channel * alpha + 127) >> 8); };
    return ((juce::uint32) alpha << 24) | (scale (red) << 16) | (scale (green) << 8) | scale (blue);
}

void KorvaleCanvas::ConvertPixels (const jint* source, juce::Image& image, juce::Rectangle<int> area)
{
    if (area.isEmpty() || ! image.isValid())
        return;

    // The area must lie within the image; DirtyArea sees to that for paints.
    const juce::Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::writeOnly);

    for (int i = 0; i < area.getHeight(); ++i)
    {
        auto* row = data.getLinePointer (i);

        for (int j = 0; j < area.getWidth(); ++j)
        {
            // Rows are packed at the width of the area, not of the image: in an area 10 wide, row
            // 2, column 3 starts at element (2 * 10 + 3) * 4 = 92.
            auto* pixel = source + ((juce::int64) i * area.getWidth() + j) * 4;
            auto value = PremultipliedPixel (pixel[0] & 0xff, pixel[1] & 0xff, pixel[2] & 0xff, pixel[3] & 0xff);
            reinterpret_cast<juce::PixelARGB*> (row + j * data.pixelStride)
                ->set (juce::PixelARGB ((juce::uint8) (value >> 24), (juce::uint8) (value >> 16),
                                        (juce::uint8) (value >> 8), (juce::uint8) value));
        }
    }
}

void KorvaleCanvas::FetchPixels (juce::Rectangle<int> area)
{
    auto* env = CanvasEnv();

    if (env == nullptr)
        return;

    // Java receives the right and bottom edges, not a width and height, and both edges are
    // exclusive.
    JavaEngine::GetInstance()->CallVoidMethod (javaObject, getPixelDataRectMethod, pixelBuffer, (jint) area.getX(),
                                               (jint) area.getY(), (jint) area.getRight(), (jint) area.getBottom());

    if (auto* elements = env->GetIntArrayElements (pixelBuffer, nullptr))
    {
        ConvertPixels (elements, backingImage, area);
        // The elements were only read, so JNI_ABORT frees them without copying anything back to
        // Java.
        env->ReleaseIntArrayElements (pixelBuffer, elements, JNI_ABORT);
    }
    else
    {
        env->ExceptionClear();
    }
}

void KorvaleCanvas::paint (juce::Graphics& g)
{
    auto area = DirtyArea (g.getClipBounds());

    if (getPixelDataRectMethod != nullptr && pixelBuffer != nullptr && javaObject != nullptr)
    {
        // A Java thread that waits for the message thread may hold a monitor the Java code
        // needs: calling it now could wait for ever. The area is fetched once none waits.
        if (JavaMessageLock::WaitersExist())
        {
            // Several paints may be put off before the timer gets through, so their areas are
            // merged into one rectangle covering them all.
            areaToFetchAgain = areaToFetchAgain.isEmpty() ? area : areaToFetchAgain.getUnion (area);
            retry->startTimer (10);
        }
        else
        {
            FetchPixels (area);
        }
    }

    g.setOpacity (1.0f);
    g.drawImage (getImage(), getLocalBounds().toFloat(), getImagePlacement(), false);
}

//==============================================================================
void KorvaleCanvas::Invalidate (JNIEnv* env, jobject object)
{
    auto found = GetComponent (env, object);

    if (auto* c = found.get(); c != nullptr && c->component != nullptr)
        c->thread_safe_repaint ({}, false);
}

void KorvaleCanvas::InvalidateRect (JNIEnv* env, jobject object, int x, int y, int width, int height)
{
    auto found = GetComponent (env, object);

    // The rectangle is passed on unscaled, so in high-density mode it counts in the component's
    // doubled coordinates.
    if (auto* c = found.get(); c != nullptr && c->component != nullptr)
        c->thread_safe_repaint ({ x, y, width, height }, false);
}

void KorvaleCanvas::SetHighDensity (JNIEnv* env, jobject object, bool highDensity)
{
    PostControlChange<KorvaleCanvas> (env, object,
                                      [highDensity] (KorvaleCanvas& c) { c.SetIsHighDensity (highDensity, false); });
}
