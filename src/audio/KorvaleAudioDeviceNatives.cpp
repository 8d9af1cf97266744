// The natives of korvale/core/KorvaleAudioDevice: operations of KorvaleCommon that find the
// component behind the Java object and work on it at once, on the calling Java thread.
#include "KorvaleAudioDevice.h"
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"
#include "java/JavaMembers.h"
#include "java/KorvaleCommon.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"

jlong KorvaleCommon::KorvaleAudioDevice_CreateAudioDeviceObject (JNIEnv* env, jobject object, jlong moduleID)
{
    if (env == nullptr || object == nullptr)
        return 0;

    auto objectClass = env->GetObjectClass (object);
    auto objectsField = JavaEngine::GetField (env, objectClass, JavaMembers::ComponentKorvaleObjects);
    auto* objects = objectsField != nullptr
                        ? reinterpret_cast<KorvaleObjects*> ((std::intptr_t) env->GetLongField (object, objectsField))
                        : nullptr;
    auto* module = objects != nullptr && objects->cabinetMgr != nullptr
                       ? objects->cabinetMgr->FindModule ((unsigned int) moduleID)
                       : nullptr;

    if (module == nullptr)
    {
        env->DeleteLocalRef (objectClass);
        return 0;
    }

    auto* device = new KorvaleAudioDevice (objects);
    module->AddKorvaleComponent (device);

    if (auto global = env->NewGlobalRef (object))
        device->SetJavaObjectAndID (global);

    device->LookUpJavaMembers (env);

    if (auto field = JavaEngine::GetField (env, objectClass, JavaMembers::ComponentNativePointer))
        env->SetLongField (object, field, (jlong) (std::intptr_t) static_cast<KorvaleComponent*> (device));

    env->DeleteLocalRef (objectClass);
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

jint KorvaleCommon::KorvaleAudioDevice_GetBufferSize (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvaleAudioDevice> device (env, object);
    return device ? device->GetBufferSize() : 0;
}

void KorvaleCommon::KorvaleAudioDevice_Close (JNIEnv* env, jobject object)
{
    if (ServiceComponentRef<KorvaleAudioDevice> device (env, object); device)
        device->Close();
}

jstring KorvaleCommon::KorvaleAudioDevice_GetLastError (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvaleAudioDevice> device (env, object);
    return device ? env->NewStringUTF (device->lastError.toRawUTF8()) : nullptr;
}

jboolean KorvaleCommon::KorvaleAudioDevice_Start (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvaleAudioDevice> device (env, object);
    return device && device->Start() ? JNI_TRUE : JNI_FALSE;
}

jboolean KorvaleCommon::KorvaleAudioDevice_Stop (JNIEnv* env, jobject object)
{
    ServiceComponentRef<KorvaleAudioDevice> device (env, object);
    return device && device->Stop() ? JNI_TRUE : JNI_FALSE;
}
