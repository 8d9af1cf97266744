#include "PlatformPaths.h"

namespace
{
juce::File HomeChild (const char* relative)
{
    return PlatformPaths::GetHomeFolder().getChildFile (relative);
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

    if (javaHome.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (javaHome);

    return juce::File (KORVALE_DEFAULT_JAVA_HOME);
}

juce::File PlatformPaths::GetTemporaryFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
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

juce::String PlatformPaths::MakeLegalFileName (const juce::String& name)
{
    juce::String result;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;
        result << ((c < 32 || c == 127 || c == '/' || c == '\\') ? juce::juce_wchar ('_') : c);
    }

    if (result.trim().isEmpty() || result == "." || result == "..")
        return {};

    // A leading tilde would make the framework read the name as a home folder ("~", "~user").
    if (result.startsWithChar ('~'))
        result = "_" + result.substring (1);

    return result;
}

juce::File PlatformPaths::GetConfinedChild (const juce::File& folder, const juce::String& relativePath)
{
    auto path = relativePath.replaceCharacter ('\\', '/');

    if (path.isEmpty() || path.startsWithChar ('/') || path.containsChar (0))
        return {};

    auto child = folder.getChildFile (path);

    if (! child.isAChildOf (folder))
        return {};

    return child;
}
