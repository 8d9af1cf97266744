#pragma once

#include <jni.h>

/**
    The native operations behind the Java module API.

    The Common Interface library delivers each native call of a module or component object to
    the operation of the same name here, found through the object's "korvaleObjects" record.
    Every operation takes the calling thread's environment and the Java object the native was
    called on, then the native's own arguments. Operations may run on any Java thread.

    The library calls these through the virtual table only, so this header must stay free of
    framework types.
*/
class KorvaleCommon
{
public:
    KorvaleCommon() = default;
    virtual ~KorvaleCommon();

    /** KorvaleModule.Log: writes the text as one line of the engine's log; a null text writes nothing. */
    virtual void JavaModule_LogFromJava (JNIEnv* env, jobject module, jstring text);

    /** KorvaleModule.LogError: as JavaModule_LogFromJava. */
    virtual void JavaModule_LogErrorFromJava (JNIEnv* env, jobject module, jstring text);

private:
    KorvaleCommon (const KorvaleCommon&) = delete;
    KorvaleCommon& operator= (const KorvaleCommon&) = delete;
};
