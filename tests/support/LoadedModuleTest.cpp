/*
 * Builds one Java module with javac, loads it beside a cabinet manager and gives a test JNI access
 * to its fields. LoadModule has to run first, since it sets the module and the env that
 * ModuleField uses.
 */
#include "support/LoadedModuleTest.h"

bool LoadedModuleTest::LoadModule (const juce::String& classPath, const char* source, int height)
{
    objects.commonInterface = &common;
    objects.exitThread = &exitThread;
    cabinet = std::make_unique<CabinetMgr> (&objects, false);
    objects.cabinetMgr = cabinet.get();
    auto package = WriteModulePackage (home.GetFolder(), classPath, source, height);
    module = std::make_unique<JavaModule> (&objects);
    const bool loaded = module->Load (package.getFullPathName());
    EXPECT_TRUE (loaded) << classPath << "\n" << log.GetLines().joinIntoString ("\n");
    env = Engine().GetJNIEnv();
    return loaded;
}

void LoadedModuleTest::TearDown()
{
    // The module goes first, while the cabinet manager and the engine still exist; the base class
    // deletes the engine last.
    module.reset();
    cabinet.reset();
    JavaTest::TearDown();
}

jobject LoadedModuleTest::ModuleField (const char* name, const char* signature)
{
    auto moduleClass = env->GetObjectClass (module->javaObject);
    auto value = env->GetObjectField (module->javaObject, env->GetFieldID (moduleClass, name, signature));
    env->DeleteLocalRef (moduleClass);
    return value;
}
