#pragma once

#include "ClassDataDescription.h"
#include "JavaMembers.h"
#include "KorvaleClassLoaderCommon.h"
#include "ModuleDescription.h"
#include "NativeFunctionDescription.h"

#include <juce_events/juce_events.h>

struct KorvaleObjects;
struct TSubMenuStuff;

/**
    The process's one Java virtual machine and everything that talks to it.

    The constructor loads the Java runtime, opens and checks the Common Interface library,
    creates the virtual machine (or attaches to the one the process already runs, since JNI
    cannot create a second), has the native table bound, runs the Java system class's start-up
    and creates the module class loader. A failed start still yields an engine; its Java calls
    then do nothing and `mErrorCode` says what failed.

    Every call into Java goes through the call helpers, which take the calling thread's
    environment afresh (attaching the thread as a daemon when needed), clear what an earlier call
    left pending, and turn a Java exception into log lines. They may be called on any thread.
*/
class JavaEngine : public KorvaleClassLoaderCommon, public juce::ChildProcessCoordinator
{
public:
    /** What `mErrorCode` holds after a failed start. */
    enum TJavaEngineError
    {
        JVM_OPEN_FAILED = 1,
        JVM_INIT_FAILED = 2,
        COMMON_LIBRARY_OPEN_FAILED = 5,
        COMMON_LIBRARY_VERSION_WRONG = 6
    };

    /** Receives every line written with Log or LogError, on the writing thread. */
    class JavaEngineListener
    {
    public:
        virtual ~JavaEngineListener() = default;
        virtual void OnLog (const juce::String& line) = 0;
    };

    /** The interface version this program expects of the Common Interface library. */
    static constexpr int commonLibraryVersion = 0x20700;

    /** Runs the whole start-up on the calling thread. */
    JavaEngine();
    ~JavaEngine() override;

    /** The process-wide engine, created on first use by whichever thread asks first. */
    static JavaEngine* GetInstance();

    /** Deletes the process-wide engine; the virtual machine itself lives on. */
    static void DeleteInstance();

    //==============================================================================
    /** The folder of "korvale.jar", with a trailing separator. */
    static juce::String GetJarFilePath();

    /** The folder of the Common Interface library, with a trailing separator. */
    static juce::String GetLibraryPath();

    /** The Java runtime's home folder ($JAVA_HOME or the JDK the program was built for), with a trailing separator. */
    static juce::String GetJavaRuntimePath();

    /** The file name of the Common Interface library in GetLibraryPath(). */
    static juce::String GetCommonLibraryFileName();

    /** An exported function of the opened Common Interface library; null when the library is not
        open or lacks it. */
    static void* GetCommonFunction (const char* name) { return commonLibrary.getFunction (name); }

    /** The virtual machine's options as the current static settings give them. */
    static juce::StringArray GetVirtualMachineOptions();

    /** The module-API version of the Java side ("API_VERSION" of korvale/core/Values); 0 when unknown. */
    int GetAPIVersion();

    //==============================================================================
    /** The calling thread's environment, attaching the thread as a daemon when needed; null without a virtual machine.
     */
    JNIEnv* GetJNIEnv() const;

    void CallStaticVoidMethod (jclass javaClass, jmethodID method);
    void CallVoidMethod (jobject object, jmethodID method, ...);
    bool CallBooleanMethod (jobject object, jmethodID method, ...);

    /** 0 when the call cannot be made; a Java exception is reported and cleared. */
    double CallDoubleMethod (jobject object, jmethodID method, ...);

    /** The result is a local reference the caller deletes; null on failure. */
    jobject CallObjectMethod (jobject object, jmethodID method);
    jobject CallObjectMethod (jobject object, jmethodID method, void* argument);

    /** Reports and clears a Java exception pending on `env`. */
    void CheckExceptions (JNIEnv* env);

    /** A throwable's text: its own line, its frames, and each cause with its frames. */
    juce::String GetExceptionMessage (jthrowable throwable);

    static void _append_exception_trace_messages (JNIEnv& env, juce::String& text, jthrowable throwable,
                                                  jmethodID getCause, jmethodID getStackTrace,
                                                  jmethodID throwableToString, jmethodID frameToString);

    /** Writes one line to the current logger (or standard error) and to every listener. Any thread. */
    static void Log (juce::String line);
    static void LogError (juce::String line);

    //==============================================================================
    /** Finds a class; null, with the lookup error cleared, when it is missing. A local reference. */
    static jclass FindClass (JNIEnv* env, const char* javaClass);

    /** Looks a member up on `javaClass` by its entry; null, with the error cleared, when missing. */
    static jmethodID GetMethod (JNIEnv* env, jclass javaClass, const JavaMember& member);
    static jfieldID GetField (JNIEnv* env, jclass javaClass, const JavaMember& member);

    /** A Java string's text (empty for null). */
    static juce::String GetJavaString (JNIEnv* env, jstring text);

    /** A new Java String array holding the texts as UTF-8; null when it cannot be made. */
    static jobjectArray NewStringArray (JNIEnv* env, const juce::StringArray& texts);

    /** A global reference to java.nio.ByteOrder.LITTLE_ENDIAN, for buffers shared with native code; null
        when it cannot be had. */
    static jobject NewLittleEndianOrder (JNIEnv* env);

    /** A Java enumeration constant's ordinal; -1 for null. A Java exception is logged and cleared. */
    static int GetEnumOrdinal (JNIEnv* env, jobject constant);

    //==============================================================================
    /** `text` begins with groups "{{" name "}}": finds or makes the nested sub-menu node of each under
        `parent` and answers the innermost; the item's own text goes to `outText`. A ticked entry
        ticks the nodes it makes and the innermost one. */
    static TSubMenuStuff* FindOrCreateMenu (juce::String& text, TSubMenuStuff* parent, juce::String& outText,
                                            bool ticked);

    /** Fills the node's own popup menu from its children, sub-menus completed first. */
    static void AppendSubMenus (TSubMenuStuff* node);

    //==============================================================================
    /** A new module class loader as a global reference; with `parentModule` it serves only that module's classes. */
    jobject CreateKorvaleClassLoader (juce::String* parentModule);

    /** Drops the records of module classes without live objects and makes a fresh class loader. */
    void ResetClassLoader();

    /** The bytes of a class for a Java class loader, once per record; any thread. */
    jbyteArray JavaEngine_GetClassData (JNIEnv* env, jobject loader, jstring name) override;

    /** The bytes of one jar entry, with their count in `size`; null and 0 when the entry is missing. */
    static std::unique_ptr<char[]> LoadFileFromJarFile (std::shared_ptr<juce::MemoryBlock> jar, juce::String entryName,
                                                        int& size);

    /** The bytes of the zip's entry at `index` as a class file, with their count in `size`; null
        and 0 when the entry is empty, damaged or inflates to more than a class file can be. */
    static std::unique_ptr<char[]> ReadClassFileEntry (juce::ZipFile& zip, int index, int& size);

    /** Offers the bytes of one class to the class loader; the engine owns the record from now on. */
    void AddClassData (std::unique_ptr<ClassDataDescription> record);

    /** The number of class-byte records not yet served. */
    int GetNumClassData() const;

    //==============================================================================
    /** Queues one native-method row; a null function is dropped. */
    void RegisterJavaFunction (juce::String name, juce::String signature, void* function);

    /** Binds the queued rows to `className` (internal form) and empties the queue. */
    void RegisterJavaFunctions (juce::String className);

    /** Queues every row of one class of the native table, with the library's addresses, and binds them. */
    void RegisterNativeTableClass (const juce::String& javaClass);

    /** Binds the whole native table, class by class, in table order. */
    void RegisterJNIFunctions (JNIEnv* env);

    //==============================================================================
    /** A new Java module object of the class as a global reference, or null; fills `description` when given. */
    jobject LoadModule (KorvaleObjects* objects, const char* className, unsigned int moduleId,
                        ModuleDescription* description, bool isBuiltIn, jobject existing);

    /** True when a class record of that name exists. */
    bool IsModuleClassLoaded (const juce::String& className) const;

    /** A copy of the class record of that name; false when there is none. */
    bool GetModuleDescription (const juce::String& className, ModuleDescription& out) const;

    /** Counts one live object of the class less (never below 0). */
    void ReleaseModuleInstance (const juce::String& className);

    /** Creates the Java twin of the record once. */
    void CreateJavaKorvaleObjects (KorvaleObjects* objects);

    /** Tells the Java twin the highest bus channel in use. */
    void SetNumberOfBuses (KorvaleObjects* objects, int first, int second);

    // juce::ChildProcessCoordinator: the engine starts no worker.
    void handleMessageFromWorker (const juce::MemoryBlock&) override {}

    //==============================================================================
    /** True once the start-up ran to its end. */
    bool mInitialized = false;

    /** A TJavaEngineError, 0 when nothing failed. */
    int mErrorCode = 0;

    /** The loaded Java runtime library (a dlopen handle). */
    void* mVMLibrary = nullptr;

    JavaVM* mJavaVM = nullptr;

    /** The engine's module class loader (global reference). */
    jobject mClassLoader = nullptr;

    /** java/lang/System (global reference) and its static gc(), for callers that ask for a collection. */
    jclass mSystemClass = nullptr;
    jmethodID mGarbageCollectMethod = nullptr;

    static std::atomic<JavaEngine*> mEngine;

    /** Start the virtual machine with the debug agent, which connects out to `mDebugPort` on loopback. */
    static bool mDebug;
    static int mDebugPort;

    /** This instance runs a module for profiling: attaching stays possible. */
    static bool mProfile;

    /** The opened Common Interface library; every native lookup uses it. */
    static juce::DynamicLibrary commonLibrary;

    static juce::ListenerList<JavaEngineListener, juce::Array<JavaEngineListener*, juce::CriticalSection>>
        moduleListeners;

private:
    void Start();
    void CloseVirtualMachineLibrary();
    jobject CreateModuleObject (JNIEnv* env, const ModuleDescription& record, unsigned int moduleId,
                                KorvaleObjects* objects, const juce::String& exceptionText);
    std::unique_ptr<ClassDataDescription> TakeClassData (const juce::String& className, const juce::String& moduleName,
                                                         bool moduleMustMatch, int& index);
    void ReturnClassData (std::unique_ptr<ClassDataDescription> record, int index);

    /** Guards the class and class-data records, which Java threads reach through the class loader. */
    juce::CriticalSection recordLock;

    juce::OwnedArray<ModuleDescription> mModuleDescriptions;
    juce::OwnedArray<ClassDataDescription> mClassData;
    juce::OwnedArray<NativeFunctionDescription> mPendingNatives;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JavaEngine)
};

/** The 0xAARRGGBB value of a java/awt/Color object; 0 without one. Leaves no Java exception pending. */
juce::uint32 JH_GetColor (JNIEnv* env, jobject colour);
