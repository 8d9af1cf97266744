#include "prefs/AtomicFile.h"
#include "support/SmallDisk.h"
#include "support/TestHome.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class AtomicFileTest : public KorvaleTest
{
protected:
    static unsigned int ModeOf (const juce::File& file)
    {
        struct stat info
        {
        };
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    /** Every name in a folder, hidden ones too (a temporary file left behind shows here). */
    static juce::StringArray NamesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());

        names.sort (false);
        return names;
    }

    static juce::MemoryBlock Bytes (size_t size, char fill)
    {
        juce::MemoryBlock block (size);
        block.fillWith ((juce::uint8) fill);
        return block;
    }
};
} // namespace

// Every size around the room left: each write either reports success with the whole content, or
// fails and leaves the old file whole and nothing else behind. The framework's own stream reports
// success for some of these with a truncated file.
TEST_F (AtomicFileTest, AWriteOnAFullDiskFailsAndKeepsTheOldFile)
{
    SmallDisk disk (home.GetFolder().getChildFile ("disk"), 512 * 1024);
    auto target = disk.GetFolder().getChildFile ("project.kmod");
    auto old = Bytes (20000, 'o');
    ASSERT_TRUE (AtomicFile::WriteData (target, old.getData(), old.getSize()).wasOk());

    int failures = 0, successes = 0;

    for (size_t size = 30000; size <= 90000; size += 1111)
    {
        SCOPED_TRACE (juce::String ((int) size) + " bytes");
        auto content = Bytes (size, (char) ('a' + size % 26));
        disk.LeaveRoom (64 * 1024);
        auto result = AtomicFile::Write (target,
                                         [&content] (juce::OutputStream& out)
                                         {
                                             // Written in pieces, as value trees and zips write.
                                             for (size_t at = 0; at < content.getSize(); at += 1000)
                                                 out.write (static_cast<const char*> (content.getData()) + at,
                                                            std::min<size_t> (1000, content.getSize() - at));
                                             return true;
                                         });
        disk.RemoveLimit();

        juce::MemoryBlock now;
        ASSERT_TRUE (target.loadFileAsData (now));

        if (result.wasOk())
        {
            ++successes;
            EXPECT_EQ (now, content);
            old = content;
        }
        else
        {
            ++failures;
            EXPECT_EQ (now, old);
            EXPECT_TRUE (result.getErrorMessage().contains (target.getFullPathName())) << result.getErrorMessage();
        }

        EXPECT_EQ (NamesIn (disk.GetFolder()), juce::StringArray ("project.kmod"));
    }

    EXPECT_GT (failures, 0);
    EXPECT_GT (successes, 0);
}

TEST_F (AtomicFileTest, ALinkIsWrittenThroughAndModesAreKept)
{
    auto folder = home.GetFolder();
    auto real = folder.getChildFile ("real/Module.kmod");
    real.getParentDirectory().createDirectory();
    ASSERT_TRUE (AtomicFile::WriteText (real, "old").wasOk());
    ::chmod (real.getFullPathName().toRawUTF8(), 0444);

    // A relative link, and a link to that link.
    auto link = folder.getChildFile ("Module.kmod");
    ASSERT_EQ (::symlink ("real/Module.kmod", link.getFullPathName().toRawUTF8()), 0);
    auto second = folder.getChildFile ("again.kmod");
    ASSERT_EQ (::symlink (link.getFullPathName().toRawUTF8(), second.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (AtomicFile::ResolveLinks (second), real);
    EXPECT_TRUE (AtomicFile::IsWriteProtected (second));

    ASSERT_TRUE (AtomicFile::WriteText (second, "new").wasOk());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (second.isSymbolicLink());
    EXPECT_EQ (real.loadFileAsString(), "new");
    EXPECT_EQ (ModeOf (real), 0444u);

    // A link whose target is missing makes the target.
    auto dangling = folder.getChildFile ("dangling.kmod");
    ASSERT_EQ (::symlink ("real/Later.kmod", dangling.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (AtomicFile::WriteText (dangling, "later").wasOk());
    EXPECT_TRUE (dangling.isSymbolicLink());
    EXPECT_EQ (folder.getChildFile ("real/Later.kmod").loadFileAsString(), "later");

    // Bits given by the caller win; a new file otherwise gets the usual ones.
    auto secret = folder.getChildFile ("secret.settings");
    ASSERT_TRUE (AtomicFile::WriteText (secret, "a", 0600).wasOk());
    EXPECT_EQ (ModeOf (secret), 0600u);
    ::chmod (secret.getFullPathName().toRawUTF8(), 0644);
    ASSERT_TRUE (AtomicFile::WriteText (secret, "b", 0600).wasOk());
    EXPECT_EQ (ModeOf (secret), 0600u);

    auto plain = folder.getChildFile ("plain.txt");
    ASSERT_TRUE (AtomicFile::WriteText (plain, "x").wasOk());
    auto mask = ::umask (0);
    ::umask (mask);
    EXPECT_EQ (ModeOf (plain), 0666u & ~(unsigned int) mask);
    EXPECT_FALSE (AtomicFile::IsWriteProtected (plain));
}

TEST_F (AtomicFileTest, FailuresLeaveTheTargetAlone)
{
    auto folder = home.GetFolder();
    auto target = folder.getChildFile ("kept.txt");
    ASSERT_TRUE (AtomicFile::WriteText (target, "kept").wasOk());

    // The writer gives up half-way.
    auto result = AtomicFile::Write (target,
                                     [] (juce::OutputStream& out)
                                     {
                                         out.writeString ("partial");
                                         return false;
                                     });
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (target.loadFileAsString(), "kept");

    // A folder in the way, a missing folder, no file at all.
    folder.getChildFile ("a folder").createDirectory();
    EXPECT_TRUE (AtomicFile::WriteText (folder.getChildFile ("a folder"), "x").failed());
    EXPECT_TRUE (AtomicFile::WriteText (folder.getChildFile ("missing/x.txt"), "x").failed());
    EXPECT_FALSE (folder.getChildFile ("missing").exists());
    EXPECT_TRUE (AtomicFile::WriteText (juce::File(), "x").failed());
    EXPECT_TRUE (AtomicFile::Copy (folder.getChildFile ("nothing"), folder.getChildFile ("copy")).failed());
    EXPECT_FALSE (folder.getChildFile ("copy").exists());

    EXPECT_EQ (NamesIn (folder), (juce::StringArray{ "a folder", "kept.txt" }));
}

TEST_F (AtomicFileTest, PropertiesAreWrittenInTheLayoutTheFrameworkReads)
{
    juce::PropertiesFile::Options options;
    options.doNotSave = true;
    auto file = home.GetFolder().getChildFile ("test.settings");

    {
        juce::PropertiesFile properties (file, options);
        properties.setValue ("plain", "a \"quoted\" <text> & more");
        properties.setValue ("number", 42);
        juce::XmlElement nested ("STATE");
        nested.setAttribute ("x", 3);
        properties.setValue ("nested", &nested);
        ASSERT_TRUE (properties.needsToBeSaved());
        ASSERT_TRUE (AtomicFile::WriteProperties (properties, 0600).wasOk());
        EXPECT_FALSE (properties.needsToBeSaved());
    }

    EXPECT_EQ (ModeOf (file), 0600u);
    juce::PropertiesFile reread (file, options);
    EXPECT_EQ (reread.getValue ("plain"), "a \"quoted\" <text> & more");
    EXPECT_EQ (reread.getIntValue ("number"), 42);
    auto nested = reread.getXmlValue ("nested");
    ASSERT_NE (nested, nullptr);
    EXPECT_EQ (nested->getIntAttribute ("x"), 3);
}

// The replaced file is kept as the backup once the new content is complete: the old file itself
// with its bits, whatever bits an earlier backup had (a 0600 project once left a 0644 backup).
TEST_F (AtomicFileTest, TheReplacedFileIsKeptAsTheBackupWithItsBits)
{
    auto folder = home.GetFolder();
    auto target = folder.getChildFile ("Module.kmod");
    AtomicFile::Backup backup;
    backup.file = folder.getChildFile ("Module.kmod.bak");

    auto write = [&] (const juce::String& text)
    {
        return AtomicFile::Write (
            target,
            [text] (juce::OutputStream& out)
            {
                out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
                return text.isNotEmpty();
            },
            backup);
    };

    // No file yet: nothing to keep.
    ASSERT_TRUE (write ("first").wasOk());
    EXPECT_FALSE (backup.file.exists());

    ::chmod (target.getFullPathName().toRawUTF8(), 0600);
    ASSERT_TRUE (backup.file.replaceWithText ("older"));
    ::chmod (backup.file.getFullPathName().toRawUTF8(), 0644);
    ASSERT_TRUE (write ("second").wasOk());
    EXPECT_TRUE (backup.result.wasOk()) << backup.result.getErrorMessage();
    EXPECT_EQ (backup.file.loadFileAsString(), "first");
    EXPECT_EQ (target.loadFileAsString(), "second");
    EXPECT_EQ (ModeOf (backup.file), 0600u);
    EXPECT_EQ (ModeOf (target), 0600u);

    // A write that fails keeps the backup of the last one that worked.
    EXPECT_TRUE (write ("").failed());
    EXPECT_EQ (backup.file.loadFileAsString(), "first");
    EXPECT_EQ (target.loadFileAsString(), "second");

    // A file with a second name of its own is copied: a later write through that name leaves the
    // backup as it was.
    auto otherName = folder.getChildFile ("also.kmod");
    ASSERT_EQ (::link (target.getFullPathName().toRawUTF8(), otherName.getFullPathName().toRawUTF8()), 0);
    ::chmod (target.getFullPathName().toRawUTF8(), 0640);
    ASSERT_TRUE (write ("third").wasOk());
    EXPECT_EQ (ModeOf (backup.file), 0640u);
    {
        juce::FileOutputStream inPlace (otherName);
        ASSERT_TRUE (inPlace.openedOk());
        inPlace.setPosition (0);
        inPlace.truncate();
        inPlace.writeText ("changed in place", false, false, nullptr);
    }
    EXPECT_EQ (backup.file.loadFileAsString(), "second");
    ASSERT_TRUE (otherName.deleteFile());

    // A backup name that is a link is replaced; one that is a folder fails alone.
    auto victim = folder.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("keep me"));
    ASSERT_TRUE (backup.file.deleteFile());
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), backup.file.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (write ("fourth").wasOk());
    EXPECT_FALSE (backup.file.isSymbolicLink());
    EXPECT_EQ (backup.file.loadFileAsString(), "third");
    EXPECT_EQ (victim.loadFileAsString(), "keep me");

    ASSERT_TRUE (backup.file.deleteFile());
    ASSERT_TRUE (backup.file.createDirectory().wasOk());
    ASSERT_TRUE (write ("fifth").wasOk());
    EXPECT_TRUE (backup.result.failed());
    EXPECT_EQ (target.loadFileAsString(), "fifth");

    EXPECT_EQ (NamesIn (folder).joinIntoString ("|"), "Module.kmod|Module.kmod.bak|victim.txt");
}

// Files the program makes beside another (backups, exported sources) replace a link of their name:
// whatever it led to, a file, a folder or nothing, stays as it was.
TEST_F (AtomicFileTest, AReplacedLinkLeavesWhatItLedTo)
{
    auto folder = home.GetFolder();
    auto victim = folder.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("keep me"));
    auto victimFolder = folder.getChildFile ("victim folder");
    ASSERT_TRUE (victimFolder.createDirectory().wasOk());

    struct Case
    {
        const char* name;
        juce::String leadsTo;
    };

    for (auto& c :
         { Case{ "to a file.bak", victim.getFullPathName() }, Case{ "to a folder.bak", victimFolder.getFullPathName() },
           Case{ "dangling.bak", folder.getChildFile ("nowhere/missing").getFullPathName() } })
    {
        SCOPED_TRACE (c.name);
        auto link = folder.getChildFile (c.name);
        ASSERT_EQ (::symlink (c.leadsTo.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

        ASSERT_TRUE (AtomicFile::WriteText (link, "new", AtomicFile::usualMode, AtomicFile::Links::replace).wasOk());
        EXPECT_FALSE (link.isSymbolicLink());
        EXPECT_EQ (link.loadFileAsString(), "new");
    }

    EXPECT_EQ (victim.loadFileAsString(), "keep me");
    EXPECT_EQ (victimFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (folder.getChildFile ("nowhere").exists());
    EXPECT_EQ (NamesIn (folder).joinIntoString ("|"), "dangling.bak|to a file.bak|to a folder.bak|victim "
                                                      "folder|victim.txt");
}

// A write killed before its rename leaves its temporary file: only those of this class's form
// whose writer is gone, or that no write has touched for a day, are removed.
TEST_F (AtomicFileTest, StaleTemporariesOfKilledWritesAreCleared)
{
    auto folder = home.GetFolder().getChildFile ("projects");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // A process id that no process has any more.
    auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
        ::_exit (0);

    ASSERT_EQ (::waitpid (child, nullptr, 0), child);
    const auto gone = juce::String ((int) child), alive = juce::String ((int) ::getpid());
    const auto dayAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (25);
    const auto twoHoursAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);

    struct Case
    {
        juce::String name;
        juce::Time modified;
        bool removed;
    };

    const Case cases[] = {
        { ".P.kmod." + gone + "-1f2e3d4c5b6a7988.tmp", juce::Time::getCurrentTime(), true },
        { ".P.java." + alive + "-1f2e3d4c5b6a7988.tmp", juce::Time::getCurrentTime(), false }, // being written
        { ".P.java.bak." + alive + "-ab.tmp", dayAgo, true },                                  // the id came back
        { ".P.kmod.1f2e3d4c5b6a7988.tmp", twoHoursAgo, true },                                 // the older form
        { ".P.kmod.1f2e3d4c5b6a7988.tmp.x", twoHoursAgo, false },
        { ".P.kmod.99.tmp", juce::Time::getCurrentTime(), false },
        { ".notes.tmp", dayAgo, false },
        { "P.kmod." + gone + "-ab.tmp", dayAgo, false },
        { ".P.kmod." + gone + "-xyz.tmp", dayAgo, false },
    };

    for (auto& c : cases)
    {
        auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText ("part"));
        ASSERT_TRUE (file.setLastModificationTime (c.modified));
    }

    // Never a link or a folder of that name, nor what a link leads to.
    auto outside = home.GetFolder().getChildFile ("outside.txt");
    ASSERT_TRUE (outside.replaceWithText ("keep"));
    auto link = folder.getChildFile (".Q.kmod." + gone + "-ab.tmp");
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (folder.getChildFile (".R.kmod." + gone + "-ab.tmp").createDirectory().wasOk());

    EXPECT_EQ (AtomicFile::ClearStaleTemporaries (folder), 3);

    for (auto& c : cases)
        EXPECT_EQ (! folder.getChildFile (c.name).exists(), c.removed) << c.name;

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (outside.loadFileAsString(), "keep");
    EXPECT_TRUE (folder.getChildFile (".R.kmod." + gone + "-ab.tmp").isDirectory());

    // A write of this process is named so that the clearing knows it as live.
    auto target = folder.getChildFile ("S.kmod");
    ASSERT_TRUE (AtomicFile::Write (target,
                                    [&] (juce::OutputStream& out)
                                    {
                                        EXPECT_EQ (AtomicFile::ClearStaleTemporaries (folder), 0);
                                        return out.writeText ("whole", false, false, nullptr);
                                    })
                     .wasOk());
    EXPECT_EQ (target.loadFileAsString(), "whole");
}
