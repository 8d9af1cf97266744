// The natives of korvale/core/KorvaleAudioDevice: operations of KorvaleCommon that find the
// component behind the Java object and work on it at once, on the calling Java thread.
#include "KorvaleAudioDevice.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "java/JavaMembers.h"
#include "java/KorvaleCommon.h"
#include "java/NativeSupport.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"

// KorvaleAudioDevice: a module's own device pair, found through its Java object; every
// operation but the create one gives its empty result when the object has no such component.

/** Builds the component of the object's module (0 when the module is not found) and binds it. */
jlong KorvaleCommon::KorvaleAudioDevice_CreateAudioDeviceObject (JNIEnv* env, jobject object, jlong moduleID)
{
    auto [objects, module] = NativeSupport::FindCreationSite (env, object, moduleID);

    if (module == nullptr)
        return 0;

    auto* device = new KorvaleAudioDevice (objects);
    module->AddKorvaleComponent (device);

    NativeSupport::BindToJavaObject (env, object, *device);
    device->LookUpJavaMembers (env);
    return (jlong) device->serialID;
}

void KorvaleCommon::KorvaleAudioDevice_Initialize (JNIEnv* env, jobject object, jboolean, jboolean)
{
    if (ServiceComponentRef<KorvaleAudioDevice> device (env, object); device)
        device->Initialize();
}

jobjectArray KorvaleCommon::KorvaleAudioDevice_GetInputDeviceNames (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvaleAudioDevice> device (env, object);
    return device ? JavaEngine::NewStringArray (env, device->GetDeviceNames (true)) : nullptr;
}

jobjectArray KorvaleCommon::KorvaleAudioDevice_GetOutputDeviceNames (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvaleAudioDevice> device (env, object);
    return device ? JavaEngine::NewStringArray (env, device->GetDeviceNames (false)) : nullptr;
}

jboolean KorvaleCommon::KorvaleAudioDevice_OpenDevices (JNIEnv* env, jobject object, jstring input, jstring output)
{
    ServiceComponentRef<KorvaleAudioDevice> device (env, object);

    if (! device)
        return JNI_FALSE;

    const auto inputName = JavaEngine::GetJavaString (env, input);
    const auto outputName = JavaEngine::GetJavaString (env, output);
    return device->OpenDevices (env, inputName, outputName) ? JNI_TRUE : JNI_FALSE;
}

jstring KorvaleCommon::KorvaleAudioDevice_GetLastError (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvaleAudioDevice> device (env, object);
    return device ? env->NewStringUTF (device->lastError.toRawUTF8()) : nullptr;
}
