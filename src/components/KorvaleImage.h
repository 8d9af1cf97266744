#pragma once

#include "KorvaleComponent.h"
#include "StateImage.h"

/**
    The picture of the Java module API: a still image, or a frame animation stepped by a timer
    in one of four modes. Frames come from the skin ("image", or "frame0", "frame1", ...) or from
    module resources and raw bytes that Java adds; an animated GIF gives one frame per GIF frame.
    Message thread only, except the static natives, which follow the components' thread rule.
*/
class KorvaleImage : public juce::Component,
                     public KorvaleComponent,
                     public juce::SettableTooltipClient,
                     public juce::Timer
{
public:
    /** The ordinals of KorvaleImage.AnimationMode. */
    enum AnimationMode
    {
        forward = 0,
        backward = 1,
        forwardAndBack = 2,
        backAndForth = 3
    };

    KorvaleImage (KorvaleObjects* objects, bool animation);
    ~KorvaleImage() override;

    juce::String WantsSkinType() override { return isAnimation ? "animation" : "image"; }
    void OnLoadSkin (SkinObj& skin) override;
    void Destroy() override { UnloadSkinAndDelete(); }
    void GetResourcesUsed (juce::Array<KorvResource*>& list) override;

    /** Replaces every frame by the frames of one image resource. */
    void SetImage (const juce::Uuid& id);

    /** Appends the frames of one image resource (GIF, SVG or bitmap); no repaint. */
    void AddImage (const juce::Uuid& id);

    /** Appends the frames decoded from GIF or bitmap bytes, then repaints. */
    void AddImage (const juce::MemoryBlock& data);

    void StartAnimation (int mode, bool shouldLoop, int milliseconds, int startFrame);
    void Animate (bool shouldLoop);
    void SetAnimationSpeed (int milliseconds, bool applyNow);
    void SetCurrentFrame (int frame);
    void Clear();

    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override { return GetTooltipText(); }

    /** The frame paint draws; -1 for none. */
    int FrameToPaint() const;

    void mouseMove (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseDrag (const juce::MouseEvent& e) override { ProcessMouseMoveForNotifications (e); }
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent& e) override { ProcessMouseExitForNotifications (e); }
    void mouseDown (const juce::MouseEvent& e) override { ProcessMouseDownForNotifications (e); }
    void mouseUp (const juce::MouseEvent& e) override { ProcessMouseUpForNotifications (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { ProcessMouseDoubleClickForNotifications (e); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    // The natives of korvale/core/KorvaleImage: the setters follow the components' thread rule,
    // the two getters read on the calling thread.
    static void SetCurrentImage (JNIEnv* env, jobject object, jstring name);
    static void AddNewImage (JNIEnv* env, jobject object, jstring name);
    static void StartAnimation (JNIEnv* env, jobject object, jobject mode, bool shouldLoop, int milliseconds,
                                int startFrame);
    static void SetCurrentFrame (JNIEnv* env, jobject object, int frame);
    static void SetAnimationSpeed (JNIEnv* env, jobject object, int milliseconds, bool applyNow);
    static void _Animate (JNIEnv* env, jobject object, bool shouldLoop);
    static void _SetAnimateMode (JNIEnv* env, jobject object, jobject mode);
    static void _AddImageFromMemory (JNIEnv* env, jobject object, jbyteArray bytes);
    static void _Clear (JNIEnv* env, jobject object);
    static int GetNumberOfFrames (JNIEnv* env, jobject object);
    static int GetCurrentFrame (JNIEnv* env, jobject object);

    juce::OwnedArray<StateImage> frames;
    const bool isAnimation;

    /** The frame counts, written on the message thread and read by the getters on Java threads;
        shared with those threads so that a getter never touches an image being destroyed. */
    struct TJavaFrames : JavaValues
    {
        std::atomic<int> currentFrame{ 0 };
        std::atomic<int> numFrames{ 0 };
    };

    std::shared_ptr<TJavaFrames> javaFrames = std::make_shared<TJavaFrames>();
    std::atomic<int>& currentFrame = javaFrames->currentFrame;
    std::atomic<int>& numFrames = javaFrames->numFrames;

    int frameStep = 1;
    int animateMode = forward;
    bool loop = false;
    bool intervalPending = false;
    int pendingInterval = 0;
    int animationInterval = 15;

private:
    /** Appends the frames of a GIF; false when the data is no GIF. */
    bool AddGifFrames (const void* data, size_t size, const juce::Uuid& id, bool& added);
    void FramesChanged() { numFrames = frames.size(); }

    JUCE_DECLARE_NON_COPYABLE (KorvaleImage)
};
