// Saves through the designer's commands where they can go wrong: a full disk, a read-only or
// linked project, extra files named by a project, and the designer's temporary folder.
#include "MainInterfaceTestTools.h"
#include "MenuTestTools.h"
#include "code_editor/CodeEditor.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"
#include "source/SourcePane.h"
#include "support/SmallDisk.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class MainInterfaceSaveTest : public MainInterfaceTest
{
protected:
    juce::File Projects() const
    {
        auto folder = home.GetFolder().getChildFile ("projects");
        folder.createDirectory();
        return folder;
    }

    juce::StringArray SaveBoxTitles() const
    {
        juce::StringArray titles;

        for (auto& r : responder.GetRequests())
            if (r.kind == DialogLayer::Kind::messageBox)
                titles.add (r.title);

        return titles;
    }

    static unsigned int ModeOf (const juce::File& file)
    {
        struct stat info
        {
        };
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    static juce::MemoryBlock BytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    /** Notes text that does not shrink in a zip, so the project grows with it. */
    static juce::String Noise (int length, juce::int64 seed)
    {
        juce::Random random (seed);
        juce::String text;

        for (int i = 0; i < length; ++i)
            text << juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (26)));

        return text;
    }
};
} // namespace

// The project grows from save to save while the disk keeps the same room: each save is either
// complete or reported, with the old file in place and the project still marked changed.
TEST_F (MainInterfaceSaveTest, SavesOnANearlyFullDiskAreCompleteOrReported)
{
    SmallDisk disk (home.GetFolder().getChildFile ("disk"), 2 * 1024 * 1024);
    auto project = disk.GetFolder().getChildFile ("Full.kmod");
    CMainInterface mi ("");
    mi.SetBackupProjectWhenSaving (false);
    ASSERT_TRUE (mi.SaveAs (project));
    auto old = BytesOf (project);
    const auto room = (int) old.getSize() + 55 * 1024;

    int failures = 0, successes = 0;

    for (int attempt = 0; attempt < 24; ++attempt)
    {
        SCOPED_TRACE ("attempt " + juce::String (attempt));
        auto notes = Noise (20000 + attempt * 3001, attempt);
        mi.GetModule()->moduleTree.setProperty (CEditableModule::notes, notes, nullptr);
        mi.SetProjectDirty (true);
        responder.Clear();

        disk.LeaveRoom (room);
        EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
        disk.RemoveLimit();

        if (SaveBoxTitles().contains (T ("save failed title")))
        {
            ++failures;
            EXPECT_EQ (BytesOf (project), old);
            EXPECT_TRUE (mi.IsProjectDirty());
        }
        else
        {
            ++successes;
            EXPECT_FALSE (mi.IsProjectDirty());
            auto saved = CEditableModule::ReadProjectFile (project);
            ASSERT_TRUE (saved.isValid());
            EXPECT_EQ (saved.getProperty (CEditableModule::notes).toString(), notes);
            old = BytesOf (project);
        }

        // Nothing half-written stays beside the project.
        for (auto& file : disk.GetFolder().findChildFiles (juce::File::findFiles, false, ".*.tmp"))
            ADD_FAILURE() << file.getFullPathName();
    }

    EXPECT_GT (failures, 0);
    EXPECT_GT (successes, 0);
}

TEST_F (MainInterfaceSaveTest, AReadOnlyProjectIsReplacedOnlyWhenTheUserSaysSo)
{
    auto real = Projects().getChildFile ("real/Locked.kmod");
    real.getParentDirectory().createDirectory();
    CMainInterface mi ("");
    mi.GetModule()->moduleTree.setProperty (CEditableModule::className, "First", nullptr);
    ASSERT_TRUE (mi.SaveAs (real));
    ::chmod (real.getFullPathName().toRawUTF8(), 0444);
    auto before = BytesOf (real);

    // Saved through a link in the projects folder: the question names the file the user picked.
    auto link = Projects().getChildFile ("Locked.kmod");
    ASSERT_EQ (::symlink ("real/Locked.kmod", link.getFullPathName().toRawUTF8()), 0);
    mi.GetModule()->moduleTree.setProperty (CEditableModule::className, "Second", nullptr);

    for (auto* answer : { "no", "yes" })
    {
        SCOPED_TRACE (answer);
        responder.Clear();
        mi.SetProjectDirty (true);
        responder.PushButton (T (answer));
        auto target = link;
        EXPECT_EQ (mi.SaveAs (target), juce::String (answer) == "yes");

        ASSERT_EQ (SaveBoxTitles(), juce::StringArray (T ("file read-only title")));
        EXPECT_TRUE (responder.GetLastRequest().message.contains (link.getFullPathName()));
        EXPECT_EQ (mi.IsProjectDirty(), juce::String (answer) == "no");
        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (ModeOf (real), 0444u);
    }

    EXPECT_NE (BytesOf (real), before);
    EXPECT_EQ (CEditableModule::ReadProjectFile (real).getProperty (CEditableModule::className).toString(), "Second");

    // A writable project is saved without a question.
    ::chmod (real.getFullPathName().toRawUTF8(), 0640);
    responder.Clear();
    mi.SetProjectDirty (true);
    EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
    EXPECT_TRUE (SaveBoxTitles().isEmpty());
    EXPECT_EQ (ModeOf (real), 0640u);
    EXPECT_TRUE (link.isSymbolicLink());
}

// A record of the project's extra Java files names a file to write its bytes back to: only a file
// the user picked is ever written, whatever the record says.
TEST_F (MainInterfaceSaveTest, ExtraJavaFileRecordsWriteOnlyFilesTheUserChose)
{
    auto projects = Projects();
    auto other = projects.getChildFile ("Other.kmod");
    other.replaceWithText ("another project");
    auto helper = projects.getChildFile ("Helper.java");
    helper.replaceWithText ("class Helper {}");
    auto project = projects.getChildFile ("Planted.kmod");

    auto record = [] (const juce::File& file, const juce::String& bytes)
    {
        juce::ValueTree tree (file.getFileName());
        tree.setProperty ("extra-file file name", file.getFileName(), nullptr);
        tree.setProperty ("extra-file mac abs path", file.getFullPathName(), nullptr);
        tree.setProperty ("extra-file UUID", juce::Uuid().toString(), nullptr);
        tree.setProperty ("extra-file last write time",
                          (juce::Time::getCurrentTime() + juce::RelativeTime::days (1)).toISO8601 (true), nullptr);
        tree.setProperty ("extra-file buffer", juce::MemoryBlock (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8()),
                          nullptr);
        return tree;
    };

    CMainInterface mi ("");
    auto* module = mi.GetModule();
    module->extraJavaFilesTree.appendChild (record (other, "overwritten"), nullptr);
    module->extraJavaFilesTree.appendChild (record (helper, "class Helper { int edited; }"), nullptr);
    ASSERT_TRUE (mi.SaveAs (project));

    // Opened again, as a project from elsewhere would be, and saved.
    mi.OnNewProject();
    auto toOpen = project;
    mi.OpenProject (toOpen, false);
    ASSERT_EQ (mi.GetModule()->extraJavaFilesTree.getNumChildren(), 2);
    mi.SetProjectDirty (true);
    EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
    EXPECT_EQ (other.loadFileAsString(), "another project");
    EXPECT_EQ (helper.loadFileAsString(), "class Helper {}");

    // The file the user picks for the document is written back; the other is still left alone.
    mi.GetModule()->AddUserChosenExtraJavaFile (helper);
    mi.SetProjectDirty (true);
    EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
    EXPECT_EQ (helper.loadFileAsString(), "class Helper { int edited; }");
    EXPECT_EQ (other.loadFileAsString(), "another project");
    EXPECT_FALSE (mi.IsProjectDirty());

    // Opened once more: text typed into an editor goes back to the Java file it is named after,
    // never into a file of another kind, whatever the editor is called.
    mi.OnNewProject();
    mi.OpenProject (toOpen, false);
    auto* pane = mi.GetSourceCodePane();
    ASSERT_EQ (pane->GetNumEditors(), 3);

    for (int i = 1; i < pane->GetNumEditors(); ++i)
        pane->GetEditor (i)->document.insert ("// typed here\n", 0, true, false, nullptr);

    mi.SetProjectDirty (true);
    EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
    EXPECT_EQ (helper.loadFileAsString(), "// typed here\nclass Helper { int edited; }");
    EXPECT_EQ (other.loadFileAsString(), "another project");
}

// An extra Java file that keeps its old text is a save that failed, even with the project written.
TEST_F (MainInterfaceSaveTest, AnExtraJavaFileThatCannotBeWrittenFailsTheSave)
{
    SmallDisk disk (home.GetFolder().getChildFile ("disk"), 2 * 1024 * 1024);
    auto project = disk.GetFolder().getChildFile ("Short.kmod");
    auto helper = disk.GetFolder().getChildFile ("Helper.java");
    ASSERT_TRUE (helper.replaceWithText ("class Helper {}"));

    CMainInterface mi ("");
    mi.SetBackupProjectWhenSaving (false);
    mi.SetProjectsFolder (disk.GetFolder());
    ASSERT_TRUE (mi.SaveAs (project));

    const auto text = "class Helper { String s = \"" + Noise (300 * 1024, 7) + "\"; }";
    auto record = MakeExtraFileRecord (helper, disk.GetFolder().getFullPathName(), juce::Uuid());
    record.setProperty ("extra-file buffer", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), nullptr);
    record.setProperty ("extra-file last write time",
                        (juce::Time::getCurrentTime() + juce::RelativeTime::days (1)).toISO8601 (true), nullptr);
    mi.GetModule()->extraJavaFilesTree.appendChild (record, nullptr);
    mi.GetModule()->AddUserChosenExtraJavaFile (helper);
    mi.SetProjectDirty (true);

    disk.LeaveRoom (150 * 1024);
    EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
    disk.RemoveLimit();
    EXPECT_EQ (helper.loadFileAsString(), "class Helper {}");
    EXPECT_TRUE (SaveBoxTitles().contains (T ("save failed title"))) << SaveBoxTitles().joinIntoString (", ");
    EXPECT_TRUE (mi.IsProjectDirty());

    // With room again the next save writes it.
    responder.Clear();
    EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
    EXPECT_EQ (helper.loadFileAsString(), text);
    EXPECT_FALSE (mi.IsProjectDirty());
}

// The temporary folder's name in the shared temporary folder may already be taken by a link to
// someone's files: the designer neither cleans nor writes there.
TEST_F (MainInterfaceSaveTest, APlantedTemporaryFolderLinkIsNeitherCleanedNorWrittenThrough)
{
    auto victim = home.GetFolder().getChildFile ("victim");
    victim.createDirectory();
    auto picture = victim.getChildFile ("old.png");
    picture.replaceWithText ("a week old");
    picture.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (500));
    auto planted = tempFolder.getChildFile ("KorvaleModuleDesigner");
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), planted.getFullPathName().toRawUTF8()), 0);

    CMainInterface mi ("");
    auto own = mi.GetModuleDesignerTempFolder();
    EXPECT_NE (own, planted);
    EXPECT_EQ (own.getParentDirectory(), tempFolder);
    EXPECT_EQ (ModeOf (own), 0700u);

    // The construction cleaned up and drew the module's background into the folder.
    EXPECT_TRUE (picture.existsAsFile());
    EXPECT_EQ (victim.findChildFiles (juce::File::findFiles, true).size(), 1);
    EXPECT_FALSE (own.findChildFiles (juce::File::findFiles, false, "background*.png").isEmpty());
}

// The project's own link is followed; the backup, the exported source and its backup replace links
// of their names, which a save used to write through. Temporary files of killed saves go.
TEST_F (MainInterfaceSaveTest, SideFilesReplaceLinksOfTheirNamesAndKilledSavesLeaveNothing)
{
    auto folder = Projects();
    auto real = home.GetFolder().getChildFile ("elsewhere/P.kmod");
    ASSERT_TRUE (real.getParentDirectory().createDirectory().wasOk());

    // Killed saves left their temporary files in both folders; the first save through the link
    // looks through each once.
    auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
        ::_exit (0);

    ASSERT_EQ (::waitpid (child, nullptr, 0), child);
    auto killed = ".P.kmod." + juce::String ((int) child) + "-5e5e5e5e5e5e5e5e.tmp";
    ASSERT_TRUE (folder.getChildFile (killed).replaceWithText ("half a project"));
    ASSERT_TRUE (real.getSiblingFile (killed).replaceWithText ("half a project"));

    CMainInterface mi ("");
    mi.SetShouldAutoImportModuleSource (true);
    auto project = folder.getChildFile ("P.kmod");
    ASSERT_TRUE (real.createSymbolicLink (project, true));
    ASSERT_TRUE (mi.SaveAs (project));
    EXPECT_FALSE (folder.getChildFile (killed).exists());
    EXPECT_FALSE (real.getSiblingFile (killed).exists());

    std::map<juce::String, juce::File> victims;

    for (auto* name : { "P.kmod.bak", "P.java", "P.java.bak" })
    {
        auto victim = home.GetFolder().getChildFile (juce::String ("victim of ") + name);
        ASSERT_TRUE (victim.replaceWithText ("keep me"));
        folder.getChildFile (name).deleteFile();
        ASSERT_TRUE (victim.createSymbolicLink (folder.getChildFile (name), true));
        victims[name] = victim;
    }

    ASSERT_TRUE (mi.SaveAs (project));

    EXPECT_TRUE (project.isSymbolicLink());
    EXPECT_TRUE (CEditableModule::ReadProjectFile (real).isValid());

    for (auto& [name, victim] : victims)
    {
        EXPECT_EQ (victim.loadFileAsString(), "keep me") << name;
        EXPECT_FALSE (folder.getChildFile (name).isSymbolicLink()) << name;
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
    }

    EXPECT_TRUE (folder.getChildFile ("P.java").loadFileAsString().contains ("class")) << "the exported source";
}
