/*
 * Starts the Java engine under different settings and environments and checks its options, its
 * log, its error code and the handles it holds afterwards. Settings go in before the engine is
 * asked for: static fields decide the option list, and an environment variable makes a start fail
 * at a chosen step. An engine can be deleted and made again inside a test while the virtual
 * machine lives on in the process, so a later engine attaches to it. Calls to static methods of
 * KorvaleSystem show which natives are bound.
 */
#include "JavaTestTools.h"
#include "prefs/PlatformPaths.h"
#include "support/ScopedEnvironment.h"

#include <dlfcn.h>

namespace
{
class JavaEngineStartTest : public JavaTest
{
protected:
    // The start-up lines of the engine, without the framework's own.
    juce::StringArray StartupLines() { return log.GetLines(); }

    // Calls a static method of KorvaleSystem that takes nothing and returns a string. The text is
    // copied out before its local reference is deleted; on a thread attached from native code no
    // Java frame returns to free such references. Clearing the exception after the check lets
    // later JNI calls run.
    juce::String CallStaticString (const char* method)
    {
        auto* env = Engine().GetJNIEnv();
        auto system = env->FindClass ("korvale/core/KorvaleSystem");
        auto id = env->GetStaticMethodID (system, method, "()Ljava/lang/String;");
        auto text = (jstring) env->CallStaticObjectMethod (system, id);
        EXPECT_FALSE (env->ExceptionCheck());
        env->ExceptionClear();
        auto result = JavaEngine::GetJavaString (env, text);
        env->DeleteLocalRef (text);
        env->DeleteLocalRef (system);
        return result;
    }
};
} // namespace

TEST_F (JavaEngineStartTest, OptionsFollowTheStaticSettings)
{
    auto classPath = "-Djava.class.path=" + JavaEngine::GetJarFilePath() + "korvale.jar";
    auto agent = juce::String ("-agentlib:jdwp=transport=dt_socket,server=n,suspend=n,address=127.0.0.1:");

    struct Case
    {
        bool profile, debug;
        int port;
        juce::StringArray expected;
    };

    // The comparison is ordered. Profiling drops the option that disables attaching, debugging
    // appends the agent last, and the port is copied as it stands: -5 gives an address ending in
    // :-5, while 9009 appears nowhere because debugging is off in those cases.
    const Case cases[] = {
        { false,
          false,
          9009,
          { classPath, "-XX:+UseG1GC", "-XX:+UseStringDeduplication", "-Djava.awt.headless=true",
            "-XX:+DisableAttachMechanism" } },
        { true, false, 9009, { classPath, "-XX:+UseG1GC", "-XX:+UseStringDeduplication", "-Djava.awt.headless=true" } },
        { false,
          true,
          9011,
          { classPath, "-XX:+UseG1GC", "-XX:+UseStringDeduplication", "-Djava.awt.headless=true",
            "-XX:+DisableAttachMechanism", agent + "9011" } },
        { true,
          true,
          -5,
          { classPath, "-XX:+UseG1GC", "-XX:+UseStringDeduplication", "-Djava.awt.headless=true", agent + "-5" } },
    };

    for (auto& c : cases)
    {
        JavaEngine::mProfile = c.profile;
        JavaEngine::mDebug = c.debug;
        JavaEngine::mDebugPort = c.port;
        EXPECT_EQ (JavaEngine::GetVirtualMachineOptions(), c.expected);
    }
}

TEST_F (JavaEngineStartTest, StartsTheVirtualMachineAndDetachesTheStartingThread)
{
    auto& engine = Engine();
    EXPECT_EQ (engine.mErrorCode, 0);
    ASSERT_NE (engine.mJavaVM, nullptr);

    auto runtime = PlatformPaths::GetJavaRuntimeFolder().getFullPathName() + "/lib/server/libjvm.so";
    auto library = PlatformPaths::GetShippedDataFolder().getFullPathName() + "/libKorvaleCommon.so";

    const juce::StringArray expected{ "-Djava.class.path=" + JavaEngine::GetJarFilePath() + "korvale.jar",
                                      "Selecting G1GC.",
                                      "Creating Java Virtual Machine (JVM).",
                                      "Opening KRE at " + runtime,
                                      "Opening Common Interface at " + library,
                                      "Creating new VM..",
                                      "JVM successfully created.",
                                      "Korvale API Version Number 40" };
    int position = 0;

    for (auto& line : expected)
    {
        // Each search starts at the last match, so the lines must come in this order, with others
        // allowed between them. After a hit at 3 the next search starts at 3; a miss keeps the
        // position, so one missing line does not fail those after it.
        auto found = log.IndexOf (line, position);
        EXPECT_GE (found, position) << line << "\n" << log.GetLines().joinIntoString ("\n");
        position = juce::jmax (position, found);
    }

    // The constructing thread leaves no attachment behind.
    JNIEnv* env = nullptr;
    // Asked before any Java call on this thread, since such a call needs the thread attached and
    // would hide what the constructor left.
    EXPECT_EQ (engine.mJavaVM->GetEnv ((void**) &env, JNI_VERSION_1_8), JNI_EDETACHED);

    EXPECT_EQ (engine.GetAPIVersion(), 40);
    ASSERT_NE (engine.mSystemClass, nullptr);
    EXPECT_NE (engine.mGarbageCollectMethod, nullptr);
    engine.CallStaticVoidMethod (engine.mSystemClass, engine.mGarbageCollectMethod);

    // The system class's start-up ran, with every native bound before it.
    env = engine.GetJNIEnv();
    auto system = env->FindClass ("korvale/core/KorvaleSystem");
    auto initialized = env->GetStaticMethodID (system, "IsApplicationInitialized", "()Z");
    EXPECT_TRUE (env->CallStaticBooleanMethod (system, initialized));
    env->DeleteLocalRef (system);

    EXPECT_EQ (CallStaticString ("GetLibraryPath"), JavaEngine::GetLibraryPath());
    EXPECT_EQ (CallStaticString ("GetApplicationPath"), PlatformPaths::GetExecutableFolder().getFullPathName() + "/");
    EXPECT_EQ (CallStaticString ("GetDocumentsPath"), PlatformPaths::GetUserDocumentsFolder().getFullPathName());
}

TEST_F (JavaEngineStartTest, SecondEngineAttachesToTheRunningVirtualMachine)
{
    // Kept for comparison after the first engine is gone. The log is cleared as well, because
    // lines from the first start would blur the checks below.
    auto* firstVM = Engine().mJavaVM;
    JavaEngine::DeleteInstance();
    log.Clear();

    auto& second = Engine();
    EXPECT_EQ (second.mJavaVM, firstVM);
    auto attached = log.IndexOf ("Attaching to existing VM..");
    EXPECT_GE (attached, 0);
    EXPECT_GT (log.IndexOf ("JVM successfully created.", attached), attached);
    EXPECT_FALSE (log.Contains ("Creating new VM.."));

    // The natives work with the library as the second engine opened it.
    EXPECT_EQ (CallStaticString ("GetLibraryPath"), JavaEngine::GetLibraryPath());

    auto* env = second.GetJNIEnv();
    auto system = env->FindClass ("korvale/core/KorvaleSystem");
    auto logMethod = env->GetStaticMethodID (system, "Log", "(Ljava/lang/String;)V");
    auto text = env->NewStringUTF ("system log line");
    env->CallStaticVoidMethod (system, logMethod, text);
    EXPECT_FALSE (env->ExceptionCheck());
    EXPECT_TRUE (log.Contains ("system log line"));
    env->DeleteLocalRef (text);
    env->DeleteLocalRef (system);
}

TEST_F (JavaEngineStartTest, LibraryThatReportsItselfInitializedIsNotBoundAgain)
{
    // Holding the library open keeps its flag across the engine's renewal.
    auto libraryPath = JavaEngine::GetLibraryPath() + JavaEngine::GetCommonLibraryFileName();
    // dlopen counts references, so this handle keeps the library and its static data loaded while
    // the engine closes its own.
    auto* handle = dlopen (libraryPath.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr);

    auto& first = Engine();
    auto* env = first.GetJNIEnv();

    static std::atomic<int> calls{ 0 };
    struct Replacement
    {
        static void JNICALL Log (JNIEnv*, jclass, jstring) { ++calls; }
    };

    // Puts the counting function in place of the Log native. If the second engine bound its
    // natives again, it would overwrite this one and calls would stay 0 instead of reaching 1.
    first.RegisterJavaFunction ("Log", "(Ljava/lang/String;)V", (void*) &Replacement::Log);
    first.RegisterJavaFunctions ("korvale/core/KorvaleSystem");

    JavaEngine::DeleteInstance();
    auto& second = Engine();
    env = second.GetJNIEnv();

    auto system = env->FindClass ("korvale/core/KorvaleSystem");
    auto logMethod = env->GetStaticMethodID (system, "Log", "(Ljava/lang/String;)V");
    env->CallStaticVoidMethod (system, logMethod, nullptr);
    EXPECT_EQ (calls.load(), 1);
    env->DeleteLocalRef (system);

    // The engine goes first; with its reference and this handle both released, the library can
    // unload and take its flag with it.
    JavaEngine::DeleteInstance();
    dlclose (handle);
}

TEST_F (JavaEngineStartTest, MissingCommonLibraryFailsWithCode5)
{
    auto emptyData = home.GetFolder().getChildFile ("empty-data");
    emptyData.createDirectory();
    ScopedEnvironment dataDir ("KORVALE_DATA_DIR", emptyData.getFullPathName());

    auto* engine = JavaEngine::GetInstance();
    EXPECT_FALSE (engine->mInitialized);
    EXPECT_EQ (engine->mErrorCode, JavaEngine::COMMON_LIBRARY_OPEN_FAILED);
    EXPECT_TRUE (
        log.Contains ("Failed to open Common Interface at " + emptyData.getFullPathName() + "/libKorvaleCommon.so"));
    EXPECT_EQ (engine->mVMLibrary, nullptr);
    EXPECT_EQ (engine->mJavaVM, nullptr);

    // A failed engine's Java calls return their empty results without touching Java.
    log.Clear();
    EXPECT_EQ (engine->GetJNIEnv(), nullptr);
    EXPECT_EQ (engine->GetAPIVersion(), 0);
    // The engine's address is cast to handles that are non-null but no Java references, so the
    // calls must stop at the missing environment before JNI sees them.
    EXPECT_FALSE (engine->CallBooleanMethod ((jobject) engine, (jmethodID) engine));
    EXPECT_EQ (engine->CallObjectMethod ((jobject) engine, (jmethodID) engine), nullptr);
    engine->CallVoidMethod ((jobject) engine, (jmethodID) engine);
    EXPECT_EQ (engine->LoadModule (nullptr, "a/B", 1, nullptr, false, nullptr), nullptr);
    EXPECT_EQ (engine->CreateKorvaleClassLoader (nullptr), nullptr);
    // The whole log is compared: LoadModule logs its line before it gives up, and the other calls
    // log nothing.
    EXPECT_EQ (log.GetLines(), juce::StringArray ({ "LoadModule -- loading class a/B" }));
}

TEST_F (JavaEngineStartTest, WrongLibraryVersionFailsWithCode6)
{
    auto wrongVersion = juce::File (KORVALE_TEST_DATA_DIR).getChildFile ("wrong-version");
    // Asserted so that an absent library, which fails with code 5, cannot be taken for a wrong
    // version.
    ASSERT_TRUE (wrongVersion.getChildFile ("libKorvaleCommon.so").existsAsFile());
    ScopedEnvironment dataDir ("KORVALE_DATA_DIR", wrongVersion.getFullPathName());

    auto* engine = JavaEngine::GetInstance();
    EXPECT_FALSE (engine->mInitialized);
    EXPECT_EQ (engine->mErrorCode, JavaEngine::COMMON_LIBRARY_VERSION_WRONG);
    EXPECT_TRUE (log.Contains ("Common Library version 20600 does not match our version 20700"))
        << log.GetLines().joinIntoString ("\n");
    EXPECT_EQ (engine->mVMLibrary, nullptr);
    // The library had to be opened to read its version, so a null handle shows that it was closed
    // again.
    EXPECT_EQ (JavaEngine::commonLibrary.getNativeHandle(), nullptr);
    EXPECT_FALSE (log.Contains ("Creating new VM.."));
}

TEST_F (JavaEngineStartTest, MissingRuntimeFailsWithCode1)
{
    // The test's home folder holds no Java runtime, so the virtual machine library cannot be
    // opened.
    ScopedEnvironment javaHome ("JAVA_HOME", home.GetFolder().getFullPathName());

    auto* engine = JavaEngine::GetInstance();
    EXPECT_EQ (engine->mErrorCode, JavaEngine::JVM_OPEN_FAILED);
    EXPECT_FALSE (engine->mInitialized);
    EXPECT_TRUE (log.Contains ("Could not open virtual machine library."));
    EXPECT_EQ (JavaEngine::commonLibrary.getNativeHandle(), nullptr);
}

TEST_F (JavaEngineStartTest, VirtualMachineThatCannotBeCreatedFailsWithCode2)
{
    // The virtual machine reads this variable when it is created and refuses the unknown flag, so
    // the engine's own options stay untouched. With a machine already running in the process the
    // engine would attach and the variable would have no effect.
    ScopedEnvironment toolOptions ("JAVA_TOOL_OPTIONS", "-XX:+NoSuchVirtualMachineFlag");

    auto* engine = JavaEngine::GetInstance();
    EXPECT_EQ (engine->mErrorCode, JavaEngine::JVM_INIT_FAILED);
    EXPECT_FALSE (engine->mInitialized);
    EXPECT_TRUE (log.Contains ("ERROR:  Failed to create JVM."));
    EXPECT_EQ (engine->GetAPIVersion(), 0);
}
