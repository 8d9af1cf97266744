/*
 * Checks the log that a KorvalePrefs object starts when it is built and closes when it is
 * destroyed. The tests put the object in an inner block, so its destructor has run before they
 * look at the log folder or read the file back. The current juce::Logger is shared by the whole
 * process and decides whether a log is started at all, so the fixture clears it after each test.
 * The later tests fill the folder beforehand to pin the clearing of old files and the naming of
 * new ones.
 */
#include "prefs/KorvalePrefs.h"
#include "store/KorvaleWeb.h"
#include "support/TestHome.h"

namespace
{
class HostLogTest : public KorvaleTest
{
protected:
    // juce::Logger keeps a plain pointer and does not own the logger. After the first test that
    // pointer leads to a local object that is already gone, so it has to be cleared before
    // anything logs again.
    void TearDown() override
    {
        juce::Logger::setCurrentLogger (nullptr);
        KorvaleWeb::DeleteInstance();
    }

    // The search skips folders and sub-folders, so a directory whose name ends in .txt is not
    // counted. Sorting by path gives files[0] and files[1] a fixed meaning, which the directory
    // order does not.
    static juce::Array<juce::File> LogFiles()
    {
        auto files = KorvalePrefs::GetLogFolder().findChildFiles (juce::File::findFiles, false, "*.txt");
        files.sort();
        return files;
    }
};
} // namespace

TEST_F (HostLogTest, NoFileWhileAnotherLoggerIsInstalled)
{
    struct Other : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } other;

    // Has to come before the store is built, because the constructor looks at the current logger.
    juce::Logger::setCurrentLogger (&other);
    {
        KorvalePrefs prefs;
        EXPECT_EQ (juce::Logger::getCurrentLogger(), &other);
    }

    // Even the folder must be missing: the store may not create it before it has seen the other
    // logger.
    EXPECT_FALSE (KorvalePrefs::GetLogFolder().exists());
}

TEST_F (HostLogTest, StartWritesWelcomeAndBanner)
{
    {
        KorvalePrefs prefs;
        ASSERT_NE (juce::Logger::getCurrentLogger(), nullptr);
        // Marks the end of the banner; the display loop below must stop exactly at this line.
        juce::Logger::writeToLog ("after the banner");
    }

    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr); // the store removed its logger with itself

    auto files = LogFiles();
    ASSERT_EQ (files.size(), 1);
    // The pattern is cut into pieces so that no literal holds two question marks followed by a
    // dash, which older C++ standards read as a trigraph for a tilde.
    EXPECT_TRUE (files[0].getFileName().matchesWildcard ("Log????"
                                                         "-??"
                                                         "-??_??"
                                                         "-??"
                                                         "-??.txt",
                                                         false))
        << files[0].getFileName();

    juce::StringArray lines;
    files[0].readLines (lines);
    lines.removeEmptyStrings();

    // Three heading lines and 13 fixed banner lines make 16, so more than 16 means that
    // messages[13], where the displays start, exists.
    ASSERT_GT (lines.size(), 16);
    EXPECT_EQ (lines[0], juce::String::repeatedString ("*", 58));
    EXPECT_EQ (lines[1], "Korvale firing up - caution!");
    EXPECT_TRUE (lines[2].startsWith ("Log started: "));

    // Every banner line carries the time prefix "HH:MM:SS.mmm ".
    juce::StringArray messages;
    for (int i = 3; i < lines.size(); ++i)
    {
        // The prefix is 13 characters long: 8 for the time, 4 for the point and milliseconds, 1
        // for the space.
        EXPECT_TRUE (lines[i].substring (0, 13).matchesWildcard ("??:??:??.??? ", false)) << lines[i];
        messages.add (lines[i].substring (13));
    }

    EXPECT_EQ (messages[0], "Korvale Modular version = 2.7.0");
    EXPECT_TRUE (messages[1].startsWith ("O/S = ") && messages[1].endsWith (" (64 bits)"));
    EXPECT_TRUE (messages[2].startsWith ("Actual Computer Name = "));
    EXPECT_TRUE (messages[3].startsWith ("Clean Computer Name = "));
    EXPECT_TRUE (messages[4].startsWith ("Host Name = "));
    EXPECT_TRUE (messages[5].startsWith ("Display Language = "));
    EXPECT_TRUE (messages[6].matchesWildcard ("Num CPUS = * # Physical CPUS = *", false));
    EXPECT_TRUE (messages[7].matchesWildcard ("CPU Speed = * MegaHz", false));
    EXPECT_TRUE (messages[8].matchesWildcard ("RAM = * MB", false));
    EXPECT_TRUE (messages[9].startsWith ("CPU Model = "));
    EXPECT_TRUE (messages[10].startsWith ("CPU Vendor = "));
    EXPECT_TRUE (messages[11].matchesWildcard ("SSE: *, SSE2: *, SSE3: *, SSE41: *, SSE42: *, MMX: *", false));
    EXPECT_TRUE (messages[12].startsWith ("Build = "));

    // Displays come in pairs (DPI, then Size), and exactly one is the main display.
    int mainCount = 0, index = 13, display = 0;
    // An index past the end gives an empty string, which ends the loop. Two displays move the
    // index from 13 to 17.
    while (messages[index].startsWith ("Display "))
    {
        EXPECT_TRUE (messages[index].startsWith ("Display " + juce::String (display) + " DPI = "));
        EXPECT_TRUE (messages[index].contains (" & scale = "));
        EXPECT_TRUE (messages[index + 1].startsWith ("Display " + juce::String (display) + "  Size = "));
        mainCount += messages[index + 1].endsWith (" (MAIN)") ? 1 : 0;
        index += 2;
        ++display;
    }

    EXPECT_GE (display, 1);
    EXPECT_EQ (mainCount, 1);
    EXPECT_EQ (messages[index], "after the banner");
}

// Of 25 text files the 19 newest stay, so indexes 0 to 5 go. notes.txt at index 3 goes with them:
// the extension counts, not the form of the name.
TEST_F (HostLogTest, KeepsTheNineteenNewestTextFilesBeforeAddingOne)
{
    auto folder = KorvalePrefs::GetLogFolder();
    folder.createDirectory();

    juce::StringArray names;
    for (int i = 0; i < 25; ++i)
    {
        auto name = i == 3 ? juce::String ("notes.txt") : "old" + juce::String (i).paddedLeft ('0', 2) + ".txt";
        folder.getChildFile (name).replaceWithText ("x");
        names.add (name);
        // Spaces out the file times, without which "newest" would have no clear meaning.
        juce::Thread::sleep (3);
    }

    folder.getChildFile ("keep.log").replaceWithText ("not a text file");
    folder.getChildFile ("folder.txt").createDirectory();

    {
        KorvalePrefs prefs;
    }

    for (int i = 0; i < 25; ++i)
        EXPECT_EQ (folder.getChildFile (names[i]).exists(), i >= 6) << names[i];

    EXPECT_TRUE (folder.getChildFile ("keep.log").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("folder.txt").isDirectory());
    // 19 kept files and the new log; keep.log and folder.txt are outside the count.
    EXPECT_EQ (LogFiles().size(), 20);
}

TEST_F (HostLogTest, NothingIsDeletedBelowTwentyFiles)
{
    auto folder = KorvalePrefs::GetLogFolder();
    folder.createDirectory();

    // 19 is the largest number that needs no clearing: with the new log it makes 20.
    for (int i = 0; i < 19; ++i)
        folder.getChildFile ("f" + juce::String (i) + ".txt").replaceWithText ("x");

    {
        KorvalePrefs prefs;
    }

    EXPECT_EQ (LogFiles().size(), 20);
}

TEST_F (HostLogTest, SecondStartInTheSameSecondGetsANumberedName)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        // Files of an attempt that crossed a second would spoil the count of two.
        KorvalePrefs::GetLogFolder().deleteRecursively();
        auto before = juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S");

        {
            KorvalePrefs first;
        }
        {
            KorvalePrefs second;
        }

        auto after = juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S");

        // Equal stamps before and after prove that both starts fell within that second, so the
        // expected names can be built from it.
        if (before != after)
            continue; // crossed a second boundary: try again

        auto files = LogFiles();
        ASSERT_EQ (files.size(), 2);
        // The numbered name sorts first because a space comes before a full stop.
        EXPECT_EQ (files[0].getFileName(), "Log" + before + " (2).txt");
        EXPECT_EQ (files[1].getFileName(), "Log" + before + ".txt");
        return;
    }

    FAIL() << "could not start twice within one second";
}
