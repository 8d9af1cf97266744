/*
 * Checks what the engine's call helpers do when a Java method throws, and how log lines reach
 * listeners. The fixture compiles a small class whose methods throw, defines it in the engine's
 * class loader and keeps one object of it. Tests then call through the engine and compare the
 * captured log, where a failed helper call leaves two entries: a lead-in line, then one multi-line
 * text with stack and causes. The log must be empty before a test begins, because the tests count
 * entries exactly. The last test needs no Java class and works on the static listener list alone.
 */
#include "JavaTestTools.h"
#include <thread>

namespace
{
// In circular(), a is built without a cause, which is what lets initCause set one later. The chain
// then runs a, b, a and so on without end.
const char* const throwerSource = R"JAVA(package calls;

public class Thrower
{
    public static void staticFail() { throw new IllegalStateException("static"); }

    public void fail() { throw new IllegalStateException("outer", new IllegalArgumentException("inner")); }

    public boolean failBoolean() { throw new UnsupportedOperationException("boolean"); }

    public boolean yes() { return true; }

    public Object failObject() { throw new RuntimeException("object"); }

    public Object failObjectWith(Object argument) { throw new RuntimeException("object with " + argument); }

    public void circular()
    {
        RuntimeException a = new RuntimeException("a");
        RuntimeException b = new RuntimeException("b", a);
        a.initCause(b);
        throw a;
    }

    public boolean attachedAsDaemon() { return Thread.currentThread().isDaemon(); }
}
)JAVA";

// Holds the class and the object as global references, because local ones belong to one thread and
// the daemon test uses the object from a second thread.
class JavaCallTest : public JavaTest
{
protected:
    void SetUp() override
    {
        auto jar = CompileJar (home.GetFolder().getChildFile ("calls"), { { "calls/Thrower.java", throwerSource } });
        ASSERT_FALSE (jar.isEmpty());

        // The stream reads the jar's bytes in place without copying them, so jar has to outlive
        // both the stream and the zip reader.
        juce::MemoryInputStream stream (jar, false);
        juce::ZipFile zip (stream);
        auto index = zip.getIndexOfFileName ("calls/Thrower.class");
        ASSERT_GE (index, 0);
        std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (index));
        juce::MemoryBlock bytes;
        entry->readIntoMemoryBlock (bytes);

        auto& engine = Engine();
        env = engine.GetJNIEnv();
        // Defines the class straight from its bytes, so no module loading is involved. JNI wants
        // the name with slashes here, as in the jar entry.
        auto defined = env->DefineClass ("calls/Thrower", engine.mClassLoader, (const jbyte*) bytes.getData(),
                                         (jsize) bytes.getSize());
        ASSERT_NE (defined, nullptr);
        throwerClass = (jclass) env->NewGlobalRef (defined);

        auto init = env->GetMethodID (throwerClass, "<init>", "()V");
        auto local = env->NewObject (throwerClass, init);
        thrower = env->NewGlobalRef (local);
        env->DeleteLocalRef (local);
        env->DeleteLocalRef (defined);
        // Comes last so that nothing logged while setting up counts as an entry in a test.
        log.Clear();
    }

    // Finds instance methods only; staticFail needs GetStaticMethodID. A wrong name or signature
    // gives null and leaves a NoSuchMethodError pending.
    jmethodID Method (const char* name, const char* signature)
    {
        return env->GetMethodID (throwerClass, name, signature);
    }

    JNIEnv* env = nullptr;
    jclass throwerClass = nullptr;
    jobject thrower = nullptr;
};
} // namespace

TEST_F (JavaCallTest, ExceptionBecomesLeadInLineThenStackAndCauses)
{
    Engine().CallVoidMethod (thrower, Method ("fail", "()V"));

    auto lines = log.GetLines();
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[0], "Exception occurred calling void method.");

    // The second entry holds four lines: the outer exception, its frame, the cause, its frame.
    // There is one frame apiece because native code calls fail() directly and both exceptions are
    // created inside it. The comparison stops before the line number, so the Java source can
    // shift.
    auto text = juce::StringArray::fromLines (lines[1]);
    ASSERT_EQ (text.size(), 4) << lines[1];
    EXPECT_EQ (text[0], "java.lang.IllegalStateException: outer");
    EXPECT_TRUE (text[1].startsWith ("    calls.Thrower.fail(Thrower.java:")) << text[1];
    EXPECT_EQ (text[2], "Caused by: java.lang.IllegalArgumentException: inner");
    EXPECT_TRUE (text[3].startsWith ("    calls.Thrower.fail(Thrower.java:")) << text[3];

    EXPECT_FALSE (env->ExceptionCheck());
}

TEST_F (JavaCallTest, EveryHelperReportsItsOwnLeadInAndGivesItsEmptyResult)
{
    auto& engine = Engine();

    engine.CallStaticVoidMethod (throwerClass, env->GetStaticMethodID (throwerClass, "staticFail", "()V"));
    EXPECT_FALSE (engine.CallBooleanMethod (thrower, Method ("failBoolean", "()Z")));
    EXPECT_EQ (engine.CallObjectMethod (thrower, Method ("failObject", "()Ljava/lang/Object;")), nullptr);

    // The argument's text comes back in the last message, "object with x", which shows that it
    // reached the Java method.
    auto argument = env->NewStringUTF ("x");
    EXPECT_EQ (engine.CallObjectMethod (thrower, Method ("failObjectWith", "(Ljava/lang/Object;)Ljava/lang/Object;"),
                                        (void*) argument),
               nullptr);
    env->DeleteLocalRef (argument);

    auto lines = log.GetLines();
    // Four failing calls with two entries each make eight: lead-ins at even indexes, exception
    // texts at odd ones.
    ASSERT_EQ (lines.size(), 8) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[0], "Exception occurred calling static void method.");
    EXPECT_TRUE (lines[1].startsWith ("java.lang.IllegalStateException: static\n    calls.Thrower.staticFail("));
    EXPECT_EQ (lines[2], "Exception occurred calling boolean method.");
    EXPECT_TRUE (lines[3].startsWith ("java.lang.UnsupportedOperationException: boolean\n"));
    EXPECT_EQ (lines[4], "Exception occurred calling object method.");
    EXPECT_TRUE (lines[5].startsWith ("java.lang.RuntimeException: object\n"));
    EXPECT_EQ (lines[6], "Exception occurred calling object method.");
    EXPECT_TRUE (lines[7].startsWith ("java.lang.RuntimeException: object with x\n"));
    EXPECT_FALSE (env->ExceptionCheck());
}

TEST_F (JavaCallTest, ExceptionLeftPendingEarlierIsClearedBeforeTheCall)
{
    env->ThrowNew (env->FindClass ("java/lang/IllegalStateException"), "left over");
    // A helper that took the old exception for its own would return false, so true shows that
    // yes() really ran. The empty log shows that the old exception is dropped without a report.
    EXPECT_TRUE (Engine().CallBooleanMethod (thrower, Method ("yes", "()Z")));
    EXPECT_TRUE (log.GetLines().isEmpty());
}

TEST_F (JavaCallTest, CircularCausesAreWrittenOnce)
{
    // The report has to stop when it meets a for the second time. That leaves a, its frame, b and
    // its frame, four lines in all.
    Engine().CallVoidMethod (thrower, Method ("circular", "()V"));

    auto lines = log.GetLines();
    ASSERT_EQ (lines.size(), 2);
    auto text = juce::StringArray::fromLines (lines[1]);
    ASSERT_EQ (text.size(), 4) << lines[1];
    EXPECT_EQ (text[0], "java.lang.RuntimeException: a");
    EXPECT_EQ (text[2], "Caused by: java.lang.RuntimeException: b");
}

TEST_F (JavaCallTest, CheckExceptionsLogsTheTextAndClears)
{
    env->ThrowNew (env->FindClass ("java/lang/IllegalStateException"), "pending");
    Engine().CheckExceptions (env);

    EXPECT_FALSE (env->ExceptionCheck());
    // A single entry, unlike the call helpers' two: there is no lead-in line.
    EXPECT_EQ (log.GetLines(), juce::StringArray ({ "java.lang.IllegalStateException: pending" }));
}

TEST_F (JavaCallTest, ThreadsAttachThemselvesAsDaemonsAndDetachWhenTheyEnd)
{
    auto& engine = Engine();
    auto localClass = env->FindClass ("java/lang/Thread");
    // The worker uses this class as well, and a local reference would be valid on this thread
    // only.
    auto threadClass = (jclass) env->NewGlobalRef (localClass);
    env->DeleteLocalRef (localClass);
    auto activeCount = env->GetStaticMethodID (threadClass, "activeCount", "()I");
    auto threadsBefore = env->CallStaticIntMethod (threadClass, activeCount);
    auto attachedAsDaemon = Method ("attachedAsDaemon", "()Z");

    // A thread of its own, with an environment of its own.
    bool daemon = false;
    jint threadsWhileAttached = 0;
    std::thread worker (
        [&]
        {
            // This is the thread's first contact with the virtual machine, so the helper itself
            // has to attach it. Daemon status matters because a virtual machine that is shutting
            // down waits for threads that are not daemons.
            daemon = engine.CallBooleanMethod (thrower, attachedAsDaemon);
            // The environment is asked for again here, since a JNIEnv pointer belongs to one
            // thread and env is the test thread's.
            threadsWhileAttached = engine.GetJNIEnv()->CallStaticIntMethod (threadClass, activeCount);
        });
    // Joining makes both results readable here and waits until the thread has ended, detaching
    // included. With 3 threads before, the counts would be 4 while attached and 3 again
    // afterwards.
    worker.join();

    EXPECT_TRUE (daemon);
    EXPECT_EQ (threadsWhileAttached, threadsBefore + 1);
    EXPECT_EQ (env->CallStaticIntMethod (threadClass, activeCount), threadsBefore);
    env->DeleteGlobalRef (threadClass);
}

//==============================================================================
namespace
{
// Registers itself for its own lifetime. It keeps a reference to the caller's list, so that list
// must be declared before the listener and outlive it.
struct RecordingListener : JavaEngine::JavaEngineListener
{
    RecordingListener (juce::StringArray& callsToRecord, const juce::String& nameToUse, bool removeItself)
        : calls (callsToRecord), name (nameToUse), removeOnCall (removeItself)
    {
        JavaEngine::moduleListeners.add (this);
    }

    // A listener that has already removed itself in OnLog is removed a second time here, so the
    // list has to accept that.
    ~RecordingListener() override { JavaEngine::moduleListeners.remove (this); }

    void OnLog (const juce::String& line) override
    {
        // Records before removing, so the line being delivered still counts for a listener that
        // leaves.
        calls.add (name + ":" + line);

        if (removeOnCall)
            JavaEngine::moduleListeners.remove (this);
    }

    juce::StringArray& calls;
    juce::String name;
    bool removeOnCall;
};
} // namespace

TEST_F (JavaTest, LogLinesReachEveryListenerNewestFirstEvenWhenOneRemovesItself)
{
    juce::StringArray calls;
    RecordingListener first (calls, "first", false);
    // Sits in the middle on purpose: when it removes itself during delivery, first is still to
    // come and must not be skipped.
    RecordingListener second (calls, "second", true);
    RecordingListener third (calls, "third", false);

    JavaEngine::Log ("x");
    EXPECT_EQ (calls, juce::StringArray ({ "third:x", "second:x", "first:x" }));

    calls.clear();
    JavaEngine::LogError ("x");
    EXPECT_EQ (calls, juce::StringArray ({ "third:x", "first:x" }));
    // The fixture's own log gets both lines, and the error's text is the same plain "x" without a
    // prefix.
    EXPECT_EQ (log.GetLines(), juce::StringArray ({ "x", "x" }));
}
