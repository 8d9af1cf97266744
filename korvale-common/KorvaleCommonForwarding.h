// What the Common Interface library's generated forwarders share.
#pragma once

#include "core/KorvaleObjects.h"
#include "java/JavaMembers.h"
#include "java/KorvaleCommon.h"

#include <cstdint>

#define KORVALE_EXPORT extern "C" __attribute__ ((visibility ("default")))

/** The native operations behind a module or component object: those of the record its
    "korvaleObjects" field holds. Null, with no Java error left pending, when there are none. */
inline KorvaleCommon* FindCommon (JNIEnv* env, jobject object)
{
    if (env == nullptr || object == nullptr)
        return nullptr;

    auto objectClass = env->GetObjectClass (object);
    auto field = env->GetFieldID (objectClass, JavaMembers::ModuleKorvaleObjects.name,
                                  JavaMembers::ModuleKorvaleObjects.descriptor);
    env->DeleteLocalRef (objectClass);

    if (field == nullptr)
    {
        env->ExceptionClear();
        return nullptr;
    }

    auto* objects = reinterpret_cast<KorvaleObjects*> ((std::intptr_t) env->GetLongField (object, field));
    return objects != nullptr ? objects->commonInterface : nullptr;
}
