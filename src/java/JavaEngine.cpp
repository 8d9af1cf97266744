/*
 * Starts or joins the process's Java virtual machine, binds native functions to Java classes, and
 * creates Java module objects for the host. GetInstance constructs the engine, and the constructor
 * runs Start, which loads the libraries, obtains the machine, registers natives and creates the
 * first class loader. Class files wait in mClassData until LoadModule defines a main class from
 * them or JavaEngine_GetClassData hands one to a Java loader. LoadModule keeps one
 * ModuleDescription per class, whose instance count decides whether ResetClassLoader may replace
 * the loader. While the engine runs, changes to both lists are made under recordLock.
 */
#include "JavaEngine.h"
#include "JavaModule.h"
#include "NativeTable.h"
#include "TSubMenuStuff.h"
#include "core/KorvaleObjects.h"
#include "core/ZipEntryReader.h"
#include "host_ui/DialogLayer.h"
#include "prefs/LogLine.h"
#include "prefs/PlatformPaths.h"

#include <dlfcn.h>
#include <cstdarg>
#include <cstring>

// Atomic so that GetInstance can read it without a lock once the engine exists.
std::atomic<JavaEngine*> JavaEngine::mEngine{ nullptr };
// The debug and profile settings are read while the machine options are built, so they have to be
// set before the first GetInstance call. They cannot alter a machine that already runs.
bool JavaEngine::mDebug = false;
int JavaEngine::mDebugPort = 9009;
bool JavaEngine::mProfile = false;
// Static, so the opened library is shared by the whole class and not tied to one engine object.
// Start closes it before opening it again.
juce::DynamicLibrary JavaEngine::commonLibrary;
juce::ListenerList<JavaEngine::JavaEngineListener, juce::Array<JavaEngine::JavaEngineListener*, juce::CriticalSection>>
    JavaEngine::moduleListeners;

namespace
{
using GetCreatedJavaVMsFunction = jint (*) (JavaVM**, jsize, jsize*);
using CreateJavaVMFunction = jint (*) (JavaVM**, void**, void*);

// Class loaders hold the engine's address; the engine clears it before it goes, so that a
// loader that outlives it asks nobody.
juce::CriticalSection loaderListLock;
// Weak references let the garbage collector reclaim a loader although it is listed here.
// CreateKorvaleClassLoader drops the collected ones each time it adds another.
juce::Array<jweak> createdLoaders;

// For C++ exceptions that escape a call into Java. Java exceptions stay pending in the JNIEnv and
// go to the log instead.
void ShowNativeExceptionBox (const juce::String& message)
{
    DialogLayer::ShowModal (DialogLayer::MakeMessageBox (DialogLayer::Icon::info, "Exception", message));
}
} // namespace

//==============================================================================
JavaEngine::JavaEngine()
{
    Start();
}

// Java references are released first, while the machine pointer is still set, then the thread
// detaches and the libraries close. Reversing this would leave no JNIEnv to release them through.
JavaEngine::~JavaEngine()
{
    // Null when no machine was obtained, for example after a failed Start. Then the Java side is
    // skipped and just the native records are dropped.
    auto* env = GetJNIEnv();

    for (auto* record : mModuleDescriptions)
    {
        if (env != nullptr)
        {
            if (record->classRef != nullptr)
                env->DeleteGlobalRef (record->classRef);

            if (record->loaderRef != nullptr)
                env->DeleteGlobalRef (record->loaderRef);
        }
    }

    mModuleDescriptions.clear();

    if (mJavaVM != nullptr)
    {
        if (env != nullptr)
        {
            if (mSystemClass != nullptr)
                env->DeleteGlobalRef (mSystemClass);

            if (mClassLoader != nullptr)
                env->DeleteGlobalRef (mClassLoader);

            if (auto loaderClass = FindClass (env, JavaMembers::ClassLoaderEngine.javaClass))
            {
                auto engineField = GetField (env, loaderClass, JavaMembers::ClassLoaderEngine);
                const juce::ScopedLock sl (loaderListLock);

                for (auto loader : createdLoaders)
                {
                    // A weak reference compares equal to null once its object has been collected.
                    // Loaders that still live get address 0 in place of this engine's address.
                    if (engineField != nullptr && ! env->IsSameObject (loader, nullptr))
                        env->SetLongField (loader, engineField, 0);

                    env->DeleteWeakGlobalRef (loader);
                }

                createdLoaders.clear();
                env->DeleteLocalRef (loaderClass);
            }
        }

        mSystemClass = nullptr;
        mClassLoader = nullptr;
        // The machine is left running, not destroyed, because a process cannot create a second one
        // after the first. A later Start finds it again through JNI_GetCreatedJavaVMs.
        mJavaVM->DetachCurrentThread();
        mJavaVM = nullptr;
    }

    CloseVirtualMachineLibrary();
    commonLibrary.close();
    mClassData.clear();
    mPendingNatives.clear();

    // Clears the instance pointer only if it still names this object. After DeleteInstance it is
    // already null or names a newer engine, and neither may be overwritten.
    auto* self = this;
    mEngine.compare_exchange_strong (self, nullptr);
}

// The pointer is published only after the constructor, and so all of Start, has returned. The lock
// is re-entrant, so a call from within Start on the same thread would not wait but would begin
// building a second engine. Code that Start runs must therefore use the engine it is given.
JavaEngine* JavaEngine::GetInstance()
{
    if (auto* engine = mEngine.load())
        return engine;

    static juce::CriticalSection creationLock;
    const juce::ScopedLock sl (creationLock);

    // Checked again under the lock, since another thread may have built the engine between the
    // first check and the lock.
    if (mEngine.load() == nullptr)
        mEngine = new JavaEngine();

    return mEngine.load();
}

// The pointer becomes null before the destructor runs, so nobody can fetch an engine that is half
// torn down. Deleting null does nothing, so repeated calls are harmless.
void JavaEngine::DeleteInstance()
{
    delete mEngine.exchange (nullptr);
}

//==============================================================================
juce::String JavaEngine::GetJarFilePath()
{
    // The trailing separator is part of the result, because callers append a file name directly.
    return PlatformPaths::GetShippedDataFolder().getFullPathName() + juce::File::getSeparatorString();
}

juce::String JavaEngine::GetLibraryPath()
{
    return GetJarFilePath();
}

juce::String JavaEngine::GetJavaRuntimePath()
{
    return PlatformPaths::GetJavaRuntimeFolder().getFullPathName() + juce::File::getSeparatorString();
}

juce::String JavaEngine::GetCommonLibraryFileName()
{
    return "libKorvaleCommon.so";
}

juce::StringArray JavaEngine::GetVirtualMachineOptions()
{
    juce::StringArray options;
    // Keep the class path as the first option: Start writes element 0 to the log.
    options.add ("-Djava.class.path=" + GetJarFilePath() + "korvale.jar");
    options.add ("-XX:+UseG1GC");
    options.add ("-XX:+UseStringDeduplication");
    options.add ("-Djava.awt.headless=true");

    // Profilers connect through the attach mechanism, so it stays available when profiling is on.
    if (! mProfile)
        options.add ("-XX:+DisableAttachMechanism");

    // The debug agent listens for nobody: it connects out to the designer's port on loopback,
    // where the designer checks whose connection it is.
    if (mDebug)
        options.add ("-agentlib:jdwp=transport=dt_socket,server=n,suspend=n,address=127.0.0.1:" +
                     juce::String (mDebugPort));

    return options;
}

// The handle is nulled after closing, so Start and the destructor can both call this without
// closing a handle twice.
void JavaEngine::CloseVirtualMachineLibrary()
{
    if (mVMLibrary != nullptr)
        dlclose (mVMLibrary);

    mVMLibrary = nullptr;
}

// Each early return sets mErrorCode and leaves before mInitialized becomes true. The order
// matters: the machine library supplies the creation functions, the common library supplies the
// natives, and both must be open before Java code runs.
void JavaEngine::Start()
{
    auto optionTexts = GetVirtualMachineOptions();
    WriteLogLine (optionTexts[0]);
    WriteLogLine ("Selecting G1GC.");

    // The quit signals stay the application's: left to the virtual machine, a SIGTERM would end
    // the process from a Java thread while the application still runs, and nothing would be saved.
    optionTexts.add ("-Xrs");

    std::vector<std::string> optionStorage;
    std::vector<JavaVMOption> options ((size_t) optionTexts.size());

    // The strings are all stored before a pointer into them is taken below. A later push_back
    // could move the strings and leave the options pointing at freed memory. The storage must also
    // live until createJavaVM has read the options.
    for (auto& text : optionTexts)
        optionStorage.push_back (text.toStdString());

    for (size_t i = 0; i < options.size(); ++i)
        options[i].optionString = optionStorage[i].data();

    JavaVMInitArgs initArgs{};
    initArgs.version = JNI_VERSION_10;
    initArgs.nOptions = (jint) options.size();
    initArgs.options = options.data();
    // With JNI_FALSE an option the machine does not know makes creation fail, so a misspelt option
    // shows up as JVM_INIT_FAILED instead of being ignored.
    initArgs.ignoreUnrecognized = JNI_FALSE;

    WriteLogLine ("Creating Java Virtual Machine (JVM).");

    auto runtimePath = GetJavaRuntimePath() + "lib/server/libjvm.so";
    WriteLogLine ("Opening KRE at " + runtimePath);

    // The running virtual machine must never be unmapped, whatever happens to this handle.
    CloseVirtualMachineLibrary();
    // RTLD_NODELETE keeps the code mapped after dlclose, which is why the handle can be closed
    // while Java threads still run. RTLD_GLOBAL offers its symbols to libraries loaded later.
    mVMLibrary = dlopen (runtimePath.toRawUTF8(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);

    if (mVMLibrary == nullptr)
    {
        WriteLogLine ("Could not open virtual machine library.");
        mErrorCode = JVM_OPEN_FAILED;
        return;
    }

    auto getCreatedJavaVMs = (GetCreatedJavaVMsFunction) dlsym (mVMLibrary, "JNI_GetCreatedJavaVMs");
    auto createJavaVM = (CreateJavaVMFunction) dlsym (mVMLibrary, "JNI_CreateJavaVM");

    if (getCreatedJavaVMs == nullptr || createJavaVM == nullptr)
    {
        WriteLogLine ("Could not locate virtual machine library function.");
        mErrorCode = JVM_INIT_FAILED;
        return;
    }

    auto libraryPath = GetLibraryPath() + GetCommonLibraryFileName();
    WriteLogLine ("Opening Common Interface at " + libraryPath);
    commonLibrary.close();

    if (! commonLibrary.open (libraryPath))
    {
        WriteLogLine ("Failed to open Common Interface at " + libraryPath);
        CloseVirtualMachineLibrary();
        mErrorCode = COMMON_LIBRARY_OPEN_FAILED;
        return;
    }

    if (auto getLibraryVersion = (int (*)()) commonLibrary.getFunction ("GetLibraryVersion"))
    {
        auto version = getLibraryVersion();

        // The two sides must agree exactly; a newer library is refused just like an older one.
        // Both libraries are closed again before any machine has been created.
        if (version != commonLibraryVersion)
        {
            WriteLogLine ("Common Library version " + juce::String::toHexString (version) +
                          " does not match our version " + juce::String::toHexString (commonLibraryVersion));
            commonLibrary.close();
            CloseVirtualMachineLibrary();
            mErrorCode = COMMON_LIBRARY_VERSION_WRONG;
            return;
        }
    }

    // True when the library reports that its natives are bound already, as when an earlier engine
    // in this process did it. Registration below is then skipped.
    bool nativesBound = false;

    if (auto isInitialized = (bool (*)()) commonLibrary.getFunction ("IsInitialized"))
        nativesBound = isInitialized();

    if (auto setFolders = (void (*) (const char*, const char*, const char*)) commonLibrary.getFunction ("SetFolders"))
    {
        auto executableFolder =
            PlatformPaths::GetExecutableFolder().getFullPathName() + juce::File::getSeparatorString();
        auto documentsFolder = PlatformPaths::GetUserDocumentsFolder().getFullPathName();
        setFolders (executableFolder.toRawUTF8(), GetLibraryPath().toRawUTF8(), documentsFolder.toRawUTF8());
    }

    JavaVM* existing = nullptr;
    jsize numExisting = 0;
    // Room for one result is enough, since a process holds at most one machine.
    getCreatedJavaVMs (&existing, 1, &numExisting);

    if (numExisting > 0 && existing != nullptr)
    {
        WriteLogLine ("Attaching to existing VM..");
        // A machine that already exists keeps the options it was created with, so initArgs has no
        // effect on this path.
        mJavaVM = existing;

        JavaVMAttachArgs attachArgs{ JNI_VERSION_10, nullptr, nullptr };
        JNIEnv* attachedEnv = nullptr;
        mJavaVM->AttachCurrentThread ((void**) &attachedEnv, &attachArgs);
    }

    // Still null means there was nothing to attach to. The same test after the creation call
    // detects a failed creation.
    if (mJavaVM == nullptr)
    {
        WriteLogLine ("Creating new VM..");
        JNIEnv* createdEnv = nullptr;
        createJavaVM (&mJavaVM, (void**) &createdEnv, &initArgs);
    }

    if (mJavaVM == nullptr)
    {
        WriteLogLine ("ERROR:  Failed to create JVM.");
        mErrorCode = JVM_INIT_FAILED;
        return;
    }

    WriteLogLine ("JVM successfully created.");

    if (auto* env = GetJNIEnv())
    {
        if (auto systemClass = FindClass (env, JavaMembers::SystemGc.javaClass))
        {
            // FindClass returns a local reference, which is valid only on this thread and while it
            // stays attached. The class is kept across calls, so it needs a global one.
            mSystemClass = (jclass) env->NewGlobalRef (systemClass);
            mGarbageCollectMethod = GetMethod (env, systemClass, JavaMembers::SystemGc);
            env->DeleteLocalRef (systemClass);
        }

        // Natives are bound before the application's Java initialisation is called. A native
        // method reached from there without a binding would raise UnsatisfiedLinkError.
        if (! nativesBound)
        {
            RegisterJNIFunctions (env);

            // Told only after registration, so that the next engine's IsInitialized query can skip
            // it.
            if (auto setInitialized = (void (*)()) commonLibrary.getFunction ("SetInitialized"))
                setInitialized();
        }

        if (auto korvaleSystem = FindClass (env, JavaMembers::SystemInitializeApplication.javaClass))
        {
            if (auto initializeApplication = GetMethod (env, korvaleSystem, JavaMembers::SystemInitializeApplication))
                CallStaticVoidMethod (korvaleSystem, initializeApplication);

            env->DeleteLocalRef (korvaleSystem);
        }
    }

    // Nulled so that ResetClassLoader has no old reference to delete and simply creates the first
    // loader.
    mClassLoader = nullptr;
    ResetClassLoader();

    WriteLogLine ("Korvale API Version Number " + juce::String (GetAPIVersion()));

    mInitialized = true;
    // The starting thread does not stay attached. Its next JNI use goes through GetJNIEnv, which
    // attaches it again.
    mJavaVM->DetachCurrentThread();
}

// Reads a static integer field of a Java class. 0 stands for no machine, no such class or no such
// field.
int JavaEngine::GetAPIVersion()
{
    auto* env = GetJNIEnv();

    if (env == nullptr)
        return 0;

    int version = 0;

    if (auto valuesClass = FindClass (env, JavaMembers::ValuesApiVersion.javaClass))
    {
        if (auto field = GetField (env, valuesClass, JavaMembers::ValuesApiVersion))
            version = env->GetStaticIntField (valuesClass, field);

        env->DeleteLocalRef (valuesClass);
    }

    return version;
}

//==============================================================================
namespace
{
// JNI requires a thread to detach before it ends: a thread this engine attached does so on its way out.
struct AttachedThread
{
    ~AttachedThread()
    {
        if (virtualMachine != nullptr)
            virtualMachine->DetachCurrentThread();
    }

    // Set only on threads that GetJNIEnv attached. It stays null on threads that Java or other
    // code attached, so their attachment is left alone when they end.
    JavaVM* virtualMachine = nullptr;
};

// One per thread; its destructor runs as the thread ends, which is when the detach has to happen.
thread_local AttachedThread attachedThread;
} // namespace

// Gives the calling thread's JNIEnv, attaching the thread if needed. A JNIEnv belongs to one
// thread, so callers fetch it on each use and must not store it or pass it on. Null means there is
// no machine or attaching failed.
JNIEnv* JavaEngine::GetJNIEnv() const
{
    if (mJavaVM == nullptr)
        return nullptr;

    JNIEnv* env = nullptr;

    // Asked first so that a thread which is already attached, such as a Java thread inside a
    // native call, is not marked for detaching.
    if (mJavaVM->GetEnv ((void**) &env, JNI_VERSION_1_8) == JNI_OK)
        return env;

    // Attached as a daemon, so that the thread does not hold up a shutdown of the machine, which
    // waits for non-daemon threads.
    if (mJavaVM->AttachCurrentThreadAsDaemon ((void**) &env, nullptr) == JNI_OK)
    {
        attachedThread.virtualMachine = mJavaVM;
        return env;
    }

    return nullptr;
}

namespace
{
// After a helper's call: a pending exception becomes the lead-in line and the exception's text.
void ReportCallException (JavaEngine& engine, JNIEnv* env, const char* leadIn)
{
    if (! env->ExceptionCheck())
        return;

    JavaEngine::Log (leadIn);
    auto throwable = env->ExceptionOccurred();
    // The exception must be cleared before its text is fetched, because GetExceptionMessage calls
    // Java methods and JNI forbids that while one is pending.
    env->ExceptionClear();
    JavaEngine::Log (engine.GetExceptionMessage (throwable));
    env->DeleteLocalRef (throwable);
}
} // namespace

// Like the other call helpers, it does nothing when the environment, target or method is null, so
// callers can pass on a failed lookup. Exceptions end in the log and the caller gets no sign of
// them.
void JavaEngine::CallStaticVoidMethod (jclass javaClass, jmethodID method)
{
    auto* env = GetJNIEnv();

    if (env == nullptr || javaClass == nullptr || method == nullptr)
        return;

    // A leftover exception would make the call illegal. Clearing it here also discards it
    // unlogged, so a caller that cares must check before using a helper.
    env->ExceptionClear();
    env->CallStaticVoidMethod (javaClass, method);
    ReportCallException (*this, env, "Exception occurred calling static void method.");
}

// Arguments travel as C varargs and are not checked against the method's descriptor. Pass the
// exact JNI types: a plain int where Java expects a long would be read with the wrong size, so
// cast it to jlong.
void JavaEngine::CallVoidMethod (jobject object, jmethodID method, ...)
{
    auto* env = GetJNIEnv();

    if (env == nullptr || object == nullptr || method == nullptr)
        return;

    env->ExceptionClear();

    va_list args;
    va_start (args, method);
    env->CallVoidMethodV (object, method, args);
    va_end (args);

    ReportCallException (*this, env, "Exception occurred calling void method.");
}

// False is also the answer when the call could not be made, so it does not prove that the Java
// method ran.
bool JavaEngine::CallBooleanMethod (jobject object, jmethodID method, ...)
{
    auto* env = GetJNIEnv();

    if (env == nullptr || object == nullptr || method == nullptr)
        return false;

    env->ExceptionClear();

    va_list args;
    va_start (args, method);
    auto result = env->CallBooleanMethodV (object, method, args);
    va_end (args);

    ReportCallException (*this, env, "Exception occurred calling boolean method.");
    return result == JNI_TRUE;
}

// Returns 0.0 when the environment, object or method is null. Arguments follow the varargs rule of
// CallVoidMethod.
double JavaEngine::CallDoubleMethod (jobject object, jmethodID method, ...)
{
    auto* env = GetJNIEnv();

    if (env == nullptr || object == nullptr || method == nullptr)
        return 0.0;

    env->ExceptionClear();

    va_list args;
    va_start (args, method);
    auto result = env->CallDoubleMethodV (object, method, args);
    va_end (args);

    ReportCallException (*this, env, "Exception occurred calling double method.");
    return (double) result;
}

// The result is a local reference that the caller releases. On a native thread nothing frees it
// before the thread detaches, so loops must delete each one.
jobject JavaEngine::CallObjectMethod (jobject object, jmethodID method)
{
    auto* env = GetJNIEnv();

    if (env == nullptr || object == nullptr || method == nullptr)
        return nullptr;

    env->ExceptionClear();
    auto result = env->CallObjectMethod (object, method);
    ReportCallException (*this, env, "Exception occurred calling object method.");
    return result;
}

jobject JavaEngine::CallObjectMethod (jobject object, jmethodID method, void* argument)
{
    auto* env = GetJNIEnv();

    if (env == nullptr || object == nullptr || method == nullptr)
        return nullptr;

    env->ExceptionClear();
    // The argument must be a JNI reference or null, although its type is void*. It is handed to
    // Java as an object, so a native pointer here would corrupt the call.
    auto result = env->CallObjectMethod (object, method, (jobject) argument);
    ReportCallException (*this, env, "Exception occurred calling object method.");
    return result;
}

// For code that calls JNI directly instead of through the helpers. It returns at once when nothing
// is pending, and otherwise leaves the environment clear for further calls.
void JavaEngine::CheckExceptions (JNIEnv* env)
{
    if (mJavaVM == nullptr || env == nullptr || ! env->ExceptionCheck())
        return;

    auto throwable = env->ExceptionOccurred();
    // Prints the trace to the error stream and, as a side effect, clears the pending exception, so
    // GetExceptionMessage can call Java. The reference was therefore taken beforehand.
    env->ExceptionDescribe();

    if (throwable != nullptr)
    {
        Log (GetExceptionMessage (throwable));
        env->DeleteLocalRef (throwable);
    }

    env->ExceptionClear();
}

// Builds the full trace text, causes included. No exception may be pending when it is called. The
// text is empty when a class or one of the four methods cannot be found; the throwable stays the
// caller's to release.
juce::String JavaEngine::GetExceptionMessage (jthrowable throwable)
{
    auto* env = GetJNIEnv();

    if (env == nullptr || throwable == nullptr)
        return {};

    juce::String text;
    auto throwableClass = FindClass (env, JavaMembers::ThrowableGetCause.javaClass);
    auto frameClass = FindClass (env, JavaMembers::StackTraceElementToString.javaClass);

    if (throwableClass != nullptr && frameClass != nullptr)
    {
        auto getCause = GetMethod (env, throwableClass, JavaMembers::ThrowableGetCause);
        auto getStackTrace = GetMethod (env, throwableClass, JavaMembers::ThrowableGetStackTrace);
        auto throwableToString = GetMethod (env, throwableClass, JavaMembers::ThrowableToString);
        auto frameToString = GetMethod (env, frameClass, JavaMembers::StackTraceElementToString);

        if (getCause != nullptr && getStackTrace != nullptr && throwableToString != nullptr && frameToString != nullptr)
            _append_exception_trace_messages (*env, text, throwable, getCause, getStackTrace, throwableToString,
                                              frameToString);
    }

    if (throwableClass != nullptr)
        env->DeleteLocalRef (throwableClass);

    if (frameClass != nullptr)
        env->DeleteLocalRef (frameClass);

    return text;
}

namespace
{
// Calls an object method for the exception text; an exception it raises itself is dropped.
jobject CallForText (JNIEnv& env, jobject object, jmethodID method)
{
    auto result = env.CallObjectMethod (object, method);

    // Clearing matters beyond the lost text: the trace builder goes on making JNI calls right
    // afterwards.
    if (env.ExceptionCheck())
    {
        env.ExceptionClear();
        return nullptr;
    }

    return result;
}

// The text of a Java string that the caller took, released right after.
juce::String TakeStringText (JNIEnv& env, jobject text)
{
    // A null reference gives an empty string, so a toString that failed leaves a blank in the
    // trace and does not stop it.
    auto result = JavaEngine::GetJavaString (&env, (jstring) text);

    if (text != nullptr)
        env.DeleteLocalRef (text);

    return result;
}
} // namespace

// Writes the throwable, its frames indented by four spaces, then "Caused by:" and the same for
// each cause. With a caused by b and b caused by a, round one writes a and moves to b; round two
// writes b, finds that its cause is the starting throwable, and stops.
void JavaEngine::_append_exception_trace_messages (JNIEnv& env, juce::String& text, jthrowable throwable,
                                                   jmethodID getCause, jmethodID getStackTrace,
                                                   jmethodID throwableToString, jmethodID frameToString)
{
    // Causes can form a cycle (a.initCause (b); b.initCause (a)): each throwable is written once.
    juce::Array<jobject> seen;
    // The first throwable belongs to the caller, so it is never added to seen, which is released
    // at the end. That is why it gets a comparison of its own below.
    jobject current = throwable;

    while (current != nullptr)
    {
        auto frames = (jobjectArray) CallForText (env, current, getStackTrace);

        // A failed getStackTrace ends the whole trace before this throwable's own text is written.
        // Text from earlier rounds is kept.
        if (frames == nullptr)
            break;

        auto ownText = TakeStringText (env, CallForText (env, current, throwableToString));

        if (text.isEmpty())
            text = ownText;
        else
            text << "\nCaused by: " << ownText;

        auto numFrames = env.GetArrayLength (frames);

        for (jsize i = 0; i < numFrames; ++i)
        {
            auto frame = env.GetObjectArrayElement (frames, i);
            text << "\n    " << TakeStringText (env, CallForText (env, frame, frameToString));

            // Released in each round, because JNI guarantees room for only 16 local references
            // unless more is requested, and a trace is often longer.
            if (frame != nullptr)
                env.DeleteLocalRef (frame);
        }

        env.DeleteLocalRef (frames);

        auto cause = CallForText (env, current, getCause);
        // Two references to one object can have different values, so identity has to be asked of
        // the machine and not tested with ==.
        bool repeated = env.IsSameObject (cause, throwable);

        for (auto earlier : seen)
            repeated = repeated || env.IsSameObject (cause, earlier);

        // Added even when it repeats an earlier object, because getCause returned a fresh
        // reference that still has to be released below.
        if (cause != nullptr)
            seen.add (cause);

        current = repeated ? nullptr : cause;
    }

    for (auto reference : seen)
        env.DeleteLocalRef (reference);
}

// Listeners run on the calling thread before this returns, which can be any thread that reports an
// exception.
void JavaEngine::Log (juce::String line)
{
    WriteLogLine (line);
    moduleListeners.call ([&line] (JavaEngineListener& listener) { listener.OnLog (line); });
}

// Sends the line the same way as Log; nothing in the text marks it as an error.
void JavaEngine::LogError (juce::String line)
{
    Log (line);
}

//==============================================================================
jclass JavaEngine::FindClass (JNIEnv* env, const char* javaClass)
{
    // Takes the internal name with slashes and returns a local reference the caller releases. On a
    // thread with no Java frame, JNI searches through the system class loader, so classes defined
    // by the module loader are not found this way.
    if (env == nullptr)
        return nullptr;

    auto result = env->FindClass (javaClass);

    // A missing class raises NoClassDefFoundError. Clearing it turns the lookup into a plain null
    // that callers test.
    if (result == nullptr)
        env->ExceptionClear();

    return result;
}

// The member's kind selects the static or instance lookup; JNI keeps these apart and the wrong one
// finds nothing. The lookup also initialises the class, so static initialisers may run here.
jmethodID JavaEngine::GetMethod (JNIEnv* env, jclass javaClass, const JavaMember& member)
{
    if (env == nullptr || javaClass == nullptr)
        return nullptr;

    auto result = member.kind == JavaMember::Kind::StaticMethod
                      ? env->GetStaticMethodID (javaClass, member.name, member.descriptor)
                      : env->GetMethodID (javaClass, member.name, member.descriptor);

    // Clearing NoSuchMethodError lets LoadModule look up a long row of methods of which a class
    // may lack some.
    if (result == nullptr)
        env->ExceptionClear();

    return result;
}

// Follows the pattern of GetMethod for fields. The id found must be used with the matching
// accessor, static or instance.
jfieldID JavaEngine::GetField (JNIEnv* env, jclass javaClass, const JavaMember& member)
{
    if (env == nullptr || javaClass == nullptr)
        return nullptr;

    auto result = member.kind == JavaMember::Kind::StaticField
                      ? env->GetStaticFieldID (javaClass, member.name, member.descriptor)
                      : env->GetFieldID (javaClass, member.name, member.descriptor);

    if (result == nullptr)
        env->ExceptionClear();

    return result;
}

// Returns -1 for a null constant or when the method is missing, a value that no real ordinal has.
int JavaEngine::GetEnumOrdinal (JNIEnv* env, jobject constant)
{
    if (env == nullptr || constant == nullptr)
        return -1;

    jint ordinal = -1;
    auto constantClass = env->GetObjectClass (constant);

    if (auto method = GetMethod (env, constantClass, JavaMembers::EnumOrdinal))
        ordinal = env->CallIntMethod (constant, method);

    // DeleteLocalRef is among the few JNI functions allowed while an exception is pending, so the
    // release can come before the check.
    env->DeleteLocalRef (constantClass);
    GetInstance()->CheckExceptions (env);
    return ordinal;
}

juce::String JavaEngine::GetJavaString (JNIEnv* env, jstring text)
{
    if (env == nullptr || text == nullptr)
        return {};

    auto* chars = env->GetStringUTFChars (text, nullptr);

    if (chars == nullptr)
    {
        env->ExceptionClear();
        return {};
    }

    // The text is copied into the result first, since the character buffer is gone once it is
    // released.
    auto result = juce::String::fromUTF8 (chars);
    env->ReleaseStringUTFChars (text, chars);
    return result;
}

// Returns a global reference, so the caller may keep it across threads and calls and has to delete
// it. Null if the class or field is not found.
jobject JavaEngine::NewLittleEndianOrder (JNIEnv* env)
{
    auto orderClass = FindClass (env, "java/nio/ByteOrder");

    if (orderClass == nullptr)
        return nullptr;

    jobject result = nullptr;
    auto field = env->GetStaticFieldID (orderClass, "LITTLE_ENDIAN", "Ljava/nio/ByteOrder;");
    env->ExceptionClear();

    if (field != nullptr)
    {
        auto order = env->GetStaticObjectField (orderClass, field);
        result = env->NewGlobalRef (order);
        env->DeleteLocalRef (order);
    }

    env->DeleteLocalRef (orderClass);
    return result;
}

// Returns a local reference to a Java array of the same length as the list. An empty list gives an
// empty array; null means the environment, class or allocation failed.
jobjectArray JavaEngine::NewStringArray (JNIEnv* env, const juce::StringArray& texts)
{
    if (env == nullptr)
        return nullptr;

    auto stringClass = env->FindClass ("java/lang/String");

    if (stringClass == nullptr)
    {
        env->ExceptionClear();
        return nullptr;
    }

    auto array = env->NewObjectArray (texts.size(), stringClass, nullptr);
    env->DeleteLocalRef (stringClass);

    for (int i = 0; array != nullptr && i < texts.size(); ++i)
    {
        auto text = env->NewStringUTF (texts[i].toRawUTF8());
        env->SetObjectArrayElement (array, i, text);
        // The array now holds the string, so the local reference can go. Without this a long list
        // would pile up one reference per element.
        env->DeleteLocalRef (text);
    }

    env->ExceptionClear();
    return array;
}

//==============================================================================
jobject JavaEngine::CreateKorvaleClassLoader (juce::String* parentModule)
{
    // Creates a Java loader that knows this engine's address. The result is a global reference
    // owned by the caller; null means no environment, class or constructor was found, or the
    // constructor threw.
    auto* env = GetJNIEnv();
    auto loaderClass = FindClass (env, JavaMembers::ClassLoaderInit.javaClass);

    if (loaderClass == nullptr)
        return nullptr;

    jobject loader = nullptr;

    if (auto init = GetMethod (env, loaderClass, JavaMembers::ClassLoaderInit))
    {
        // Cast to the base class before becoming a number, because a base part may lie at a
        // different address from the whole object. Code that turns the number back into a pointer
        // must use the same base type.
        auto engineAddress = (jlong) (juce::pointer_sized_int) static_cast<KorvaleClassLoaderCommon*> (this);
        auto local = env->NewObject (loaderClass, init, engineAddress);
        CheckExceptions (env);

        if (local != nullptr)
        {
            loader = env->NewGlobalRef (local);
            env->DeleteLocalRef (local);

            {
                const juce::ScopedLock sl (loaderListLock);

                // Removes the entries of loaders already collected, so the list does not grow with
                // each loader ever made. The weak reference itself still has to be deleted.
                createdLoaders.removeIf (
                    [env] (jweak collected)
                    {
                        if (! env->IsSameObject (collected, nullptr))
                            return false;

                        env->DeleteWeakGlobalRef (collected);
                        return true;
                    });

                createdLoaders.add (env->NewWeakGlobalRef (loader));
            }

            // With a name set, JavaEngine_GetClassData serves this loader only classes of that
            // module. When the field is empty it matches by class name alone.
            if (parentModule != nullptr)
            {
                if (auto field = GetField (env, loaderClass, JavaMembers::ClassLoaderParentModule))
                {
                    auto name = env->NewStringUTF (parentModule->toRawUTF8());
                    env->SetObjectField (loader, field, name);
                    env->DeleteLocalRef (name);
                }
            }
        }
    }

    env->DeleteLocalRef (loaderClass);
    return loader;
}

// A loader cannot define the same class twice, so loading a changed module class needs a new
// loader. This forgets the loaded modules and swaps the loader, but leaves everything as it was if
// a module that is not built in still has instances.
void JavaEngine::ResetClassLoader()
{
    auto* env = GetJNIEnv();

    if (env == nullptr)
        return;

    {
        // The lock ends with this block, before the new loader is created, so no Java constructor
        // runs while it is held.
        const juce::ScopedLock sl (recordLock);

        for (auto* record : mModuleDescriptions)
            if (! record->isBuiltIn && record->instanceCount != 0)
                return;

        // Runs backwards because remove moves the later entries down; going forwards would skip
        // the entry after each removal.
        for (int i = mModuleDescriptions.size(); --i >= 0;)
        {
            auto* record = mModuleDescriptions.getUnchecked (i);

            // Built-in records stay, with their class references and method ids, so LoadModule can
            // go on using them after the reset.
            if (record->isBuiltIn)
                continue;

            if (record->classRef != nullptr)
                env->DeleteGlobalRef (record->classRef);

            if (record->loaderRef != nullptr)
                env->DeleteGlobalRef (record->loaderRef);

            mModuleDescriptions.remove (i);
        }
    }

    if (mClassLoader != nullptr)
        env->DeleteGlobalRef (mClassLoader);

    mClassLoader = CreateKorvaleClassLoader (nullptr);
}

// Takes the first matching record out of the list and gives it to the caller, with its position in
// index for ReturnClassData. Suppose "p/A" is listed for module "m/X" at 0 and for "m/Y" at 1:
// asking with module "m/Y" and moduleMustMatch set yields 1, and without it yields 0. If nothing
// matches, index is left alone.
std::unique_ptr<ClassDataDescription> JavaEngine::TakeClassData (const juce::String& className,
                                                                 const juce::String& moduleName, bool moduleMustMatch,
                                                                 int& index)
{
    const juce::ScopedLock sl (recordLock);

    for (int i = 0; i < mClassData.size(); ++i)
    {
        auto* record = mClassData.getUnchecked (i);

        if (record->className == className && (! moduleMustMatch || record->moduleName == moduleName))
        {
            index = i;
            return std::unique_ptr<ClassDataDescription> (mClassData.removeAndReturn (i));
        }
    }

    return {};
}

// Puts a taken record back where it was, so that the search order among records of the same class
// name is kept. If the list has shrunk meanwhile, insert appends at the end.
void JavaEngine::ReturnClassData (std::unique_ptr<ClassDataDescription> record, int index)
{
    const juce::ScopedLock sl (recordLock);
    mClassData.insert (index, record.release());
}

// Hands a class file to a Java loader. Each record is served once: it leaves the list and is
// destroyed on return, so a second request finds nothing unless another record has the same name.
jbyteArray JavaEngine::JavaEngine_GetClassData (JNIEnv* env, jobject loader, jstring name)
{
    if (env == nullptr || name == nullptr)
        return nullptr;

    // Java passes names with dots, records hold them with slashes: "p.q.A" is looked up as
    // "p/q/A".
    auto className = GetJavaString (env, name).replaceCharacter ('.', '/');
    juce::String parentModule;

    if (loader != nullptr)
    {
        auto loaderClass = env->GetObjectClass (loader);

        if (auto field = GetField (env, loaderClass, JavaMembers::ClassLoaderParentModule))
        {
            auto parent = (jstring) env->GetObjectField (loader, field);
            parentModule = GetJavaString (env, parent);

            if (parent != nullptr)
                env->DeleteLocalRef (parent);
        }

        env->DeleteLocalRef (loaderClass);
    }

    int index = 0;
    auto record = TakeClassData (className, parentModule, parentModule.isNotEmpty(), index);

    if (record == nullptr)
        return nullptr;

    if (record->dataSize == -1)
    {
        // Also replaces the -1 in dataSize with the real size, so a record that is put back below
        // is not unpacked a second time.
        record->data = LoadFileFromJarFile (record->jarData, record->jarEntryName, record->dataSize);
        // Drops this record's share of the jar. The memory is freed when the last record using it
        // lets go.
        record->jarData.reset();
    }

    auto bytes = env->NewByteArray (record->dataSize);

    if (bytes == nullptr)
    {
        env->ExceptionClear();
        // The Java heap had no room for the array. Putting the record back lets a later request
        // succeed.
        ReturnClassData (std::move (record), index);
        return nullptr;
    }

    if (record->dataSize > 0)
        env->SetByteArrayRegion (bytes, 0, record->dataSize, (const jbyte*) record->data.get());

    return bytes;
}

// Finds the entry by its exact name, case included, and takes the first match. On a null jar, a
// missing entry or a failed read, size is 0 and the result is null.
std::unique_ptr<char[]> JavaEngine::LoadFileFromJarFile (std::shared_ptr<juce::MemoryBlock> jar, juce::String entryName,
                                                         int& size)
{
    size = 0;

    if (jar == nullptr)
        return {};

    // Reads the jar in place without copying it; the shared pointer passed by value keeps the
    // memory alive meanwhile. The stream is declared before the zip, which refers to it, so it is
    // also destroyed after it.
    juce::MemoryInputStream stream (*jar, false);
    juce::ZipFile zip (stream);

    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (zip.getEntry (i)->filename == entryName)
            return ReadClassFileEntry (zip, i, size);

    return {};
}

// Unpacks one entry into a new buffer owned by the caller. An empty entry counts as a failure,
// since a class file cannot be empty.
std::unique_ptr<char[]> JavaEngine::ReadClassFileEntry (juce::ZipFile& zip, int index, int& size)
{
    size = 0;
    juce::MemoryBlock bytes;

    if (! ReadZipEntry (zip, index, ClassDataDescription::maxClassFileBytes, bytes) || bytes.isEmpty())
        return {};

    std::unique_ptr<char[]> data (new char[bytes.getSize()]);
    std::memcpy (data.get(), bytes.getData(), bytes.getSize());
    // The limit passed above is 32 << 20 = 33,554,432 bytes, so a size within it fits an int.
    size = (int) bytes.getSize();
    return data;
}

// Takes ownership and appends, so of two records that match a request the one added earlier is
// served first.
void JavaEngine::AddClassData (std::unique_ptr<ClassDataDescription> record)
{
    if (record == nullptr)
        return;

    const juce::ScopedLock sl (recordLock);
    mClassData.add (record.release());
}

// Counts the classes still waiting. Those taken for serving or defining are no longer in the list.
int JavaEngine::GetNumClassData() const
{
    const juce::ScopedLock sl (recordLock);
    return mClassData.size();
}

//==============================================================================
void JavaEngine::RegisterJavaFunction (juce::String name, juce::String signature, void* function)
{
    // Queues a binding without naming its class; RegisterJavaFunctions later binds the whole queue
    // to one class. A null function is left out, so one missing symbol does not stop the others
    // from being bound.
    if (function != nullptr)
        mPendingNatives.add (new NativeFunctionDescription{ name, signature, function });
}

void JavaEngine::RegisterJavaFunctions (juce::String className)
{
    if (mPendingNatives.isEmpty())
        return;

    if (auto* env = GetJNIEnv())
    {
        if (auto javaClass = FindClass (env, className.toRawUTF8()))
        {
            std::vector<std::string> texts;
            std::vector<JNINativeMethod> methods;

            // As with the machine options, the strings are complete before pointers into them are
            // taken. Row i has its name at 2i and its signature at 2i + 1, so row 3 uses texts 6
            // and 7.
            for (auto* row : mPendingNatives)
            {
                texts.push_back (row->name.toStdString());
                texts.push_back (row->signature.toStdString());
            }

            for (int i = 0; i < mPendingNatives.size(); ++i)
                methods.push_back ({ texts[(size_t) i * 2].data(), texts[(size_t) i * 2 + 1].data(),
                                     mPendingNatives.getUnchecked (i)->function });

            env->RegisterNatives (javaClass, methods.data(), (jint) methods.size());

            // A name or signature that matches no native method of the class raises
            // NoSuchMethodError. Clearing it allows the next class to be registered.
            if (env->ExceptionCheck())
                env->ExceptionClear();

            env->DeleteLocalRef (javaClass);
        }
    }

    // Emptied even if the class was not found, because leftover rows would otherwise be bound to
    // whichever class comes next.
    mPendingNatives.clear();
}

// Queues the table rows of one class and binds them together. The table holds names without the
// package, which is put in front for the class lookup.
void JavaEngine::RegisterNativeTableClass (const juce::String& javaClass)
{
    for (auto& row : NativeTable::rows)
    {
        if (javaClass != row.javaClass)
            continue;

        // A closed library or a missing symbol both give null, which RegisterJavaFunction then
        // skips.
        void* function = commonLibrary.getNativeHandle() != nullptr ? commonLibrary.getFunction (row.symbol) : nullptr;
        RegisterJavaFunction (row.javaName, row.signature, function);
    }

    RegisterJavaFunctions (NativeTable::javaPackage + javaClass);
}

void JavaEngine::RegisterJNIFunctions (JNIEnv*)
{
    // Classes whose rows a class registrar of their own binds; every other class is bound here.
    struct ClassRegistrar
    {
        const char* javaClass;
        void (*registerFunctions) (JavaEngine*);
    };

    static const ClassRegistrar registrars[] = { { "KorvaleModule", &JavaModule::RegisterJavaFunctions } };

    juce::StringArray classes;

    // The class list comes from the table, so a registrar below runs only if its class has at
    // least one row there.
    for (auto& row : NativeTable::rows)
        classes.addIfNotAlreadyThere (row.javaClass);

    for (auto& javaClass : classes)
    {
        auto registrar = std::find_if (std::begin (registrars), std::end (registrars),
                                       [&] (const ClassRegistrar& r) { return javaClass == r.javaClass; });

        if (registrar != std::end (registrars))
            registrar->registerFunctions (this);
        else
            RegisterNativeTableClass (javaClass);
    }
}

//==============================================================================
jobject JavaEngine::CreateModuleObject (JNIEnv* env, const ModuleDescription& record, unsigned int moduleId,
                                        KorvaleObjects* objects, const juce::String& exceptionText)
{
    // Returns a local reference, or null on failure. A Java exception is left pending here; the
    // caller has to report and clear it before its next JNI call.
    jobject local = nullptr;

    try
    {
        // The id is widened to jlong because the constructor's arguments pass as varargs, where a
        // 32-bit value would be read as the wrong size.
        local = env->NewObject (record.classRef, record.initMethod, (jlong) moduleId,
                                objects != nullptr ? objects->javaTwin : nullptr);
    }
    catch (...)
    {
        ShowNativeExceptionBox (exceptionText);
    }

    return local;
}

namespace
{
void ReportModuleCreationException (JavaEngine& engine, JNIEnv* env)
{
    if (! env->ExceptionCheck())
        return;

    JavaEngine::Log ("Exception occurred creating module.");
    auto throwable = env->ExceptionOccurred();
    env->ExceptionClear();
    JavaEngine::Log (engine.GetExceptionMessage (throwable));
    env->DeleteLocalRef (throwable);
}
} // namespace

// Creates a module object and returns a global reference the caller owns. A class already on
// record just gets another instance. Otherwise the class is found or defined, its methods are
// looked up and a record is added, which takes over `existing` as its loader reference. Null can
// also mean that the class has no matching constructor, in which case description is still filled
// in.
jobject JavaEngine::LoadModule (KorvaleObjects* objects, const char* className, unsigned int moduleId,
                                ModuleDescription* description, bool isBuiltIn, jobject existing)
{
    auto name = juce::String::fromUTF8 (className != nullptr ? className : "");
    Log ("LoadModule -- loading class " + name);

    auto* env = GetJNIEnv();

    if (env == nullptr || name.isEmpty())
        return nullptr;

    // Longer names are refused, not cut, because records are found again by comparing the whole
    // name. A null className has already left through the empty-name test, so strlen never sees
    // it.
    if (std::strlen (className) > (size_t) ModuleDescription::maxClassNameBytes)
    {
        Log ("LoadModule -- class name too long: " + name);
        return nullptr;
    }

    // The module's constructor receives the Java twin, so it has to exist before the object is
    // made.
    if (objects != nullptr && objects->javaTwin == nullptr)
        CreateJavaKorvaleObjects (objects);

    // A copy, so the module's constructor can run below without recordLock being held.
    ModuleDescription known;

    if (GetModuleDescription (name, known))
    {
        if (description != nullptr)
            *description = known;

        if (known.initMethod == nullptr)
            return nullptr;

        env->ExceptionClear();
        auto local = CreateModuleObject (env, known, moduleId, objects,
                                         "Exception while creating new module object (existing module).");
        ReportModuleCreationException (*this, env);

        if (local == nullptr)
            return nullptr;

        auto object = env->NewGlobalRef (local);
        env->DeleteLocalRef (local);

        const juce::ScopedLock sl (recordLock);

        // The record is searched again because `known` is a copy. The raised count keeps
        // ResetClassLoader from dropping the class until ReleaseModuleInstance lowers it.
        for (auto* record : mModuleDescriptions)
        {
            if (std::strcmp (record->className, className) == 0)
            {
                ++record->instanceCount;
                break;
            }
        }

        return object;
    }

    Log ("Class not found, calling LoadJavaModule.");
    jclass moduleClass = nullptr;

    // Succeeds for classes on the machine's own class path. Module classes offered as bytes are
    // handled in the other branch.
    if (auto found = FindClass (env, className))
    {
        moduleClass = (jclass) env->NewGlobalRef (found);
        env->DeleteLocalRef (found);
    }
    else
    {
        int index = 0;
        // A module is named after its main class, so the same name serves as class name and module
        // name.
        auto record = TakeClassData (name, name, true, index);

        if (record == nullptr)
            return nullptr;

        // The module's main class may sit in a large jar whose classes stay packed until needed.
        if (record->dataSize == -1)
        {
            record->data = LoadFileFromJarFile (record->jarData, record->jarEntryName, record->dataSize);
            record->jarData.reset();
        }

        // Java resolves the classes this one refers to through the loader that defined it, so
        // mClassLoader is given here and not the system loader.
        auto defined = env->DefineClass (record->className.toRawUTF8(), mClassLoader, (const jbyte*) record->data.get(),
                                         record->dataSize);
        CheckExceptions (env);

        if (defined == nullptr)
        {
            // The record goes back with its bytes already unpacked, so another attempt can be made
            // without the jar.
            ReturnClassData (std::move (record), index);
            return nullptr;
        }

        moduleClass = (jclass) env->NewGlobalRef (defined);
        env->DeleteLocalRef (defined);
    }

    auto record = std::make_unique<ModuleDescription>();
    std::strncpy (record->className, className, (size_t) ModuleDescription::maxClassNameBytes);
    record->isBuiltIn = isBuiltIn;
    record->classRef = moduleClass;
    record->loaderRef = existing;

    // A lookup gives null for a method the class does not have, and only initMethod is tested
    // here, so users of the others must test them first. The ids remain valid while the class is
    // loaded, which the global classRef ensures.
    record->initMethod = GetMethod (env, moduleClass, JavaMembers::ModuleInit);
    record->initializeMethod = GetMethod (env, moduleClass, JavaMembers::ModuleInitialize);
    record->addToSystemMethod = GetMethod (env, moduleClass, JavaMembers::ModuleAddToSystem);
    record->destroyMethod = GetMethod (env, moduleClass, JavaMembers::ModuleDestroy);
    record->processSampleMethod = GetMethod (env, moduleClass, JavaMembers::ModuleProcessSample);
    record->getTooltipTextMethod = GetMethod (env, moduleClass, JavaMembers::ModuleGetTooltipText);
    record->getStateInformationMethod = GetMethod (env, moduleClass, JavaMembers::ModuleGetStateInformation);
    record->setStateInformationMethod = GetMethod (env, moduleClass, JavaMembers::ModuleSetStateInformation);
    record->getStateInformationForVariationsMethod =
        GetMethod (env, moduleClass, JavaMembers::ModuleGetStateInformationForVariations);
    record->setStateInformationForVariationsMethod =
        GetMethod (env, moduleClass, JavaMembers::ModuleSetStateInformationForVariations);
    record->onUndoRedoMethod = GetMethod (env, moduleClass, JavaMembers::ModuleOnUndoRedo);
    record->editComponentValueMethod = GetMethod (env, moduleClass, JavaMembers::ModuleEditComponentValue);
    record->setPresetLoadingStatusMethod = GetMethod (env, moduleClass, JavaMembers::ModuleSetPresetLoadingStatus);
    record->setVariationLoadingStatusMethod =
        GetMethod (env, moduleClass, JavaMembers::ModuleSetVariationLoadingStatus);
    record->onRandomizedMethod = GetMethod (env, moduleClass, JavaMembers::ModuleOnRandomized);
    record->onResetMethod = GetMethod (env, moduleClass, JavaMembers::ModuleOnReset);
    record->onVariationListChangedMethod = GetMethod (env, moduleClass, JavaMembers::ModuleOnVariationListChanged);

    jobject object = nullptr;

    if (record->initMethod != nullptr)
    {
        env->ExceptionClear();
        Log ("Creating new class " + name);

        auto local = CreateModuleObject (env, *record, moduleId, objects,
                                         "Exception while creating new module object (new module).");
        Log (local != nullptr ? "New class created." : "Failed to create new class.");
        ReportModuleCreationException (*this, env);

        if (local != nullptr)
        {
            object = env->NewGlobalRef (local);
            env->DeleteLocalRef (local);
            ++record->instanceCount;

            if (auto moduleBase = FindClass (env, JavaMembers::ModuleWidth.javaClass))
            {
                // Read after construction, so a width assigned by the module's constructor is the
                // one recorded. The id comes from the class named in the member table and works
                // for objects of its subclasses too.
                if (auto widthField = GetField (env, moduleBase, JavaMembers::ModuleWidth))
                    record->width = env->GetDoubleField (object, widthField);

                env->DeleteLocalRef (moduleBase);
            }
        }
    }
    else
    {
        // Without a constructor there is no object to ask, so the record gets a fixed width.
        record->width = 3.0;
    }

    // Copied after the count and width are set, so the caller sees them: a first successful load
    // reports an instance count of 1.
    if (description != nullptr)
        *description = *record;

    const juce::ScopedLock sl (recordLock);
    // Added even when no object could be made. The class is loaded by now and its bytes are used
    // up, so a retry has to find it on record and not define it again.
    mModuleDescriptions.add (record.release());
    return object;
}

// True as soon as a record exists, even with no instance alive.
bool JavaEngine::IsModuleClassLoaded (const juce::String& className) const
{
    ModuleDescription unused;
    return GetModuleDescription (className, unused);
}

// The copy holds the same Java references as the record, which still owns them. Do not delete them
// through the copy, and do not use them once the record is removed. If the class is unknown, out
// is not changed.
bool JavaEngine::GetModuleDescription (const juce::String& className, ModuleDescription& out) const
{
    const juce::ScopedLock sl (recordLock);

    for (auto* record : mModuleDescriptions)
    {
        if (className == juce::String::fromUTF8 (record->className))
        {
            out = *record;
            return true;
        }
    }

    return false;
}

// Lowers the count and nothing more: the object's global reference stays the caller's to delete,
// and the class stays loaded until ResetClassLoader or the destructor.
void JavaEngine::ReleaseModuleInstance (const juce::String& className)
{
    const juce::ScopedLock sl (recordLock);

    for (auto* record : mModuleDescriptions)
    {
        if (className == juce::String::fromUTF8 (record->className))
        {
            // Held at zero, because ResetClassLoader treats any other value, a negative one
            // included, as a module in use.
            if (record->instanceCount > 0)
                --record->instanceCount;

            return;
        }
    }
}

// Makes the Java counterpart once; later calls return at once because javaTwin is set. Java
// receives the native address as a long, so the object must not move or go away while Java still
// uses it.
void JavaEngine::CreateJavaKorvaleObjects (KorvaleObjects* objects)
{
    auto* env = GetJNIEnv();

    if (objects == nullptr || objects->javaTwin != nullptr || env == nullptr)
        return;

    auto twinClass = FindClass (env, JavaMembers::ObjectsInit.javaClass);

    if (twinClass == nullptr)
        return;

    if (auto init = GetMethod (env, twinClass, JavaMembers::ObjectsInit))
    {
        Log ("Creating KorvaleObjects class for java.");
        jobject local = nullptr;

        try
        {
            local = env->NewObject (twinClass, init, (jlong) (juce::pointer_sized_int) objects);
        }
        catch (...)
        {
            ShowNativeExceptionBox ("Exception while creating javaKorvaleObjects object.");
        }

        // A constructor that threw leaves an exception pending, which must be cleared before the
        // JNI calls that follow.
        CheckExceptions (env);

        if (local != nullptr)
        {
            objects->javaTwin = env->NewGlobalRef (local);
            env->DeleteLocalRef (local);
        }
    }

    env->DeleteLocalRef (twinClass);
}

// Does nothing until the Java twin exists, so values passed before that are not remembered.
void JavaEngine::SetNumberOfBuses (KorvaleObjects* objects, int first, int second)
{
    auto* env = GetJNIEnv();

    if (objects == nullptr || objects->javaTwin == nullptr || env == nullptr)
        return;

    auto twinClass = env->GetObjectClass (objects->javaTwin);

    if (auto method = GetMethod (env, twinClass, JavaMembers::ObjectsSetHighestBusChannel))
        CallVoidMethod (objects->javaTwin, method, (jint) first, (jint) second);

    env->DeleteLocalRef (twinClass);
}

//==============================================================================
// The host's log as the Common Interface library reaches it (for the system class's log natives).
extern "C" __attribute__ ((visibility ("default"))) void KorvaleHost_WriteLog (const char* text, int isError)
{
    // A null text becomes an empty line. The C linkage and default visibility on this function let
    // another library find it by its plain name.
    auto line = juce::String::fromUTF8 (text != nullptr ? text : "");

    if (isError != 0)
        JavaEngine::LogError (line);
    else
        JavaEngine::Log (line);
}

//==============================================================================
TSubMenuStuff* JavaEngine::FindOrCreateMenu (juce::String& text, TSubMenuStuff* parent, juce::String& outText,
                                             bool ticked)
{
    // Walks down one menu level per "{{name}}" prefix, creating missing levels. For
    // "{{A}}{{B}}Item", round one takes "A" and leaves "{{B}}Item"; round two takes "B" and leaves
    // "Item", which goes to outText while node B is returned. The caller's text is shortened along
    // the way.
    auto* node = parent;

    for (;;)
    {
        juce::String name;

        if (text.contains ("{{"))
        {
            auto open = text.indexOf ("{{");
            auto close = text.indexOf ("}}");
            name = close > open + 2 ? text.substring (open + 2, close) : juce::String();
            // Without a closing mark close is -1, so the text still loses one character: "{{A"
            // gives an empty name and leaves "{A". As the text shrinks in each round, the loop
            // ends for any input.
            text = text.substring (close + 2);
        }
        else
        {
            // Reached only in the first round, when the text has no marks at all. The text itself
            // then names the submenu and is also returned in outText.
            name = text;
        }

        TSubMenuStuff* found = nullptr;

        for (auto& child : node->children)
        {
            if (child->text == name)
            {
                found = child.get();
                break;
            }
        }

        if (found == nullptr)
        {
            auto made = std::make_shared<TSubMenuStuff>();
            made->text = name;
            made->menu = std::make_unique<juce::PopupMenu>();
            made->isSubMenu = true;
            made->tickedSubMenu = ticked;
            node->children.add (made);
            // The raw pointer stays good after `made` goes out of scope, because the children list
            // shares ownership.
            found = made.get();
        }

        node = found;

        if (! text.contains ("{{"))
            break;
    }

    outText = text;

    // Needed for a node that already existed, since the creation branch was skipped for it. The
    // mark is never removed here, so one ticked entry is enough to keep the submenu ticked.
    if (ticked)
        node->tickedSubMenu = true;

    return node;
}

// Turns the node tree into JUCE menus. Call it once per finished tree, because a second call would
// append the same items again. A node with children must have a menu to receive them.
void JavaEngine::AppendSubMenus (TSubMenuStuff* node)
{
    for (auto& child : node->children)
    {
        // The child's menu is filled first because addSubMenu takes the menu by value; entries
        // added to it afterwards would not show up.
        if (! child->children.isEmpty())
            AppendSubMenus (child.get());

        if (child->isSubMenu)
            node->menu->addSubMenu (child->text, *child->menu, true, nullptr, child->tickedSubMenu, 0);
        else if (child->isSeparator)
            node->menu->addSeparator();
        else
            node->menu->addItem (child->itemId, child->text, child->enabled, child->ticked);
    }
}

juce::uint32 JH_GetColor (JNIEnv* env, jobject colour)
{
    // Packs a Java colour into 0xAARRGGBB by calling its getters. Null input gives 0, which is
    // fully transparent black.
    if (env == nullptr || colour == nullptr)
        return 0;

    auto colourClass = env->GetObjectClass (colour);

    if (colourClass == nullptr)
        return 0;

    auto* engine = JavaEngine::GetInstance();

    auto call = [&] (const char* name)
    {
        jint value = 0;

        if (auto method = env->GetMethodID (colourClass, name, "()I"))
            value = env->CallIntMethod (colour, method);

        // Checked after each getter, so a missing or failing one is logged and cleared before the
        // next call.
        engine->CheckExceptions (env);
        return value;
    };

    auto red = call ("getRed");
    auto green = call ("getGreen");
    auto blue = call ("getBlue");
    auto transparency = call ("getTransparency");

    // The transparency mode only says whether the colour is opaque; the alpha itself comes from getAlpha.
    auto alpha = transparency == 1 ? 0xff : call ("getAlpha");
    env->DeleteLocalRef (colourClass);

    // Masking keeps a value outside 0 to 255 from spilling into its neighbours, and the unsigned
    // type keeps the shift by 24 out of the sign bit. Opaque red 255, green 128, blue 0 gives
    // 0xffff8000.
    auto byte = [] (jint value) { return (juce::uint32) (value & 0xff); };
    return (byte (alpha) << 24) | (byte (red) << 16) | (byte (green) << 8) | byte (blue);
}
