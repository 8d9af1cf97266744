/*
 * Checks the folder lookups and name filters of PlatformPaths, using the home folder that the base
 * fixture supplies as home. The lookups follow the environment at the time of the call, so the
 * tests steer them through HOME, KORVALE_DATA_DIR and TMPDIR and compare the returned juce::File
 * values. Those variables belong to the whole process, which is why KORVALE_DATA_DIR and TMPDIR
 * are removed again at the end of the tests that set them. The name filters depend on no
 * environment and run as plain TEST cases on fixed paths that are only compared.
 */
#include "prefs/PlatformPaths.h"
#include "support/TestHome.h"

#include <sys/stat.h>
#include <unistd.h>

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
    // The second letter takes two bytes in UTF-8. A plain char pointer handed to juce::String is
    // meant for ASCII, so the bytes are wrapped; a lookup that read HOME one byte per character
    // would return another path.
    auto jorg = home.GetFolder().getChildFile (juce::CharPointer_UTF8 ("J\xc3\xb6rg"));
    jorg.createDirectory();
    setenv ("HOME", jorg.getFullPathName().toRawUTF8(), 1);

    EXPECT_EQ (PlatformPaths::GetHomeFolder().getFullPathName(), jorg.getFullPathName());
    EXPECT_EQ (PlatformPaths::GetSharedDataFolder(), jorg.getChildFile (".local/share"));
}

TEST_F (PlatformPathsTest, ShippedDataFolderIsBesideTheExecutableUnlessOverridden)
{
    // An override inherited from the shell would hide the default. The checks below also need both
    // files to be present in data beside the test program.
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

    // Separators of either kind and the tab become underscores, so "../../etc/passwd" turns into
    // one harmless component whose dots may stay. Names made only of dots or blanks have no usable
    // form and give an empty string. A tilde matters only in first place, where juce::File would
    // take the name for an absolute path; "a~b" is kept.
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

        // An empty name is skipped because getChildFile would then return the folder itself, whose
        // parent is /tmp.
        if (legal.isNotEmpty())
            EXPECT_EQ (folder.getChildFile (legal).getParentDirectory(), folder) << c.typed;
    }
}

TEST (PlatformPaths, ConfinedChildRefusesPathsThatLeaveTheFolder)
{
    auto folder = juce::File ("/tmp/korvale-target");

    // Backslashes count as separators, and ".." is accepted as long as the resolved path stays
    // inside: "a/../b.txt" ends at b.txt in the folder.
    EXPECT_EQ (PlatformPaths::GetConfinedChild (folder, "a/b.txt"), folder.getChildFile ("a/b.txt"));
    EXPECT_EQ (PlatformPaths::GetConfinedChild (folder, "a\\b.txt"), folder.getChildFile ("a/b.txt"));
    EXPECT_EQ (PlatformPaths::GetConfinedChild (folder, "a/../b.txt"), folder.getChildFile ("b.txt"));

    // "a/../../x" goes down one level and up two, so it ends outside. The empty path is refused
    // too: the folder itself is not a valid child. Refusal is reported as an empty juce::File,
    // which callers have to test for.
    for (auto* bad : { "../x", "a/../../x", "/etc/passwd", "..", "", "\\etc\\passwd" })
        EXPECT_EQ (PlatformPaths::GetConfinedChild (folder, bad), juce::File()) << bad;
}

namespace
{
// Uses lstat so that a link is described itself and not the folder it points to. A failed call
// gives 0, which cannot equal the expected 0700.
unsigned int FolderMode (const juce::File& folder)
{
    struct stat info
    {
    };
    return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
}
} // namespace

// The designer's temporary folder holds the classes it loads and is emptied by its clean-up: it is
// used only when nobody else could have put anything there.
TEST_F (PlatformPathsTest, TheDesignerTempFolderIsOnlyEverThisUsersOwn)
{
    // The target of the planted link below. Its picture has to survive all the cases, and the same
    // file later serves as an unusable TMPDIR.
    auto victim = home.GetFolder().getChildFile ("someone else's pictures");
    victim.createDirectory();
    victim.getChildFile ("holiday.png").replaceWithText ("picture");

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> prepare;
        // When false, the result must be a different folder in the same parent, still with mode
        // 0700.
        bool namedFolderUsed;
    };

    const Case cases[] = {
        { "absent", [] (const juce::File&) {}, true },
        { "ours, readable by others", [] (const juce::File& f) { ::mkdir (f.getFullPathName().toRawUTF8(), 0755); },
          true },
        { "ours, writable by others",
          [] (const juce::File& f)
          {
              // The mode is set in a second step because the umask would strip write permission
              // for others from a mode given at creation.
              f.createDirectory();
              ::chmod (f.getFullPathName().toRawUTF8(), 0777);
          },
          false },
        { "a planted link",
          [&victim] (const juce::File& f)
          { ::symlink (victim.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()); },
          false },
        { "a file", [] (const juce::File& f) { f.replaceWithText ("x"); }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A separate parent for each case, such as "tmp absent", keeps the leftovers of one case
        // out of the next.
        auto temp = home.GetFolder().getChildFile (juce::String ("tmp ") + c.name);
        temp.createDirectory();
        setenv ("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);
        auto named = temp.getChildFile ("KorvaleModuleDesigner");
        c.prepare (named);

        auto folder = PlatformPaths::GetDesignerTempFolder();
        EXPECT_EQ (folder == named, c.namedFolderUsed) << folder.getFullPathName();
        EXPECT_EQ (folder.getParentDirectory(), temp);
        EXPECT_FALSE (folder.isSymbolicLink());
        // This holds for the folder prepared with 0755 as well, so an existing folder of our own
        // has to be tightened before it is returned.
        EXPECT_EQ (FolderMode (folder), 0700u);

        // The same folder again while it stays private.
        EXPECT_EQ (PlatformPaths::GetDesignerTempFolder(), folder);
    }

    EXPECT_EQ (victim.getChildFile ("holiday.png").loadFileAsString(), "picture");

    // Another user's folder, where this test may hand one over.
    if (::geteuid() == 0)
    {
        auto temp = home.GetFolder().getChildFile ("tmp other user");
        temp.createDirectory();
        setenv ("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);
        auto named = temp.getChildFile ("KorvaleModuleDesigner");
        ::mkdir (named.getFullPathName().toRawUTF8(), 0700);
        // The mode is already 0700, so only the owner can give this folder away.
        ASSERT_EQ (::chown (named.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        EXPECT_NE (PlatformPaths::GetDesignerTempFolder(), named);
    }

    // No private folder at all: no folder, rather than a shared one.
    setenv ("TMPDIR", victim.getChildFile ("holiday.png").getFullPathName().toRawUTF8(), 1);
    // TMPDIR names a regular file here, so no folder can be created beneath it, not even by root.
    EXPECT_EQ (PlatformPaths::GetDesignerTempFolder(), juce::File());
    unsetenv ("TMPDIR");
}
