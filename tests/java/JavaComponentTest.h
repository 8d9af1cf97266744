// A Java test with a module in a cabinet and the Java class its tests create objects of.
#pragma once

#include "JavaTestTools.h"
#include "core/KorvaleObjects.h"
#include "components/ResourceManager.h"
#include "host_ui/ExitThread.h"
#include "java/KorvaleCommon.h"
#include "patch/CabinetMgr.h"
#include "support/PlainModule.h"

// The module and the cabinet are both given a pointer to objects, so the pointers in it are filled
// in before either is built.
class JavaComponentTest : public JavaTest
{
protected:
    explicit JavaComponentTest (const char* className) : javaClassName (className) {}

    void SetUp() override
    {
        objects.commonInterface = &common;
        objects.exitThread = &exitThread;
        cabinet = std::make_unique<CabinetMgr> (&objects, false);
        module = std::make_unique<PlainModule> (&objects, 200, 200);
        env = Engine().GetJNIEnv();
        // A fatal assertion leaves SetUp and skips the test body, but TearDown still runs;
        // resetting an empty pointer there does nothing.
        ASSERT_NE (env, nullptr);
        javaClass = JavaEngine::FindClass (env, javaClassName);
        ASSERT_NE (javaClass, nullptr);
    }

    void TearDown() override
    {
        // Released by hand, module first, because members would otherwise live until the fixture's
        // destructor, after JavaTest::TearDown has run.
        module.reset();
        cabinet.reset();
        ResourceManager::DeleteInstance();
        JavaTest::TearDown();
    }

    const char* javaClassName;
    KorvaleCommon common;
    ExitThread exitThread{ "Exit Thread" };
    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> cabinet;
    std::unique_ptr<PlainModule> module;
    JNIEnv* env = nullptr;
    jclass javaClass = nullptr;
};
