// The natives of korvale/core/KorvaleSound: operations of KorvaleCommon that find the sound behind
// the Java object and work on it at once, on the calling Java thread.
#include "KorvaleSound.h"
#include "KorvaleSoundView.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "java/JavaMembers.h"
#include "java/KorvaleCommon.h"
#include "java/NativeSupport.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"

namespace
{
/** The sound behind a Java object, held weakly for the length of a native call. */
juce::WeakReference<KorvaleSound> FindSound (JNIEnv* env, jobject object)
{
    auto found = KorvaleComponent::GetComponent (env, object);
    return dynamic_cast<KorvaleSound*> (found.get());
}

/** Binds a new sound or view to its Java object and looks up the object's playback callbacks. */
void BindSound (JNIEnv* env, jobject object, KorvaleSound& sound)
{
    NativeSupport::BindToJavaObject (env, object, sound);

    auto objectClass = env->GetObjectClass (object);
    sound.playbackCallback = env->GetMethodID (objectClass, "OnSoundPlayback", "()V");
    env->ExceptionClear();
    sound.stopCallback = env->GetMethodID (objectClass, "OnSoundStop", "()V");
    env->ExceptionClear();
    env->DeleteLocalRef (objectClass);
}

/** A Java float array's elements, released without copying back unless asked to. */
struct FloatElements
{
    FloatElements (JNIEnv* e, jfloatArray a) : env (e), array (a)
    {
        if (array != nullptr)
        {
            length = env->GetArrayLength (array);
            elements = env->GetFloatArrayElements (array, nullptr);
        }
    }

    ~FloatElements()
    {
        if (elements != nullptr)
            env->ReleaseFloatArrayElements (array, elements, copyBack ? 0 : JNI_ABORT);
    }

    JNIEnv* env;
    jfloatArray array;
    jfloat* elements = nullptr;
    int length = 0;
    bool copyBack = false;
};
} // namespace

// KorvaleSound: a sound found through its Java object; every operation but the create one
// gives its empty result when the object has no sound. They run at once on the calling thread.

/** Builds the sound of the object's module (0 when the module is not found) and binds it. */
jlong KorvaleCommon::KorvaleSound_CreateSoundObject (JNIEnv* env, jobject object, jlong moduleID)
{
    auto [objects, module] = NativeSupport::FindCreationSite (env, object, moduleID);

    if (module == nullptr)
        return 0;

    // A service object: registered with its module, never shown.
    auto* sound = new KorvaleSound (objects);
    module->AddKorvaleComponent (sound);

    BindSound (env, object, *sound);
    return (jlong) sound->serialID;
}

jint KorvaleCommon::KorvaleSound_ReadSamples (JNIEnv* env, jobject object, jint count, jfloatArray left,
                                              jfloatArray right)
{
    auto sound = FindSound (env, object);

    if (sound == nullptr || left == nullptr)
        return 0;

    FloatElements leftElements (env, left), rightElements (env, right);

    if (leftElements.elements == nullptr)
        return 0;

    // Never past the end of an array that is shorter than the count asked for.
    int limit = juce::jmin ((int) count, leftElements.length);

    if (rightElements.elements != nullptr)
        limit = juce::jmin (limit, rightElements.length);

    const int read = sound->ReadSamples (limit, leftElements.elements, rightElements.elements);
    leftElements.copyBack = rightElements.copyBack = true;
    return read;
}

jboolean KorvaleCommon::KorvaleSound_LoadAudioData (JNIEnv* env, jobject object, jfloatArray left, jfloatArray right,
                                                    jint count, jint rate)
{
    auto sound = FindSound (env, object);

    if (sound == nullptr || left == nullptr || count < 0)
        return JNI_FALSE;

    FloatElements leftElements (env, left), rightElements (env, right);

    if (leftElements.elements == nullptr)
        return JNI_FALSE;

    const auto* rightSamples = rightElements.elements != nullptr ? rightElements.elements : leftElements.elements;
    const int frames = juce::jmin ((int) count, leftElements.length,
                                   rightElements.elements != nullptr ? rightElements.length : leftElements.length);

    juce::AudioBuffer<float> samples (2, frames);
    samples.copyFrom (0, 0, leftElements.elements, frames);
    samples.copyFrom (1, 0, rightSamples, frames);
    return sound->LoadAudioData (juce::AudioSourceChannelInfo (&samples, 0, frames), rate, 48000) ? JNI_TRUE
                                                                                                  : JNI_FALSE;
}

jboolean KorvaleCommon::KorvaleSound_LoadFromMemory (JNIEnv* env, jobject object, jbyteArray bytes)
{
    auto sound = FindSound (env, object);

    if (sound == nullptr || bytes == nullptr)
        return JNI_FALSE;

    const auto length = env->GetArrayLength (bytes);

    if (length <= 0)
        return JNI_FALSE;

    juce::MemoryBlock copy ((size_t) length);
    env->GetByteArrayRegion (bytes, 0, length, (jbyte*) copy.getData());

    if (env->ExceptionCheck())
    {
        env->ExceptionClear();
        return JNI_FALSE;
    }

    return sound->LoadFromMemory (copy.getData(), copy.getSize()) ? JNI_TRUE : JNI_FALSE;
}

jboolean KorvaleCommon::KorvaleSound_LoadFromFile (JNIEnv* env, jobject object, jstring path)
{
    auto sound = FindSound (env, object);

    if (sound == nullptr)
        return JNI_FALSE;

    auto text = JavaEngine::GetJavaString (env, path);

    if (! juce::File::isAbsolutePath (text))
    {
        sound->CleanUp();
        return JNI_FALSE;
    }

    return sound->LoadFromFile (juce::File (text)) ? JNI_TRUE : JNI_FALSE;
}

jboolean KorvaleCommon::KorvaleSound_LoadFromResource (JNIEnv* env, jobject object, jstring name)
{
    auto sound = FindSound (env, object);

    if (sound == nullptr)
        return JNI_FALSE;

    auto* module = sound->module.get();

    if (module == nullptr)
    {
        sound->CleanUp();
        return JNI_FALSE;
    }

    return sound->LoadFromResource (module->GetRezID (JavaEngine::GetJavaString (env, name), "audio")) ? JNI_TRUE
                                                                                                       : JNI_FALSE;
}

jstring KorvaleCommon::KorvaleSound_GetMetaDataValue (JNIEnv* env, jobject object, jstring key)
{
    auto sound = FindSound (env, object);

    if (sound == nullptr)
        return nullptr;

    auto value = sound->GetMetaDataValue (JavaEngine::GetJavaString (env, key));
    return value.isEmpty() ? nullptr : env->NewStringUTF (value.toRawUTF8());
}

//==============================================================================
// The natives of korvale/core/KorvaleSoundView: the create native and the colours; every sound
// native above works on a view too.

// KorvaleSoundView: a sound that shows its waveform; every sound operation works on it too.
// The colour operations take the message thread's lock and change nothing while the host shuts down.

/** Builds the view as a child of the object's module (0 when the module is not found) and binds it. */
jlong KorvaleCommon::KorvaleSoundView_CreateSoundViewObject (JNIEnv* env, jobject object, jlong moduleID,
                                                             jboolean interactive, jint resolution)
{
    auto [objects, module] = NativeSupport::FindCreationSite (env, object, moduleID);

    if (module == nullptr)
        return 0;

    const juce::MessageManagerLock messageLock;
    auto* view = new KorvaleSoundView (objects, interactive != JNI_FALSE, resolution);
    view->setVisible (true);
    module->addChildComponent (view);
    module->AddKorvaleComponent (view);

    BindSound (env, object, *view);
    return (jlong) view->serialID;
}

namespace
{
/** Sets colours of the view behind the object under the message thread's lock, then repaints it. */
void SetSoundViewColours (JNIEnv* env, jobject object, std::function<void (KorvaleSoundView&)> set)
{
    ServiceComponentRef<KorvaleSoundView> view (env, object);

    if (! view || KorvaleComponent::IsShuttingDown (view->korvaleObjects))
        return;

    const juce::MessageManagerLock messageLock;

    if (auto* target = view.get())
    {
        set (*target);
        target->repaint();
    }
}
} // namespace

void KorvaleCommon::KorvaleSoundView_SetSVColors (JNIEnv* env, jobject object, jint playedRed, jint playedGreen,
                                                  jint playedBlue, jint unplayedRed, jint unplayedGreen,
                                                  jint unplayedBlue, jint backRed, jint backGreen, jint backBlue,
                                                  jint indicatorRed, jint indicatorGreen, jint indicatorBlue)
{
    SetSoundViewColours (env, object,
                         [=] (KorvaleSoundView& view)
                         {
                             view.playedColour =
                                 KorvaleComponent::ColourFromJava (playedRed, playedGreen, playedBlue, 255);
                             view.unplayedColour =
                                 KorvaleComponent::ColourFromJava (unplayedRed, unplayedGreen, unplayedBlue, 255);
                             view.backColour = KorvaleComponent::ColourFromJava (backRed, backGreen, backBlue, 255);
                             view.playIndicatorColour =
                                 KorvaleComponent::ColourFromJava (indicatorRed, indicatorGreen, indicatorBlue, 255);
                         });
}

void KorvaleCommon::KorvaleSoundView_SetPlayedColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                     jint alpha)
{
    SetSoundViewColours (env, object,
                         [=] (KorvaleSoundView& view)
                         { view.playedColour = KorvaleComponent::ColourFromJava (red, green, blue, alpha); });
}

void KorvaleCommon::KorvaleSoundView_SetUnplayedColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                       jint alpha)
{
    SetSoundViewColours (env, object,
                         [=] (KorvaleSoundView& view)
                         { view.unplayedColour = KorvaleComponent::ColourFromJava (red, green, blue, alpha); });
}

void KorvaleCommon::KorvaleSoundView_SetBackColor (JNIEnv* env, jobject object, jint red, jint green, jint blue,
                                                   jint alpha)
{
    SetSoundViewColours (env, object,
                         [=] (KorvaleSoundView& view)
                         { view.backColour = KorvaleComponent::ColourFromJava (red, green, blue, alpha); });
}

void KorvaleCommon::KorvaleSoundView_SetPlayIndicatorColor (JNIEnv* env, jobject object, jint red, jint green,
                                                            jint blue, jint alpha)
{
    SetSoundViewColours (env, object,
                         [=] (KorvaleSoundView& view)
                         { view.playIndicatorColour = KorvaleComponent::ColourFromJava (red, green, blue, alpha); });
}
