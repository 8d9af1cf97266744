#include "prefs/PlatformPaths.h"
#include "support/TestHome.h"

namespace
{
class PlatformPathsTest : public KorvaleTest
{
};
} // namespace

TEST_F (PlatformPathsTest, FoldersLieUnderTheHomeFolder)
{
    auto homeFolder = home.GetFolder();

    EXPECT_EQ (PlatformPaths::GetHomeFolder(), homeFolder);
    EXPECT_EQ (PlatformPaths::GetUserApplicationDataFolder(), homeFolder.getChildFile (".config"));
    EXPECT_EQ (PlatformPaths::GetSharedDataFolder(), homeFolder.getChildFile (".local/share"));
    EXPECT_EQ (PlatformPaths::GetHostRuntimeFolder(), homeFolder.getChildFile (".local/share/Korvale"));
    EXPECT_EQ (PlatformPaths::GetUserLogsFolder ("Korvale Module Designer"),
               homeFolder.getChildFile (".local/state/Korvale Module Designer/Logs"));
}

TEST_F (PlatformPathsTest, NonAsciiHomeComesBackUnchanged)
{
    auto jorg = home.GetFolder().getChildFile (juce::CharPointer_UTF8 ("J\xc3\xb6rg"));
    jorg.createDirectory();
    setenv ("HOME", jorg.getFullPathName().toRawUTF8(), 1);

    EXPECT_EQ (PlatformPaths::GetHomeFolder().getFullPathName(), jorg.getFullPathName());
    EXPECT_EQ (PlatformPaths::GetSharedDataFolder(), jorg.getChildFile (".local/share"));
}

TEST_F (PlatformPathsTest, ShippedDataFolderIsBesideTheExecutableUnlessOverridden)
{
    unsetenv ("KORVALE_DATA_DIR");
    auto data = PlatformPaths::GetShippedDataFolder();
    EXPECT_EQ (data, PlatformPaths::GetExecutableFolder().getChildFile ("data"));
    EXPECT_TRUE (data.getChildFile ("korvale.jar").existsAsFile());
    EXPECT_TRUE (data.getChildFile ("libKorvaleCommon.so").existsAsFile());

    setenv ("KORVALE_DATA_DIR", home.GetFolder().getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (PlatformPaths::GetShippedDataFolder(), home.GetFolder());
    unsetenv ("KORVALE_DATA_DIR");
}

TEST (PlatformPaths, MakeLegalFileNameKeepsNamesInsideTheirFolder)
{
    struct Case
    {
        const char* typed;
        const char* expected;
    };

    const Case cases[] = {
        { "My Module", "My Module" },
        { "a/b", "a_b" },
        { "../../etc/passwd", ".._.._etc_passwd" },
        { "back\\slash", "back_slash" },
        { "tab\there", "tab_here" },
        { "..", "" },
        { ".", "" },
        { "   ", "" },
        { "", "" },
        { "~", "_" },
        { "~root", "_root" },
        { "a~b", "a~b" },
    };

    for (auto& c : cases)
        EXPECT_EQ (PlatformPaths::MakeLegalFileName (c.typed), juce::String (c.expected)) << c.typed;

    auto folder = juce::File ("/tmp/korvale-folder");

    for (auto& c : cases)
    {
        auto legal = PlatformPaths::MakeLegalFileName (c.typed);

        if (legal.isNotEmpty())
            EXPECT_EQ (folder.getChildFile (legal).getParentDirectory(), folder) << c.typed;
    }
}

TEST (PlatformPaths, ConfinedChildRefusesPathsThatLeaveTheFolder)
{
    auto folder = juce::File ("/tmp/korvale-target");

    EXPECT_EQ (PlatformPaths::GetConfinedChild (folder, "a/b.txt"), folder.getChildFile ("a/b.txt"));
    EXPECT_EQ (PlatformPaths::GetConfinedChild (folder, "a\\b.txt"), folder.getChildFile ("a/b.txt"));
    EXPECT_EQ (PlatformPaths::GetConfinedChild (folder, "a/../b.txt"), folder.getChildFile ("b.txt"));

    for (auto* bad : { "../x", "a/../../x", "/etc/passwd", "..", "", "\\etc\\passwd" })
        EXPECT_EQ (PlatformPaths::GetConfinedChild (folder, bad), juce::File()) << bad;
}
