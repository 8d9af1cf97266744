// The Common Interface library: the C entry points that the Java engine opens with dlopen and
// that korvale.jar's natives are bound to. The forwarders of the module and component natives
// are generated from the native table; the version query, the initialisation flag, the folder
// setters, the class loader's native and the system natives are here.
#include "KorvaleCommonForwarding.h"
#include "java/KorvaleClassLoaderCommon.h"

#include <dlfcn.h>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#ifndef KORVALE_COMMON_LIBRARY_VERSION
#define KORVALE_COMMON_LIBRARY_VERSION 0x20700
#endif

namespace
{
std::atomic<bool> initialized{ false };

std::mutex folderLock;
std::string applicationFolder;
std::string libraryFolder;
std::string documentsFolder;
std::string recordingFolder;

jstring NewFolderString (JNIEnv* env, const std::string& folder)
{
    std::lock_guard<std::mutex> lock (folderLock);
    return env->NewStringUTF (folder.c_str());
}

// System log lines go to the host's log when the host program offers its log entry point.
void WriteLog (JNIEnv* env, jstring text, bool isError)
{
    if (env == nullptr || text == nullptr)
        return;

    auto* chars = env->GetStringUTFChars (text, nullptr);

    if (chars == nullptr)
    {
        env->ExceptionClear();
        return;
    }

    using HostLogFunction = void (*) (const char*, int);

    if (auto hostLog = (HostLogFunction) dlsym (RTLD_DEFAULT, "KorvaleHost_WriteLog"))
        hostLog (chars, isError ? 1 : 0);
    else
        std::fprintf (stderr, "%s\n", chars);

    env->ReleaseStringUTFChars (text, chars);
}
} // namespace

KORVALE_EXPORT int GetLibraryVersion()
{
    return KORVALE_COMMON_LIBRARY_VERSION;
}

KORVALE_EXPORT bool IsInitialized()
{
    return initialized.load();
}

KORVALE_EXPORT void SetInitialized()
{
    initialized = true;
}

KORVALE_EXPORT void SetFolders (const char* application, const char* library, const char* documents)
{
    std::lock_guard<std::mutex> lock (folderLock);
    applicationFolder = application != nullptr ? application : "";
    libraryFolder = library != nullptr ? library : "";
    documentsFolder = documents != nullptr ? documents : "";
}

/** The folder the patch's recordings go to, chosen on the host's input/output panel; until one is
    chosen the documents folder. */
KORVALE_EXPORT void SetRecordingFolder (const char* folder)
{
    std::lock_guard<std::mutex> lock (folderLock);
    recordingFolder = folder != nullptr ? folder : "";
}

//==============================================================================
KORVALE_EXPORT jbyteArray JNICALL JavaEngine_GetClassData (JNIEnv* env, jobject loader, jstring name)
{
    if (env == nullptr || loader == nullptr)
        return nullptr;

    auto loaderClass = env->GetObjectClass (loader);
    auto field =
        env->GetFieldID (loaderClass, JavaMembers::ClassLoaderEngine.name, JavaMembers::ClassLoaderEngine.descriptor);
    env->DeleteLocalRef (loaderClass);

    if (field == nullptr)
    {
        env->ExceptionClear();
        return nullptr;
    }

    auto* service = reinterpret_cast<KorvaleClassLoaderCommon*> ((std::intptr_t) env->GetLongField (loader, field));
    return service != nullptr ? service->JavaEngine_GetClassData (env, loader, name) : nullptr;
}

//==============================================================================
KORVALE_EXPORT void JNICALL JavaEngine_PrepareProcessor (JNIEnv*, jclass) {}

KORVALE_EXPORT jstring JNICALL JavaEngine_GetApplicationPath (JNIEnv* env, jclass)
{
    return NewFolderString (env, applicationFolder);
}

KORVALE_EXPORT jstring JNICALL JavaEngine_GetLibraryPath (JNIEnv* env, jclass)
{
    return NewFolderString (env, libraryFolder);
}

KORVALE_EXPORT jstring JNICALL JavaEngine_GetDocumentsPath (JNIEnv* env, jclass)
{
    return NewFolderString (env, documentsFolder);
}

KORVALE_EXPORT jstring JNICALL JavaEngine_GetRecordingPath (JNIEnv* env, jclass)
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock (folderLock);
        folder = recordingFolder.empty() ? documentsFolder : recordingFolder;
    }
    return env->NewStringUTF (folder.c_str());
}

KORVALE_EXPORT void JNICALL JavaEngine_LogFromJava (JNIEnv* env, jclass, jstring text)
{
    WriteLog (env, text, false);
}

KORVALE_EXPORT void JNICALL JavaEngine_LogErrorFromJava (JNIEnv* env, jclass, jstring text)
{
    WriteLog (env, text, true);
}

// A menu needs a module's panel to appear on: the system class's menu is refused.
KORVALE_EXPORT jint JNICALL JavaEngine_ShowDropDownMenu (JNIEnv*, jclass, jobjectArray, jint, jobject)
{
    return -1;
}
