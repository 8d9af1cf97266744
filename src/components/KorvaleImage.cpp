/*
 * Builds a list of frames from a skin, a module resource or raw bytes, and steps through it on a
 * timer. Changes to the list are followed by FramesChanged, which refreshes the count Java reads.
 * The timer moves currentFrame, and paint asks FrameToPaint which frame, if any, to draw. Both
 * numbers are atomics shared with the Java getters, which therefore need no turn on the message
 * thread. The natives at the end turn the Java objects they are given into plain values on the
 * calling thread, then post the change to the image.
 */
#include "KorvaleImage.h"
#include "GifDecoder.h"
#include "ResourceManager.h"
#include "SVNCache.h"
#include "UtilityFunctions.h"
#include "java/JavaEngine.h"
#include "modules/Module.h"
#include "prefs/LogLine.h"

KorvaleImage::KorvaleImage (KorvaleObjects* objects, bool animation)
    : KorvaleComponent (objects, this), isAnimation (animation)
{
    // The picture starts out transparent to the mouse, so clicks reach whatever lies beneath it.
    setInterceptsMouseClicks (false, false);
    // Hands over the shared counts that GetNumberOfFrames and GetCurrentFrame read from Java
    // threads.
    PublishJavaValues (javaFrames);
}

KorvaleImage::~KorvaleImage()
{
    // The frames were built with a pointer to this image, so they go first.
    frames.clear();
    stopTimer();
}

void KorvaleImage::OnLoadSkin (SkinObj& skinToUse)
{
    frames.clear();

    if (! isAnimation)
    {
        auto* frame = frames.add (new StateImage (this));
        frame->Load (skinToUse, "image");
    }
    else
    {
        // Sections are numbered from 0 without gaps: with frame0, frame1 and frame3 the loop stops
        // at the missing frame2 and two frames are loaded.
        for (int n = 0;; ++n)
        {
            auto section = "frame" + juce::String (n);

            if (skinToUse.GetSectionIndex (section) < 0)
                break;

            frames.add (new StateImage (this))->Load (skinToUse, section);
        }
    }

    FramesChanged();
}

// Lists the resources behind the frames, then those of the skin. Frames without an id, such as the
// later frames of a GIF or pictures from memory, add nothing, and a resource shared by several
// frames is listed once.
void KorvaleImage::GetResourcesUsed (juce::Array<KorvResource*>& list)
{
    for (auto* frame : frames)
    {
        auto& id = frame->mainDrawings[StateImage::stateNormal].resourceID;

        if (! id.isNull())
            if (auto* resource = ResourceManager::GetInstance()->FindResource (id, false))
                list.addIfNotAlreadyThere (resource);
    }

    skin.GetResourcesUsed (list);
}

// The return value tells whether the data is a GIF, `added` whether frames came of it. A damaged
// GIF gives true with `added` false, so the callers don't hand it on to the bitmap loader.
bool KorvaleImage::AddGifFrames (const void* data, size_t size, const juce::Uuid& id, bool& added)
{
    added = false;
    auto* bytes = static_cast<const char*> (data);

    if (size < 4 || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F')
        return false;

    juce::MemoryInputStream stream (data, size, true);
    GifDecoder decoder (stream);
    juce::Array<juce::Image> decoded;

    if (! decoder.Decode (decoded) || decoded.isEmpty())
    {
        if (decoder.GetError().isNotEmpty())
            WriteLogLine ("The GIF image " + (id.isNull() ? juce::String ("from memory") : id.toString()) +
                          " is refused: " + decoder.GetError());

        return true;
    }

    // Only the first frame carries the id, since one lookup counted one use of the resource; the
    // other frames get the null id.
    for (int i = 0; i < decoded.size(); ++i)
        frames.add (new StateImage (this))
            ->LoadImageToState (decoded.getReference (i), StateImage::stateNormal, i == 0 ? id : juce::Uuid::null());

    added = true;
    FramesChanged();
    return true;
}

// The old frames go even when the id is null or unknown, which leaves the image empty.
// currentFrame and a running timer are left as they are.
void KorvaleImage::SetImage (const juce::Uuid& id)
{
    frames.clear();
    FramesChanged();
    AddImage (id);
}

void KorvaleImage::AddImage (const juce::Uuid& id)
{
    if (id.isNull())
        return;

    auto* resources = ResourceManager::GetInstance();
    // Passing true counts a use of the resource, which has to end up with a frame or be given back
    // at the end of this method.
    auto* resource = resources->FindResource (id, true);

    if (resource == nullptr)
        return;

    auto& data = resource->data;
    auto added = false;

    // GIF is tried first because it can give many frames; other data becomes a single frame,
    // loaded as SVG or as a bitmap.
    if (! AddGifFrames (data.getData(), data.getSize(), id, added))
    {
        auto* frame = frames.add (new StateImage (this));
        auto& first = frame->mainDrawings[StateImage::stateNormal];
        frame->ClearState (first);

        if (IsSVG (data.getData(), (int) data.getSize()))
            added = frame->LoadSVGToState (StateImage::stateNormal, data.getData(), (int) data.getSize(), id);
        else
            added = frame->LoadImageToState (data.getData(), (int) data.getSize(), StateImage::stateNormal, true, id);

        FramesChanged();
    }

    // The use counted by the lookup is kept by the frame that carries the id; nothing else keeps it.
    if (! added)
        resources->UnloadResource (id);
}

// Bytes from memory belong to no resource, so the frames get the null id and there is no counted
// use to give back.
void KorvaleImage::AddImage (const juce::MemoryBlock& data)
{
    auto added = false;

    if (! AddGifFrames (data.getData(), data.getSize(), juce::Uuid::null(), added))
    {
        frames.add (new StateImage (this))
            ->LoadImageToState (data.getData(), (int) data.getSize(), StateImage::stateNormal, true,
                                juce::Uuid::null());
        FramesChanged();
    }

    repaint();
}

void KorvaleImage::Clear()
{
    frames.clear();
    FramesChanged();
}

// Sets mode, direction and first frame, then restarts the timer. The interval given here drives
// this run alone: animationInterval keeps its value, and a later Animate uses that one.
void KorvaleImage::StartAnimation (int mode, bool shouldLoop, int milliseconds, int startFrame)
{
    auto count = frames.size();
    // A start beyond the end becomes the last frame, and a negative one the natural start of the
    // mode. With 8 frames, 20 gives 7, while -1 gives 0 going forward and 7 going backward.
    auto frame = startFrame >= count ? count - 1 : startFrame;
    animateMode = mode;
    loop = shouldLoop;

    if (mode == backward || mode == backAndForth)
    {
        frameStep = -1;

        if (frame < 0)
            frame = count - 1;
    }
    else
    {
        frameStep = 1;

        if (frame < 0)
            frame = 0;
    }

    currentFrame = frame;
    stopTimer();
    startTimer (juce::jmax (1, milliseconds));
    thread_safe_repaint ({}, false);
}

// Resumes from the current frame in the current mode and direction, at the stored interval;
// StartAnimation is the one that resets them.
void KorvaleImage::Animate (bool shouldLoop)
{
    loop = shouldLoop;
    stopTimer();
    startTimer (juce::jmax (1, animationInterval));
    thread_safe_repaint ({}, false);
}

// With applyNow a running timer restarts at the new interval, but a stopped one is not started.
// Otherwise the step under way keeps its old length and timerCallback switches over: going from
// 100 ms to 20 ms, the current 100 ms run out first.
void KorvaleImage::SetAnimationSpeed (int milliseconds, bool applyNow)
{
    animationInterval = milliseconds;

    if (applyNow)
    {
        if (isTimerRunning())
        {
            stopTimer();
            startTimer (juce::jmax (1, milliseconds));
        }

        intervalPending = false;
    }
    else
    {
        intervalPending = true;
    }

    pendingInterval = milliseconds;
}

void KorvaleImage::SetCurrentFrame (int frame)
{
    auto count = frames.size();
    // With 5 frames, -3 becomes 0 and 9 becomes 4. Without frames a request of 0 or more gives -1,
    // which paints nothing.
    currentFrame = frame < 0 ? 0 : (frame < count ? frame : count - 1);
    repaint();
}

void KorvaleImage::timerCallback()
{
    // A postponed speed is taken over before the frame moves, so it governs the wait after this
    // step.
    if (intervalPending)
    {
        animationInterval = pendingInterval;

        if (isTimerRunning())
        {
            stopTimer();
            startTimer (juce::jmax (1, animationInterval));
        }

        intervalPending = false;
    }

    auto count = frames.size();
    auto frame = currentFrame.load();

    switch (animateMode)
    {
        case forward:
            // At the end a looping run wraps to 0; otherwise the last frame stays on show and the
            // timer stops.
            if (++frame >= count)
            {
                frame = count - 1;

                if (loop)
                    frame = 0;
                else
                    stopTimer();
            }
            break;

        case backward:
            if (frame > 0)
            {
                --frame;
            }
            else
            {
                frame = 0;

                if (loop)
                    frame = count - 1;
                else
                    stopTimer();
            }
            break;

        case forwardAndBack:
            // The turning frames are shown for two ticks: three frames run 0, 1, 2, 2, 1, 0, 0, 1
            // and so on when looping. Without loop the run ends at the second 0, after one trip
            // there and back.
            frame += frameStep;

            if (frame >= count)
            {
                frameStep = -frameStep;
                frame = count - 1;
            }
            else if (frame < 0)
            {
                if (loop)
                {
                    frameStep = -frameStep;
                }
                else
                {
                    stopTimer();
                }

                frame = 0;
            }
            break;

        case backAndForth:
            // The mirror image of forwardAndBack: the run starts downwards, turns at 0 whether
            // looping or not, and without loop stops on reaching the end again.
            frame += frameStep;

            if (frame >= count)
            {
                if (! loop)
                    stopTimer();

                frameStep = -frameStep;
                frame = count - 1;
            }
            else if (frame < 0)
            {
                frameStep = -frameStep;
                frame = 0;
            }
            break;

        // An ordinal outside the enumeration leaves the frame where it is.
        default:
            break;
    }

    currentFrame = frame;

    // A hidden image keeps stepping but asks for no repaint.
    if (isShowing())
        repaint();
}

// A still image shows its first frame even if a GIF gave it several. The range check covers a
// current frame left over from a longer list.
int KorvaleImage::FrameToPaint() const
{
    if (frames.isEmpty())
        return -1;

    if (! isAnimation)
        return 0;

    auto frame = currentFrame.load();
    return juce::isPositiveAndBelow (frame, frames.size()) ? frame : -1;
}

void KorvaleImage::paint (juce::Graphics& g)
{
    auto frame = FrameToPaint();

    if (frame >= 0)
        frames[frame]->Paint (g, StateImage::stateNormal);
}

//==============================================================================
namespace
{
// The module resource of type "image" with that name, as the image's module knows it.
juce::Uuid ImageResourceOf (KorvaleImage& image, const juce::String& name)
{
    auto* owner = image.module.get();
    // Without a module the null id comes back, for which AddImage adds nothing.
    return owner != nullptr ? owner->GetRezID (name, "image") : juce::Uuid::null();
}
} // namespace

void KorvaleImage::SetCurrentImage (JNIEnv* env, jobject object, jstring name)
{
    if (name == nullptr)
        return;

    // The string is read here because a JNI environment and its local references are valid only on
    // their own thread during the call; the posted change carries a copy.
    auto text = JavaEngine::GetJavaString (env, name);
    PostControlChange<KorvaleImage> (env, object, [text] (KorvaleImage& i) { i.SetImage (ImageResourceOf (i, text)); });
}

void KorvaleImage::AddNewImage (JNIEnv* env, jobject object, jstring name)
{
    if (name == nullptr)
        return;

    auto text = JavaEngine::GetJavaString (env, name);
    PostControlChange<KorvaleImage> (env, object, [text] (KorvaleImage& i) { i.AddImage (ImageResourceOf (i, text)); });
}

void KorvaleImage::StartAnimation (JNIEnv* env, jobject object, jobject mode, bool shouldLoop, int milliseconds,
                                   int startFrame)
{
    auto ordinal = JavaEngine::GetEnumOrdinal (env, mode);
    PostControlChange<KorvaleImage> (
        env, object, [=] (KorvaleImage& i) { i.StartAnimation (ordinal, shouldLoop, milliseconds, startFrame); });
}

void KorvaleImage::SetCurrentFrame (JNIEnv* env, jobject object, int frame)
{
    PostControlChange<KorvaleImage> (env, object, [frame] (KorvaleImage& i) { i.SetCurrentFrame (frame); });
}

void KorvaleImage::SetAnimationSpeed (JNIEnv* env, jobject object, int milliseconds, bool applyNow)
{
    PostControlChange<KorvaleImage> (env, object,
                                     [=] (KorvaleImage& i) { i.SetAnimationSpeed (milliseconds, applyNow); });
}

void KorvaleImage::_Animate (JNIEnv* env, jobject object, bool shouldLoop)
{
    PostControlChange<KorvaleImage> (env, object, [shouldLoop] (KorvaleImage& i) { i.Animate (shouldLoop); });
}

void KorvaleImage::_SetAnimateMode (JNIEnv* env, jobject object, jobject mode)
{
    auto ordinal = JavaEngine::GetEnumOrdinal (env, mode);
    // Changes the mode alone; frameStep, the current frame and the timer stay as they are.
    PostControlChange<KorvaleImage> (env, object, [ordinal] (KorvaleImage& i) { i.animateMode = ordinal; });
}

void KorvaleImage::_AddImageFromMemory (JNIEnv* env, jobject object, jbyteArray bytes)
{
    if (env == nullptr || bytes == nullptr)
        return;

    auto length = env->GetArrayLength (bytes);

    if (length <= 0)
        return;

    juce::MemoryBlock block ((size_t) length);
    // The bytes are copied out of the Java array at once, so the posted change does not depend on
    // the array.
    env->GetByteArrayRegion (bytes, 0, length, static_cast<jbyte*> (block.getData()));

    if (env->ExceptionCheck())
    {
        // A pending Java exception would be thrown in the caller on return; it is dropped and
        // nothing is added.
        env->ExceptionClear();
        return;
    }

    PostControlChange<KorvaleImage> (env, object, [block] (KorvaleImage& i) { i.AddImage (block); });
}

void KorvaleImage::_Clear (JNIEnv* env, jobject object)
{
    PostControlChange<KorvaleImage> (env, object, [] (KorvaleImage& i) { i.Clear(); });
}

int KorvaleImage::GetNumberOfFrames (JNIEnv* env, jobject object)
{
    // Reads the shared atomic instead of the image; 0 is the fallback.
    return ReadJavaValues<TJavaFrames, int> (env, object, 0, [] (TJavaFrames& f) { return f.numFrames.load(); });
}

int KorvaleImage::GetCurrentFrame (JNIEnv* env, jobject object)
{
    return ReadJavaValues<TJavaFrames, int> (env, object, 0, [] (TJavaFrames& f) { return f.currentFrame.load(); });
}
