/*
 * Connects Java objects with their native counterparts through two long fields on the Java object.
 * A create native first calls FindCreationSite, which reads the engine record's address from one
 * field and gives back either both pointers or neither. After building the native object it calls
 * BindToJavaObject, which stores a global reference in the native object and the native address in
 * the Java object.
 */
#include "NativeSupport.h"
#include "components/KorvaleComponent.h"
#include "core/KorvaleObjects.h"
#include "java/JavaMembers.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"

namespace NativeSupport
{
CreationSite FindCreationSite (JNIEnv* env, jobject object, jlong moduleID)
{
    if (env == nullptr || object == nullptr)
        return {};

    auto objectClass = env->GetObjectClass (object);
    auto field = JavaEngine::GetField (env, objectClass, JavaMembers::ComponentKorvaleObjects);
    // The field id stays usable without this class reference, because the object itself keeps its
    // class loaded.
    env->DeleteLocalRef (objectClass);

    if (field == nullptr)
        return {};

    auto* objects = reinterpret_cast<KorvaleObjects*> ((std::intptr_t) env->GetLongField (object, field));

    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return {};

    // The cast keeps the low 32 bits of the ID, so 4294967297 looks up module 1.
    auto* module = objects->cabinetMgr->FindModule ((unsigned int) moduleID);
    return module != nullptr ? CreationSite{ objects, module } : CreationSite{};
}

void BindToJavaObject (JNIEnv* env, jobject object, KorvaleComponent& native)
{
    if (auto global = env->NewGlobalRef (object))
        native.SetJavaObjectAndID (global);

    auto objectClass = env->GetObjectClass (object);

    if (auto field = JavaEngine::GetField (env, objectClass, JavaMembers::ComponentNativePointer))
        env->SetLongField (object, field, (jlong) (std::intptr_t) &native);

    env->DeleteLocalRef (objectClass);
}
} // namespace NativeSupport
