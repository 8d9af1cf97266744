#pragma once

#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "patch/CabinetMgr.h"
#include "support/JavaTestTools.h"

/** A test with one javac-built module loaded into a cabinet manager made without its built-in cabinets. */
class LoadedModuleTest : public JavaTest
{
protected:
    /** Builds the module class (a path such as "test/sound/Player") from its source and loads its
        package, of that height; false (with a failure) when it did not load. */
    bool LoadModule (const juce::String& classPath, const char* source, int height = 100);

    void TearDown() override;

    /** The module's Java field of that name and type signature, as a local reference. */
    jobject ModuleField (const char* name, const char* signature);

    KorvaleCommon common;
    ExitThread exitThread{ "Exit Thread" };
    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> cabinet;
    std::unique_ptr<JavaModule> module;
    JNIEnv* env = nullptr;
};
