/*
 * Runs javac and jar inside the process's Java virtual machine, through JNI and the ToolProvider
 * interface, instead of as child processes. GetTools finds both tools and the Java members once;
 * CanRunInVirtualMachine and both ways of running start from it and give up when it returns null.
 * RunTool does the work on a thread attached to the virtual machine: it converts the arguments,
 * calls the tool and collects its output as text. RunHere calls it on the caller's thread, while
 * Start gives it a detached thread and reports through a callback. Started runs share one
 * lock-guarded list of busy folders, which the last two methods query.
 */
#include "JdkToolRun.h"
#include "java/JavaEngine.h"

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{
/** The tools' providers and the Java members a run needs, looked up once for the process. The
    virtual machine outlives every engine, so the global references are never released. */
struct TToolsInVirtualMachine
{
    // Kept in place of a JNIEnv, which belongs to a single thread; each run gets its own env from
    // this pointer.
    JavaVM* virtualMachine = nullptr;
    // Global references, because local ones would be valid only on the thread that made the
    // lookup.
    jobject javac = nullptr, jar = nullptr;
    jclass stringWriterClass = nullptr, printWriterClass = nullptr, stringClass = nullptr;
    // The run method is looked up on the provider interface, so one ID serves both javac and jar.
    jmethodID run = nullptr, stringWriterInit = nullptr, printWriterInit = nullptr, flush = nullptr, toString = nullptr,
              printStackTrace = nullptr;
    juce::String javaHome;
};

// Clears a pending Java exception and tells whether there was one. In the conditions below it
// stands first, before the null test, so that it is evaluated even when the result is null and no
// exception is left pending for the next JNI call.
bool TakeException (JNIEnv* env)
{
    if (! env->ExceptionCheck())
        return false;

    env->ExceptionClear();
    return true;
}

// Every lookup below that can throw is checked at once: the virtual machine's JNI checks count a
// further call with an exception unchecked as a fault, whether or not one was thrown.
jclass FindLocalToolClass (JNIEnv* env, const char* name)
{
    auto local = env->FindClass (name);
    return TakeException (env) ? nullptr : local;
}

jmethodID ToolMethod (JNIEnv* env, jclass owner, const char* name, const char* signature)
{
    auto method = env->GetMethodID (owner, name, signature);
    return TakeException (env) ? nullptr : method;
}

jmethodID ToolStaticMethod (JNIEnv* env, jclass owner, const char* name, const char* signature)
{
    auto method = env->GetStaticMethodID (owner, name, signature);
    return TakeException (env) ? nullptr : method;
}

// Returns a global reference the caller owns, or null when the class can't be found.
jclass GlobalClass (JNIEnv* env, const char* name)
{
    auto local = FindLocalToolClass (env, name);

    if (local == nullptr)
        return nullptr;

    auto global = (jclass) env->NewGlobalRef (local);
    env->DeleteLocalRef (local);
    return global;
}

/** A Java string's text, read as UTF-16 so that characters beyond the basic plane stay whole. */
juce::String TextOf (JNIEnv* env, jstring text)
{
    // A null string gives empty text, so a caller may pass on the result of a call that failed or
    // was skipped.
    if (text == nullptr)
        return {};

    auto length = env->GetStringLength (text);
    auto* chars = env->GetStringChars (text, nullptr);

    if (chars == nullptr)
    {
        TakeException (env);
        return {};
    }

    juce::String result (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) chars), (size_t) length);
    // The result holds its own copy by now, so the characters can go back to the virtual machine.
    env->ReleaseStringChars (text, chars);
    return result;
}

// Calls findFirst(name).orElse(null) in Java and returns a global reference to the provider. A
// tool that isn't installed gives an empty Optional, which orElse turns into null, so absence and
// failure look the same to the caller.
jobject FindTool (JNIEnv* env, jclass providerClass, jmethodID findFirst, jmethodID orElse, const char* name)
{
    auto toolName = env->NewStringUTF (name);
    auto optional = ! TakeException (env) && toolName != nullptr
                        ? env->CallStaticObjectMethod (providerClass, findFirst, toolName)
                        : nullptr;
    auto tool =
        ! TakeException (env) && optional != nullptr ? env->CallObjectMethod (optional, orElse, nullptr) : nullptr;

    if (TakeException (env))
        tool = nullptr;

    jobject global = tool != nullptr ? env->NewGlobalRef (tool) : nullptr;

    // The local references go at once, since a natively attached thread may not return to Java,
    // which is what would otherwise release them.
    for (auto local : { (jobject) toolName, optional, tool })
        if (local != nullptr)
            env->DeleteLocalRef (local);

    return global;
}

/** Looks the tools up on the first call; null when the virtual machine or a tool is missing. */
const TToolsInVirtualMachine* GetTools()
{
    static std::mutex lock;
    static TToolsInVirtualMachine* tools = nullptr;
    static bool looked = false;
    // Held during the whole lookup, so a second thread that calls meanwhile waits and then gets
    // the finished answer.
    const std::lock_guard<std::mutex> guard (lock);

    if (looked)
        return tools;

    auto* env = JavaEngine::GetInstance()->GetJNIEnv();

    // Returns before looked is set: without an env nothing has been tried yet, and a later call
    // may still succeed.
    if (env == nullptr)
        return nullptr;

    // From here the answer is final. A failed lookup leaves tools null, so later calls return null
    // without searching or logging again.
    looked = true;
    auto found = std::make_unique<TToolsInVirtualMachine>();
    env->GetJavaVM (&found->virtualMachine);

    auto providerClass = FindLocalToolClass (env, "java/util/spi/ToolProvider");
    auto optionalClass = FindLocalToolClass (env, "java/util/Optional");
    auto systemClass = FindLocalToolClass (env, "java/lang/System");
    auto throwableClass = FindLocalToolClass (env, "java/lang/Throwable");

    if (providerClass != nullptr && optionalClass != nullptr && systemClass != nullptr && throwableClass != nullptr)
    {
        auto findFirst = ToolStaticMethod (env, providerClass, "findFirst", "(Ljava/lang/String;)Ljava/util/Optional;");
        auto orElse = ToolMethod (env, optionalClass, "orElse", "(Ljava/lang/Object;)Ljava/lang/Object;");
        auto getProperty = ToolStaticMethod (env, systemClass, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
        found->run =
            ToolMethod (env, providerClass, "run", "(Ljava/io/PrintWriter;Ljava/io/PrintWriter;[Ljava/lang/String;)I");
        found->printStackTrace = ToolMethod (env, throwableClass, "printStackTrace", "(Ljava/io/PrintWriter;)V");

        found->stringWriterClass = GlobalClass (env, "java/io/StringWriter");
        found->printWriterClass = GlobalClass (env, "java/io/PrintWriter");
        found->stringClass = GlobalClass (env, "java/lang/String");

        // GetMethodID must not be given a null class. When either class is missing, the four IDs
        // stay null and the completeness test below fails.
        if (found->stringWriterClass != nullptr && found->printWriterClass != nullptr)
        {
            found->stringWriterInit = ToolMethod (env, found->stringWriterClass, "<init>", "()V");
            found->toString = ToolMethod (env, found->stringWriterClass, "toString", "()Ljava/lang/String;");
            found->printWriterInit = ToolMethod (env, found->printWriterClass, "<init>", "(Ljava/io/Writer;)V");
            found->flush = ToolMethod (env, found->printWriterClass, "flush", "()V");
        }

        if (findFirst != nullptr && orElse != nullptr)
        {
            found->javac = FindTool (env, providerClass, findFirst, orElse, "javac");
            found->jar = FindTool (env, providerClass, findFirst, orElse, "jar");
        }

        if (getProperty != nullptr)
        {
            auto key = env->NewStringUTF ("java.home");
            auto home = ! TakeException (env) && key != nullptr
                            ? (jstring) env->CallStaticObjectMethod (systemClass, getProperty, key)
                            : nullptr;

            // When the property can't be read, javaHome stays empty, which also counts as
            // incomplete.
            if (! TakeException (env))
                found->javaHome = TextOf (env, home);

            for (auto local : { (jobject) key, (jobject) home })
                if (local != nullptr)
                    env->DeleteLocalRef (local);
        }
    }

    for (auto local :
         { (jobject) providerClass, (jobject) optionalClass, (jobject) systemClass, (jobject) throwableClass })
        if (local != nullptr)
            env->DeleteLocalRef (local);

    // All or nothing: a run may use every member without testing it. The two writer classes need
    // no test here, because their constructors are looked up only once both classes are there.
    auto complete = found->virtualMachine != nullptr && found->javac != nullptr && found->jar != nullptr &&
                    found->run != nullptr && found->printStackTrace != nullptr && found->stringWriterInit != nullptr &&
                    found->toString != nullptr && found->printWriterInit != nullptr && found->flush != nullptr &&
                    found->stringClass != nullptr && found->javaHome.isNotEmpty();

    if (! complete)
    {
        JavaEngine::Log ("The JDK tools are not in the Java virtual machine: javac and jar run as child processes");
        return nullptr;
    }

    // Released for good, because detached runs keep this pointer and may use it at any later time.
    tools = found.release();
    return tools;
}

/** The path with every link resolved, or the path itself when it does not exist. */
juce::String RealPath (const juce::String& path)
{
    char resolved[PATH_MAX];
    return realpath (path.toRawUTF8(), resolved) != nullptr ? juce::String::fromUTF8 (resolved) : path;
}

// Returns whether the tool was called, not whether it succeeded: a compile error gives true with a
// non-zero exitCode. On false the result is untouched. The thread must already be attached.
bool RunTool (JNIEnv* env, const TToolsInVirtualMachine& tools, const juce::String& tool,
              const juce::StringArray& arguments, JdkToolRun::TResult& result)
{
    auto provider = tool == "javac" ? tools.javac : tool == "jar" ? tools.jar : nullptr;

    // The frame has room for one string per argument, as the loop below doesn't delete them, plus
    // 16 for the other objects: 40 arguments reserve 56 references. Once it is pushed, every way
    // out has to pop it.
    if (provider == nullptr || env->PushLocalFrame (16 + arguments.size()) != 0)
    {
        TakeException (env);
        return false;
    }

    // Each object is made only if the one before it exists, so a failure anywhere ends as a null
    // list and is handled in one place below.
    auto buffer = env->NewObject (tools.stringWriterClass, tools.stringWriterInit);
    auto writer = ! TakeException (env) && buffer != nullptr
                      ? env->NewObject (tools.printWriterClass, tools.printWriterInit, buffer)
                      : nullptr;
    auto list = ! TakeException (env) && writer != nullptr
                    ? env->NewObjectArray (arguments.size(), tools.stringClass, nullptr)
                    : nullptr;

    if (TakeException (env))
        list = nullptr;

    // A null list also serves as the failure mark that ends the loop. With no arguments the loop
    // is skipped and the tool gets an empty array.
    for (int i = 0; list != nullptr && i < arguments.size(); ++i)
    {
        auto text = arguments[i].toUTF16();
        auto argument = env->NewString ((const jchar*) text.getAddress(), (jsize) text.length());

        if (TakeException (env) || argument == nullptr)
            list = nullptr;
        else
            env->SetObjectArrayElement (list, i, argument);

        if (TakeException (env))
            list = nullptr;
    }

    if (list == nullptr)
    {
        env->PopLocalFrame (nullptr);
        return false;
    }

    // Standard output and standard error both go to the one writer, as a child process's would.
    result.exitCode = env->CallIntMethod (provider, tools.run, writer, writer, list);

    if (auto thrown = env->ExceptionOccurred())
    {
        // A throwable that escapes the tool ends it as an uncaught one ends its program: its trace, and 1.
        env->ExceptionClear();
        // The trace goes to the same writer, so it follows whatever the tool had printed before it
        // threw.
        env->CallVoidMethod (thrown, tools.printStackTrace, writer);
        TakeException (env);
        result.exitCode = 1;
    }

    // Flushed before the buffer is read, so that nothing the print writer still holds is missing
    // from the text.
    env->CallVoidMethod (writer, tools.flush);
    TakeException (env);
    auto text = (jstring) env->CallObjectMethod (buffer, tools.toString);

    if (! TakeException (env))
        result.output = TextOf (env, text);

    // Releases the buffer, the writer, the list and all argument strings together; the output has
    // already been copied.
    env->PopLocalFrame (nullptr);
    return true;
}

/** The folders runs work in, one entry per run. Never destroyed: an abandoned run may end after
    everything else has gone. */
struct TBusyFolders
{
    std::mutex lock;
    std::condition_variable freed;
    juce::StringArray folders;
};

TBusyFolders& GetBusyFolders()
{
    static auto* busy = new TBusyFolders();
    return *busy;
}
} // namespace

//==============================================================================
bool JdkToolRun::CanRunInVirtualMachine (const juce::String& jdkFolder)
{
    // A debugger that suspends the virtual machine would stop the build with it.
    if (jdkFolder.isEmpty() || JavaEngine::mDebug)
        return false;

    auto* tools = GetTools();

    if (tools == nullptr)
        return false;

    // The folder given is the JDK's bin folder: with java.home at /opt/jdk, both /opt/jdk/bin and
    // /opt/jdk/bin/ match. Links are resolved on both sides, so a linked path to the same JDK
    // matches too.
    return RealPath (jdkFolder.trimCharactersAtEnd ("/")) ==
           RealPath (juce::File (tools->javaHome).getChildFile ("bin").getFullPathName());
}

bool JdkToolRun::RunHere (const juce::String& tool, const juce::StringArray& arguments, TResult& result)
{
    auto* tools = GetTools();
    JNIEnv* env = nullptr;

    // A thread that is already attached is used as it is and stays attached, because detaching it
    // would invalidate the env its other code relies on. Only a thread attached here is detached
    // again.
    if (tools == nullptr || tools->virtualMachine->GetEnv ((void**) &env, JNI_VERSION_1_8) != JNI_OK)
    {
        if (tools == nullptr || tools->virtualMachine->AttachCurrentThreadAsDaemon ((void**) &env, nullptr) != JNI_OK)
            return false;

        auto ran = RunTool (env, *tools, tool, arguments, result);
        tools->virtualMachine->DetachCurrentThread();
        return ran;
    }

    return RunTool (env, *tools, tool, arguments, result);
}

// Returns null, without ever calling onEnd, when the tools are missing. Otherwise onEnd is called
// on the run's own thread, unless the run has been abandoned by then.
std::shared_ptr<JdkToolRun> JdkToolRun::Start (const juce::String& tool, const juce::StringArray& arguments,
                                               const juce::File& folder, std::function<void (TResult)> onEnd)
{
    auto* tools = GetTools();

    if (tools == nullptr)
        return nullptr;

    auto run = std::make_shared<JdkToolRun>();
    auto folderPath = folder.getFullPathName();
    auto& busy = GetBusyFolders();

    {
        const std::lock_guard<std::mutex> guard (busy.lock);
        // Added before the thread starts, so a caller that waits for the folder right after Start
        // can't find it free too early.
        busy.folders.add (folderPath);
    }

    // The thread holds the run, not its owner: an abandoned run ends on its own and frees its folder.
    std::thread (
        [tools, run, tool, arguments, folderPath, onEnd = std::move (onEnd)]
        {
            TResult result;
            JNIEnv* env = nullptr;
            auto ran = false;

            if (tools->virtualMachine->AttachCurrentThreadAsDaemon ((void**) &env, nullptr) == JNI_OK)
            {
                ran = RunTool (env, *tools, tool, arguments, result);
                tools->virtualMachine->DetachCurrentThread();
            }

            // A run that couldn't attach or prepare its call still ends like a failed tool, with
            // exit code 1 and a message, so the owner isn't left waiting.
            if (! ran)
            {
                result.exitCode = 1;
                result.output = tool + ": could not be run in the Java virtual machine\n";
            }

            auto& folders = GetBusyFolders();

            {
                const std::lock_guard<std::mutex> guard (folders.lock);
                // Removes one entry only: when two runs work in the same folder, it stays busy
                // until the second has ended as well.
                folders.folders.remove (folders.folders.indexOf (folderPath));
            }

            // Wakes all waiters, since each may wait for a different folder and a single wake-up
            // could reach the wrong one.
            folders.freed.notify_all();

            // Comes after the folder is freed, so onEnd may itself wait for the folder without
            // blocking on its own run.
            if (! run->IsAbandoned())
                onEnd (std::move (result));
        })
        .detach();

    return run;
}

// Returns true as soon as no run is listed for the folder, at once if there is none, and false if
// one remains when the time is up. The lock is released while waiting, so runs can remove their
// entries.
bool JdkToolRun::WaitUntilFolderIsFree (const juce::File& folder, int timeoutMs)
{
    auto path = folder.getFullPathName();
    auto& busy = GetBusyFolders();
    std::unique_lock<std::mutex> guard (busy.lock);
    return busy.freed.wait_for (guard, std::chrono::milliseconds (timeoutMs),
                                [&] { return ! busy.folders.contains (path); });
}

// The answer holds only for the moment of the call, as another thread may start or end a run right
// after it.
bool JdkToolRun::IsFolderBusy (const juce::File& folder)
{
    auto& busy = GetBusyFolders();
    const std::lock_guard<std::mutex> guard (busy.lock);
    return busy.folders.contains (folder.getFullPathName());
}
