#include "KorvaleCanvas.h"
#include "JavaMessageLock.h"
#include "java/JavaEngine.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
JNIEnv* CanvasEnv()
{
    auto* engine = JavaEngine::mEngine.load();
    return engine != nullptr ? engine->GetJNIEnv() : nullptr;
}
} // namespace

/** One request for the pixels of an area: the Java call's inputs, held as global references. */
struct KorvaleCanvas::Fetch
{
    ~Fetch()
    {
        if (auto* env = CanvasEnv())
        {
            if (javaObject != nullptr)
                env->DeleteGlobalRef (javaObject);

            if (buffer != nullptr)
                env->DeleteGlobalRef (buffer);
        }
    }

    jobject javaObject = nullptr;
    jintArray buffer = nullptr;
    jmethodID method = nullptr;
    juce::Rectangle<int> area;
    juce::WeakReference<KorvaleComponent> canvas;
    std::atomic<bool> done{ false };
    std::atomic<bool> abandoned{ false };
    juce::WaitableEvent finished{ true };
};

/**
    The canvas's fetching thread: calls "GetPixelDataRect" for one request at a time. It is
    detached and ends by itself once the canvas is gone and its current Java call returned, so
    that deleting a canvas never waits for Java code.
*/
class KorvaleCanvas::Fetcher
{
public:
    Fetcher()
    {
        std::thread ([shared = shared] { Run (*shared); }).detach();
    }

    ~Fetcher()
    {
        const std::lock_guard<std::mutex> hold (shared->lock);
        shared->exit = true;
        shared->wake.notify_all();
    }

    void Submit (std::shared_ptr<Fetch> fetch)
    {
        const std::lock_guard<std::mutex> hold (shared->lock);
        shared->next = std::move (fetch);
        shared->wake.notify_all();
    }

private:
    struct Shared
    {
        std::mutex lock;
        std::condition_variable wake;
        std::shared_ptr<Fetch> next;
        bool exit = false;
    };

    // Runs on the fetching thread.
    static void Run (Shared& state)
    {
        for (;;)
        {
            std::shared_ptr<Fetch> fetch;

            {
                std::unique_lock<std::mutex> hold (state.lock);
                state.wake.wait (hold, [&state] { return state.exit || state.next != nullptr; });

                if (state.exit)
                    return;

                fetch = std::move (state.next);
            }

            if (auto* engine = JavaEngine::mEngine.load())
                engine->CallVoidMethod (fetch->javaObject, fetch->method, fetch->buffer, (jint) fetch->area.getX(),
                                        (jint) fetch->area.getY(), (jint) fetch->area.getRight(),
                                        (jint) fetch->area.getBottom());

            fetch->done = true;
            fetch->finished.signal();

            // A paint that stopped waiting asks for the area again once the Java call is over.
            if (fetch->abandoned)
                juce::MessageManager::callAsync (
                    [fetch]
                    {
                        if (auto* c = fetch->canvas.get())
                            if (auto* canvas = dynamic_cast<KorvaleCanvas*> (c->component))
                                if (canvas->outstanding == fetch)
                                {
                                    canvas->outstanding = nullptr;
                                    canvas->repaint (fetch->area.getUnion (canvas->areaToFetchAgain));
                                    canvas->areaToFetchAgain = {};
                                }
                    });
        }
    }

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
};

//==============================================================================
KorvaleCanvas::KorvaleCanvas (KorvaleObjects* objects, int width, int height)
    : juce::ImageComponent (juce::String()), KorvaleComponent (objects, this), fetcher (std::make_unique<Fetcher>())
{
    RebuildImage (width, height);
    bWantsMouseNotifications = true;
}

KorvaleCanvas::~KorvaleCanvas()
{
    fetcher.reset();
    outstanding.reset();
    ReleasePixelBuffer();
}

void KorvaleCanvas::Destroy()
{
    skin.UnloadSkin();
    delete this;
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
    setImage (backingImage);
    imageWidth = juce::jmax (0, width);
    imageHeight = juce::jmax (0, height);

    // Four ints a pixel; a size whose array Java cannot index gets none.
    auto length = (juce::int64) imageWidth * imageHeight * 4;

    if (length <= 0 || length > std::numeric_limits<jsize>::max())
        return;

    if (auto* env = CanvasEnv())
    {
        if (auto array = env->NewIntArray ((jsize) length))
        {
            pixelBuffer = (jintArray) env->NewGlobalRef (array);
            env->DeleteLocalRef (array);
        }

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
    setBounds ((int) ((float) x * factor), (int) ((float) y * factor), getWidth(), getHeight());
}

void KorvaleCanvas::KMSet_Size (int width, int height)
{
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

    if (right < left || bottom < top)
        return {};

    return { left, top, right - left, bottom - top };
}

juce::uint32 KorvaleCanvas::PremultipliedPixel (int red, int green, int blue, int alpha)
{
    auto scale = [alpha] (int channel) { return (juce::uint32) ((channel * alpha + 127) >> 8); };
    return ((juce::uint32) alpha << 24) | (scale (red) << 16) | (scale (green) << 8) | scale (blue);
}

void KorvaleCanvas::ConvertPixels (const jint* source, juce::Image& image, juce::Rectangle<int> area)
{
    if (area.isEmpty() || ! image.isValid())
        return;

    const juce::Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::writeOnly);

    for (int i = 0; i < area.getHeight(); ++i)
    {
        auto* row = data.getLinePointer (i);

        for (int j = 0; j < area.getWidth(); ++j)
        {
            auto* pixel = source + ((juce::int64) i * area.getWidth() + j) * 4;
            auto value = PremultipliedPixel (pixel[0] & 0xff, pixel[1] & 0xff, pixel[2] & 0xff, pixel[3] & 0xff);
            reinterpret_cast<juce::PixelARGB*> (row + j * data.pixelStride)
                ->set (juce::PixelARGB ((juce::uint8) (value >> 24), (juce::uint8) (value >> 16),
                                        (juce::uint8) (value >> 8), (juce::uint8) value));
        }
    }
}

void KorvaleCanvas::TakeFetchedPixels (Fetch& fetch)
{
    auto* env = CanvasEnv();

    if (env == nullptr || pixelBuffer == nullptr || ! env->IsSameObject (fetch.buffer, pixelBuffer))
        return;

    if (auto* elements = env->GetIntArrayElements (pixelBuffer, nullptr))
    {
        ConvertPixels (elements, backingImage, fetch.area);
        env->ReleaseIntArrayElements (pixelBuffer, elements, JNI_ABORT);
    }
}

void KorvaleCanvas::paint (juce::Graphics& g)
{
    auto area = DirtyArea (g.getClipBounds());
    auto* env = CanvasEnv();

    if (getPixelDataRectMethod != nullptr && pixelBuffer != nullptr && javaObject != nullptr && env != nullptr)
    {
        if (outstanding != nullptr)
        {
            areaToFetchAgain = areaToFetchAgain.isEmpty() ? area : areaToFetchAgain.getUnion (area);
        }
        else
        {
            auto fetch = std::make_shared<Fetch>();
            fetch->javaObject = env->NewGlobalRef (javaObject);
            fetch->buffer = (jintArray) env->NewGlobalRef (pixelBuffer);
            fetch->method = getPixelDataRectMethod;
            fetch->area = area;
            fetch->canvas = this;
            fetcher->Submit (fetch);

            // A Java thread waiting for the message thread may hold what the Java call needs.
            while (! fetch->finished.wait (2))
                if (JavaMessageLock::WaitersExist())
                    break;

            if (! fetch->done)
            {
                fetch->abandoned = true;

                if (! fetch->done)
                    outstanding = fetch;
            }

            if (fetch->done && outstanding != fetch)
                TakeFetchedPixels (*fetch);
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

    if (auto* c = found.get(); c != nullptr && c->component != nullptr)
        c->thread_safe_repaint ({ x, y, width, height }, false);
}

void KorvaleCanvas::SetHighDensity (JNIEnv* env, jobject object, bool highDensity)
{
    PostControlChange<KorvaleCanvas> (env, object,
                                      [highDensity] (KorvaleCanvas& c) { c.SetIsHighDensity (highDensity, false); });
}
