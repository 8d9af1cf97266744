#pragma once

#include "java/JavaEngine.h"

#include <jni.h>
#include <type_traits>

class KorvaleComponent;
class Module;
struct KorvaleObjects;

/** What the KorvaleCommon operations share, the written and the generated ones. */
namespace NativeSupport
{
/** A member function's result as the native's Java result: a juce::String or juce::StringArray
    becomes a new Java string or string array, a bool JNI_TRUE or JNI_FALSE, and any other value
    is converted as C++ converts it. */
template <typename JavaResult, typename Value> JavaResult ToJava (JNIEnv* env, const Value& value)
{
    if constexpr (std::is_same_v<Value, juce::String>)
        return env->NewStringUTF (value.toRawUTF8());
    else if constexpr (std::is_same_v<Value, juce::StringArray>)
        return JavaEngine::NewStringArray (env, value);
    else if constexpr (std::is_same_v<JavaResult, jboolean>)
        return value ? JNI_TRUE : JNI_FALSE;
    else
        return static_cast<JavaResult> (value);
}

/** Where a create native builds its native object: the record that the Java object's
    "korvaleObjects" field holds and the live module that the native's "moduleID" names among
    the record's modules. Both are null when either is missing. */
struct CreationSite
{
    KorvaleObjects* objects = nullptr;
    Module* module = nullptr;

    explicit operator bool() const { return module != nullptr; }
};

CreationSite FindCreationSite (JNIEnv* env, jobject object, jlong moduleID);

/** Binds a new native object to its Java object (a global reference the object keeps) and
    writes the object's "nativePointer". */
void BindToJavaObject (JNIEnv* env, jobject object, KorvaleComponent& native);
} // namespace NativeSupport
