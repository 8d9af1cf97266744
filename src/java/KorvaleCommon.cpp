#include "KorvaleCommon.h"
#include "JavaEngine.h"

KorvaleCommon::~KorvaleCommon() = default;

void KorvaleCommon::JavaModule_LogFromJava (JNIEnv* env, jobject, jstring text)
{
    if (text != nullptr)
        JavaEngine::Log (JavaEngine::GetJavaString (env, text));
}

void KorvaleCommon::JavaModule_LogErrorFromJava (JNIEnv* env, jobject, jstring text)
{
    if (text != nullptr)
        JavaEngine::LogError (JavaEngine::GetJavaString (env, text));
}
