/*
 * Maps each kind of folder the program uses to a path, building most from the home folder, the
 * temporary folder or an environment variable looked up on each call. The temporary and channel
 * folders are also created here and must pass one privacy check, while the other functions only
 * compute a path and leave creation to the caller. Refusals come back as an invalid File or an
 * empty name, so callers must test the result before appending to it.
 */
#include "PlatformPaths.h"
#include "prefs/LogLine.h"

#include <cerrno>
#include <mutex>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::File HomeChild (const char* relative)
{
    return PlatformPaths::GetHomeFolder().getChildFile (relative);
}

/** True when the folder exists, or was just made, as a folder only this user can enter. One of
    this user's with looser read bits is closed; a link, another user's folder, or one others
    could have written into is refused. */
bool IsPrivateFolder (const juce::File& folder)
{
    // The pointer refers to text held by the caller's File, so it stays valid throughout this
    // function.
    const auto path = folder.getFullPathName().toRawUTF8();

    // Trying to create first leaves no gap between a check and the creation: success proves the
    // folder is new and this user's. Parents are not created, so a missing one gives false.
    if (::mkdir (path, 0700) == 0)
        return true;

    struct stat info
    {
    };

    // errno must be tested before lstat can overwrite it. lstat doesn't follow links, so a link
    // fails the directory test. Mode 0775 & 0022 leaves 0020 and is refused, because tightening it
    // later wouldn't undo what others had already put there; 0755 leaves 0 and goes on to be
    // closed.
    if (errno != EEXIST || ::lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 0022) != 0)
        return false;

    return (info.st_mode & 0777) == 0700 || ::chmod (path, 0700) == 0;
}
} // namespace

juce::File PlatformPaths::GetHomeFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File PlatformPaths::GetUserApplicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File PlatformPaths::GetSharedDataFolder()
{
    return HomeChild (".local/share");
}

juce::File PlatformPaths::GetHostRuntimeFolder()
{
    return GetSharedDataFolder().getChildFile ("Korvale");
}

juce::File PlatformPaths::GetUserLogsFolder (const juce::String& applicationName)
{
    // A name that gives an empty legal name adds no level, so Logs then sits directly in
    // .local/state.
    return HomeChild (".local/state").getChildFile (MakeLegalFileName (applicationName)).getChildFile ("Logs");
}

juce::File PlatformPaths::GetUserDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File PlatformPaths::GetUserPicturesFolder()
{
    return juce::File::getSpecialLocation (juce::File::userPicturesDirectory);
}

juce::File PlatformPaths::GetJavaRuntimeFolder()
{
    auto javaHome = juce::SystemStats::getEnvironmentVariable ("JAVA_HOME", {});

    // An absolute value replaces the working directory; a relative one is resolved against it.
    if (javaHome.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (javaHome);

    return juce::File (KORVALE_DEFAULT_JAVA_HOME);
}

juce::File PlatformPaths::GetTemporaryFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}

juce::File PlatformPaths::GetDesignerTempFolder()
{
    // Guards the remembered fallback folder, so concurrent callers can't each make their own.
    static std::mutex lock;
    static juce::File madeForThisProcess;
    const std::lock_guard<std::mutex> hold (lock);

    auto base = GetTemporaryFolder();
    auto named = base.getChildFile ("KorvaleModuleDesigner");

    if (IsPrivateFolder (named))
        return named;

    // Reuses the earlier fallback while the temporary folder is unchanged; if it was deleted
    // meanwhile, the check makes it again under the same name.
    if (madeForThisProcess.getParentDirectory() == base && IsPrivateFolder (madeForThisProcess))
        return madeForThisProcess;

    // mkdtemp overwrites the six X characters in place, so it needs this writable copy.
    auto pattern = named.getFullPathName().toStdString() + "-XXXXXX";

    if (::mkdtemp (pattern.data()) == nullptr)
    {
        WriteLogLine ("No private temporary folder could be made in " + base.getFullPathName() + " (" +
                      juce::String (std::strerror (errno)) + ")");
        return {};
    }

    madeForThisProcess = juce::File (juce::String (pattern));
    WriteLogLine (named.getFullPathName() + " is not this user's own folder: using " +
                  madeForThisProcess.getFullPathName());
    return madeForThisProcess;
}

juce::File PlatformPaths::GetChannelFolder()
{
    auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    juce::File folder;

    // The user id in the fallback name keeps users apart in a shared temporary folder.
    if (runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        folder = juce::File (runtime).getChildFile ("korvale");
    else
        folder = GetTemporaryFolder().getChildFile ("korvale-" + juce::String ((int) ::geteuid()));

    if (IsPrivateFolder (folder))
        return folder;

    WriteLogLine (folder.getFullPathName() + " is not this user's own folder: no channel");
    return {};
}

juce::File PlatformPaths::GetExecutableFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

juce::File PlatformPaths::GetShippedDataFolder()
{
    auto overridden = juce::SystemStats::getEnvironmentVariable ("KORVALE_DATA_DIR", {});

    if (overridden.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (overridden);

    return GetExecutableFolder().getChildFile ("data");
}

juce::File PlatformPaths::GetHelpFolder()
{
    return GetShippedDataFolder().getChildFile ("help");
}

juce::String PlatformPaths::MakeLegalFileName (const juce::String& name)
{
    juce::String result;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;
        result << ((c < 32 || c == 127 || c == '/' || c == '\\') ? juce::juce_wchar ('_') : c);
    }

    // Tested after replacement: "/" has become "_" and passes, while ".." or only spaces gives an
    // empty text.
    if (result.trim().isEmpty() || result == "." || result == "..")
        return {};

    // A leading tilde would make the framework read the name as a home folder ("~", "~user").
    if (result.startsWithChar ('~'))
        result = "_" + result.substring (1);

    return result;
}

juce::File PlatformPaths::GetConfinedChild (const juce::File& folder, const juce::String& relativePath)
{
    // Unifying separators first lets "..\x" be recognised as a climb out of the folder.
    auto path = relativePath.replaceCharacter ('\\', '/');

    if (path.isEmpty() || path.startsWithChar ('/') || path.containsChar (0))
        return {};

    auto child = folder.getChildFile (path);

    // ".." parts are already resolved here: "a/../b" stays inside and passes, "a/../../b" lands
    // beside the folder and fails, as does "a/..", which is the folder itself.
    if (! child.isAChildOf (folder))
        return {};

    return child;
}
