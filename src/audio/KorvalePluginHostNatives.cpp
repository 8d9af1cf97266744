// The natives of korvale/core/KorvalePluginHost: operations of KorvaleCommon that find the host
// behind the Java object and work on it at once, on the calling Java thread.
#include "KorvalePluginHost.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "java/JavaMembers.h"
#include "java/KorvaleCommon.h"
#include "java/NativeSupport.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"

namespace
{
/** A Java primitive array's elements for the length of a call; written back only when asked. */
template <typename Element, typename ArrayType> struct HostArrayElements
{
    HostArrayElements (JNIEnv* e, ArrayType a, int knownLength) : env (e), array (a), length (knownLength)
    {
        if (array != nullptr)
            elements = static_cast<Element*> (env->GetPrimitiveArrayCritical (array, nullptr));
    }

    ~HostArrayElements()
    {
        if (elements != nullptr)
            env->ReleasePrimitiveArrayCritical (array, elements, copyBack ? 0 : JNI_ABORT);
    }

    JNIEnv* env;
    ArrayType array;
    Element* elements = nullptr;
    int length = 0;
    bool copyBack = false;
};

} // namespace

// KorvalePluginHost: the plug-in host found through its Java object; every operation but the
// create one gives its empty result when the object has no host. Load and the editor
// operations run on the message thread, the processing, MIDI and block-size ones on the
// thread that processes the module's audio.

/** Builds the host of the object's module (0 when the module is not found) and binds it. */
jlong KorvaleCommon::KorvalePluginHost_CreatePluginObject (JNIEnv* env, jobject object, jlong moduleID)
{
    auto [objects, module] = NativeSupport::FindCreationSite (env, object, moduleID);

    if (module == nullptr)
        return 0;

    // The host is a desktop window: it is built while the message thread is held.
    const juce::MessageManagerLock messageLock;
    auto* host = new KorvalePluginHost (objects);
    host->repaint();
    module->AddKorvaleComponent (host);

    NativeSupport::BindToJavaObject (env, object, *host);
    return (jlong) host->serialID;
}

jboolean KorvaleCommon::KorvalePluginHost_ProcessSamples (JNIEnv* env, jobject object, jfloatArray channel0,
                                                          jfloatArray channel1, jfloatArray channel2,
                                                          jfloatArray channel3)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (! host || host->GetInstance() == nullptr)
        return JNI_FALSE;

    const int needed = host->GetBufferSize();
    jfloatArray arrays[4] = { channel0, channel1, channel2, channel3 };
    std::optional<HostArrayElements<jfloat, jfloatArray>> elements[4];
    float* channels[4] = {};

    // An empty array leaves its channel out; so does one too short for a block, rather than
    // reading or writing past its end.
    // Lengths first: no other JNI call may come between taking the arrays' elements.
    int lengths[4] = {};

    for (int k = 0; k < 4; ++k)
        lengths[k] = arrays[k] != nullptr ? env->GetArrayLength (arrays[k]) : 0;

    for (int k = 0; k < 4; ++k)
    {
        if (lengths[k] == 0 || lengths[k] < needed)
            continue;

        elements[k].emplace (env, arrays[k], lengths[k]);
        channels[k] = elements[k]->elements;
        elements[k]->copyBack = true;
    }

    host->ProcessSamples (channels);
    return JNI_FALSE;
}

void KorvaleCommon::KorvalePluginHost_SetMidiData (JNIEnv* env, jobject object, jintArray events)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (! host || events == nullptr)
        return;

    HostArrayElements<jint, jintArray> packed (env, events, env->GetArrayLength (events));
    host->SetMidiData (packed.elements, packed.length);
}

jintArray KorvaleCommon::KorvalePluginHost_GetMidiData (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (! host)
        return nullptr;

    const auto packed = host->GetMidiData();
    auto result = env->NewIntArray (packed.size());

    if (result != nullptr && ! packed.isEmpty())
        env->SetIntArrayRegion (result, 0, packed.size(), packed.begin());

    return result;
}

void KorvaleCommon::KorvalePluginHost_ShowEditor (JNIEnv* env, jobject object, jboolean show)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (! host)
        return;

    if (show != JNI_FALSE)
        host->ShowEditor();
    else
        host->HideEditor();
}

void KorvaleCommon::KorvalePluginHost_SetParameters (JNIEnv* env, jobject object, jintArray indices, jfloatArray values)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (! host || indices == nullptr || values == nullptr)
        return;

    juce::Array<int> indexCopy;
    juce::Array<float> valueCopy;
    indexCopy.resize (env->GetArrayLength (indices));
    valueCopy.resize (env->GetArrayLength (values));
    env->GetIntArrayRegion (indices, 0, indexCopy.size(), indexCopy.getRawDataPointer());
    env->GetFloatArrayRegion (values, 0, valueCopy.size(), valueCopy.getRawDataPointer());

    // One value per index; indices without a value are left alone.
    for (int i = 0; i < juce::jmin (indexCopy.size(), valueCopy.size()); ++i)
        host->SetParameterValue (indexCopy[i], valueCopy[i]);
}

jbyteArray KorvaleCommon::KorvalePluginHost_GetState (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (! host)
        return nullptr;

    const auto state = host->GetState();

    if (state.isEmpty())
        return nullptr;

    auto result = env->NewByteArray ((jsize) state.getSize());

    if (result != nullptr)
        env->SetByteArrayRegion (result, 0, (jsize) state.getSize(), static_cast<const jbyte*> (state.getData()));

    return result;
}

void KorvaleCommon::KorvalePluginHost_SetState (JNIEnv* env, jobject object, jbyteArray state)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (! host || state == nullptr)
        return;

    juce::MemoryBlock bytes ((size_t) env->GetArrayLength (state));

    if (bytes.isEmpty())
        return;

    env->GetByteArrayRegion (state, 0, (jsize) bytes.getSize(), static_cast<jbyte*> (bytes.getData()));
    host->SetState (bytes.getData(), (int) bytes.getSize());
}

void KorvaleCommon::KorvalePluginHost_SetEditorRect (JNIEnv* env, jobject object, jobject rect)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (! host || rect == nullptr)
        return;

    auto rectClass = env->GetObjectClass (rect);
    auto read = [&] (const char* name)
    {
        auto field = env->GetFieldID (rectClass, name, "I");

        if (field == nullptr)
        {
            env->ExceptionClear();
            return 0;
        }

        return (int) env->GetIntField (rect, field);
    };

    host->SetEditorRect ({ read ("x"), read ("y"), read ("width"), read ("height") });
    env->DeleteLocalRef (rectClass);
}

jobject KorvaleCommon::KorvalePluginHost_GetEditorRect (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (! host)
        return nullptr;

    auto rectClass = env->FindClass ("java/awt/Rectangle");

    if (rectClass == nullptr)
    {
        env->ExceptionClear();
        return nullptr;
    }

    auto constructor = env->GetMethodID (rectClass, "<init>", "(IIII)V");
    jobject result = nullptr;

    if (constructor != nullptr)
    {
        const auto r = host->GetEditorRect();
        result = env->NewObject (rectClass, constructor, r.getX(), r.getY(), r.getWidth(), r.getHeight());
    }

    env->ExceptionClear();
    env->DeleteLocalRef (rectClass);
    return result;
}

jstring KorvaleCommon::KorvalePluginHost_GetPluginPath (JNIEnv* env, jobject object, jint format)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (! host)
        return nullptr;

    auto* cabinet = host->korvaleObjects != nullptr ? host->korvaleObjects->cabinetMgr : nullptr;
    const auto path = cabinet != nullptr ? KorvalePluginHost::GetPluginPath (cabinet->GetPluginFormatManager(), format)
                                         : juce::String();
    return env->NewStringUTF (path.toRawUTF8());
}

jint KorvaleCommon::KorvalePluginHost_GetLastChangedParam (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);
    return host ? host->lastChangedParameter.load() : -1;
}

void KorvaleCommon::KorvalePluginHost_ClearLastChangedParam (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);

    if (host)
        host->lastChangedParameter = -1;
}

jint KorvaleCommon::KorvalePluginHost_GetProgram (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);
    return host ? host->GetProgram() : -1;
}

jint KorvaleCommon::KorvalePluginHost_GetPluginIndex (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);
    return host ? host->pluginIndex : -1;
}

jboolean KorvaleCommon::KorvalePluginHost_WasLoadCanceled (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvalePluginHost> host (env, object);
    return host && host->loadCanceled ? JNI_TRUE : JNI_FALSE;
}
