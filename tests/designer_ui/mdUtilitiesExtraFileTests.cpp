/*
 * Checks how an extra-file record, a ValueTree holding paths, a time and file bytes, is matched
 * with a file on disk and brought up to date. The fixture builds a small folder tree and makes
 * records that point into or out of it. The tests follow the data from resolving a path within the
 * projects folder, through storing a file's bytes, to refreshing a record when its file is newer.
 * Refused and failed refreshes are compared with the record's earlier state, because they must
 * change nothing.
 */
#include "designer_ui/mdUtilities.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
/** A projects folder with one extra file in it, and a file outside it that a foreign
    project might point at. */
class ExtraFileRecordTest : public KorvaleTest
{
protected:
    // The two extra.jar files share a name but hold different text, so a test can tell which one
    // was reached. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        projects = home.GetFolder().getChildFile ("Projects");
        inside = projects.getChildFile ("libs/extra.jar");
        other = projects.getChildFile ("other/extra.jar");
        outside = home.GetFolder().getChildFile ("secret.txt");

        // The parent folders must exist before the files can be written into them.
        ASSERT_TRUE (inside.getParentDirectory().createDirectory());
        ASSERT_TRUE (other.getParentDirectory().createDirectory());
        ASSERT_TRUE (inside.replaceWithText ("inside"));
        ASSERT_TRUE (other.replaceWithText ("other"));
        ASSERT_TRUE (outside.replaceWithText ("secret"));
    }

    // The Windows absolute path stays empty, which leaves three paths for the cases to vary.
    static juce::ValueTree MakeRecord (const juce::String& absPath, const juce::String& macRelative,
                                       const juce::String& windowsRelative)
    {
        juce::ValueTree record ("extra.jar");
        record.setProperty (TExtraFileRecord::fileName, "extra.jar", nullptr);
        record.setProperty (TExtraFileRecord::windowsAbsPath, "", nullptr);
        record.setProperty (TExtraFileRecord::macAbsPath, absPath, nullptr);
        record.setProperty (TExtraFileRecord::windowsRelativePath, windowsRelative, nullptr);
        record.setProperty (TExtraFileRecord::macRelativePath, macRelative, nullptr);
        return record;
    }

    /** A record holding old bytes and the given time, pointing at the file by its absolute path. */
    static juce::ValueTree MakeStoredRecord (const juce::File& file, juce::Time stored)
    {
        auto record = MakeRecord (file.getFullPathName(), {}, {});
        // The flag adds the dashes and colons to the ISO date. The time is stored as text, so a
        // refresh has to parse it before comparing.
        record.setProperty (TExtraFileRecord::lastWriteTime, stored.toISO8601 (true), nullptr);
        // Three bytes without a terminating zero, and different from the text of the files, so a
        // replaced buffer is easy to spot.
        record.setProperty (TExtraFileRecord::buffer, juce::var (juce::MemoryBlock ("old", 3)), nullptr);
        return record;
    }

    static juce::String BufferText (const juce::ValueTree& record)
    {
        auto* block = record[TExtraFileRecord::buffer].getBinaryData();
        return block != nullptr ? block->toString() : juce::String ("<none>");
    }

    juce::File projects, inside, other, outside;
};
} // namespace

TEST_F (ExtraFileRecordTest, ResolvesInOrderInsideTheProjectsFolder)
{
    auto base = projects.getFullPathName();
    // Its folder does not exist, so the absolute path fails and the search moves on to the
    // relative ones.
    auto missing = projects.getChildFile ("gone/extra.jar").getFullPathName();

    struct Case
    {
        const char* what;
        juce::String absPath, macRelative, windowsRelative, baseFolder;
        juce::File expected; // a default File: nothing resolves
    };

    // The order is absolute, mac relative, windows relative, with backslashes taken as separators
    // in the last. A candidate must be a file, so the existing folder "libs" is passed over. It
    // must also lie inside the base folder once ".." is worked out: base +
    // "/libs/../../secret.txt" begins with the base path but ends up beside it. A refused
    // candidate does not stop the search, as the last case shows. Without an absolute base folder
    // nothing resolves.
    const Case cases[] = {
        { "absolute path first", inside.getFullPathName(), "other/extra.jar", "other\\extra.jar", base, inside },
        { "mac relative next", missing, "libs/extra.jar", "other\\extra.jar", base, inside },
        { "windows relative last", missing, "", "libs\\extra.jar", base, inside },
        { "relative folder skipped", missing, "libs", "other\\extra.jar", base, other },
        { "nothing exists", missing, "gone/x.jar", "gone\\x.jar", base, {} },
        { "empty base folder", inside.getFullPathName(), "libs/extra.jar", "", "", {} },
        { "relative base folder", inside.getFullPathName(), "libs/extra.jar", "", "Projects", {} },
        { "absolute path outside", outside.getFullPathName(), "", "", base, {} },
        { "absolute path climbing out", base + "/libs/../../secret.txt", "", "", base, {} },
        { "mac relative climbing out", "", "../secret.txt", "", base, {} },
        { "mac relative absolute", "", outside.getFullPathName(), "", base, {} },
        { "windows relative climbing out", "", "", "..\\secret.txt", base, {} },
        { "outside refused, inside next", outside.getFullPathName(), "libs/extra.jar", "", base, inside },
    };

    for (auto& c : cases)
    {
        auto record = MakeRecord (c.absPath, c.macRelative, c.windowsRelative);
        // An unresolved record is reported as an empty string, not as a path that does not exist.
        auto expected = c.expected == juce::File() ? juce::String() : c.expected.getFullPathName();
        EXPECT_EQ (GetLocalFileNameFromValueTreeExtraFile (record, c.baseFolder), expected) << c.what;
    }
}

TEST_F (ExtraFileRecordTest, SavesWholeNonEmptyFilesOnly)
{
    juce::ValueTree tree ("t");
    juce::UndoManager undo;
    // Created with zero length, to separate "exists but empty" from "does not exist".
    auto empty = projects.getChildFile ("empty.bin");
    ASSERT_TRUE (empty.create());

    EXPECT_FALSE (SaveFileToValueTree (empty.getFullPathName(), tree, TExtraFileRecord::buffer, nullptr));
    EXPECT_FALSE (SaveFileToValueTree (projects.getFullPathName(), tree, TExtraFileRecord::buffer, nullptr));
    EXPECT_FALSE (SaveFileToValueTree (projects.getChildFile ("no.bin").getFullPathName(), tree,
                                       TExtraFileRecord::buffer, nullptr));
    // Three failures in a row must not leave even an empty property behind.
    EXPECT_FALSE (tree.hasProperty (TExtraFileRecord::buffer));

    EXPECT_TRUE (SaveFileToValueTree (inside.getFullPathName(), tree, TExtraFileRecord::buffer, &undo));
    EXPECT_EQ (BufferText (tree), "inside");
    EXPECT_TRUE (tree[TExtraFileRecord::buffer].isBinaryData());

    // The tree had no buffer before the save, so undoing it removes the property altogether.
    undo.undo();
    EXPECT_FALSE (tree.hasProperty (TExtraFileRecord::buffer));
}

TEST_F (ExtraFileRecordTest, RefreshesOnlyFromNewerFiles)
{
    auto base = projects.getFullPathName();
    // Whole seconds: the framework sets file times to the second.
    auto fileTime = juce::Time (juce::Time::getCurrentTime().toMilliseconds() / 1000 * 1000 - 60000);
    ASSERT_TRUE (inside.setLastModificationTime (fileTime));
    // The cases below differ by one second at most, so they mean something just when the file
    // system kept the exact time.
    ASSERT_EQ (inside.getLastModificationTime(), fileTime);

    // An equal time is not newer, so the old bytes stay.
    auto same = MakeStoredRecord (inside, fileTime);
    EXPECT_FALSE (RefreshExtraFileValueTreeIfFileIsNewer (same, base));
    EXPECT_EQ (BufferText (same), "old");

    auto older = MakeStoredRecord (inside, fileTime - juce::RelativeTime::seconds (1));
    EXPECT_TRUE (RefreshExtraFileValueTreeIfFileIsNewer (older, base));
    EXPECT_EQ (BufferText (older), "inside");
    // The record must take over the file's own time. That lies a minute in the past, so storing
    // the moment of the refresh would fail here.
    EXPECT_EQ (juce::Time::fromISO8601 (older[TExtraFileRecord::lastWriteTime].toString()), fileTime);
    // With the time updated, a second call finds nothing newer and does no work.
    EXPECT_FALSE (RefreshExtraFileValueTreeIfFileIsNewer (older, base));

    auto unreadableTime = MakeStoredRecord (inside, fileTime);
    // A time that cannot be parsed counts as out of date and does not block the refresh.
    unreadableTime.setProperty (TExtraFileRecord::lastWriteTime, "yesterday", nullptr);
    EXPECT_TRUE (RefreshExtraFileValueTreeIfFileIsNewer (unreadableTime, base));
    EXPECT_EQ (BufferText (unreadableTime), "inside");
}

TEST_F (ExtraFileRecordTest, RefreshNeedsACompleteRecord)
{
    auto base = projects.getFullPathName();
    // The start of 1970, older than the file, so age cannot be the reason for the refusals below.
    auto old = juce::Time (0);

    auto noBuffer = MakeStoredRecord (inside, old);
    // A record without a buffer is not given one; a refresh replaces bytes but does not add them.
    noBuffer.removeProperty (TExtraFileRecord::buffer, nullptr);
    EXPECT_FALSE (RefreshExtraFileValueTreeIfFileIsNewer (noBuffer, base));
    EXPECT_FALSE (noBuffer.hasProperty (TExtraFileRecord::buffer));

    auto noTime = MakeStoredRecord (inside, old);
    // A missing time is handled unlike an unreadable one: it prevents the refresh.
    noTime.removeProperty (TExtraFileRecord::lastWriteTime, nullptr);
    EXPECT_FALSE (RefreshExtraFileValueTreeIfFileIsNewer (noTime, base));
    EXPECT_EQ (BufferText (noTime), "old");

    juce::ValueTree invalid;
    EXPECT_FALSE (RefreshExtraFileValueTreeIfFileIsNewer (invalid, base));
}

TEST_F (ExtraFileRecordTest, FailedRefreshLeavesTheRecordAlone)
{
    auto base = projects.getFullPathName();
    auto old = juce::Time (1000);

    // A foreign project naming a file outside the projects folder reads nothing.
    auto foreign = MakeStoredRecord (outside, old);
    // A deep copy is needed. Assigning a ValueTree shares its data, so the comparison would then
    // hold whatever the refresh did.
    auto foreignBefore = foreign.createCopy();
    EXPECT_FALSE (RefreshExtraFileValueTreeIfFileIsNewer (foreign, base));
    EXPECT_TRUE (foreign.isEquivalentTo (foreignBefore));

    // A newer but empty file keeps the old bytes and the old time, so it is tried again later.
    ASSERT_TRUE (inside.replaceWithText (""));
    // The file was just rewritten, so it is far newer than the stored time and its emptiness alone
    // decides.
    auto emptied = MakeStoredRecord (inside, old);
    auto emptiedBefore = emptied.createCopy();
    EXPECT_FALSE (RefreshExtraFileValueTreeIfFileIsNewer (emptied, base));
    EXPECT_TRUE (emptied.isEquivalentTo (emptiedBefore));

    // The same for a file that cannot be read (permissions mean nothing to root).
    if (geteuid() != 0)
    {
        ASSERT_TRUE (other.replaceWithText ("locked"));
        ASSERT_TRUE (other.setReadOnly (true));
        // Mode 0 also takes away reading, which the read-only flag leaves in place.
        ASSERT_EQ (chmod (other.getFullPathName().toRawUTF8(), 0), 0);

        auto locked = MakeStoredRecord (other, old);
        auto lockedBefore = locked.createCopy();
        EXPECT_FALSE (RefreshExtraFileValueTreeIfFileIsNewer (locked, base));
        EXPECT_TRUE (locked.isEquivalentTo (lockedBefore));
        // Gives the owner access again. The expectations above do not end the test when they fail,
        // so this line is still reached.
        chmod (other.getFullPathName().toRawUTF8(), 0644);
    }
}
