/*
 * Feeds the designer crafted projects, a damaged settings file, endless devices and FIFOs, and
 * checks that it refuses them or leaves them out and stays usable. Input arrives by two routes:
 * menu commands on a CMainInterface, and the construction of a CMainWindow, which reads the
 * settings and the command line. The responder stands in for the user: a test queues the file that
 * the chooser will return, then reads the recorded requests to see which message box was shown.
 * Requests pile up, so the responder is cleared before each step whose requests are counted.
 */
#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "document/EditableModule.h"
#include "support/CraftedFiles.h"

#include <sys/stat.h>

namespace
{
class HostileProjectTest : public MainInterfaceTest
{
protected:
    // The bytes are kept beside the name so that a test can compare them with the file after the
    // designer has handled it.
    struct Crafted
    {
        const char* fileName;
        juce::MemoryBlock bytes;
    };

    /** The projects that used to crash, hang or exhaust the designer. Each bomb inflates to a
        gigabyte of zeros from about a megabyte on disk: declared as what it is, then as a kilobyte. */
    static std::vector<Crafted> CraftedProjects()
    {
        std::vector<Crafted> projects;
        projects.push_back ({ "billion children.kmod", CraftedFiles::TreeClaimingChildren ("module", 1000000000) });
        projects.push_back ({ "deep.kmod", CraftedFiles::DeepTree ("module", 100000) });
        // The last argument is the declared size: 1u << 30 is 1,073,741,824 bytes, the true
        // gigabyte, while the next entry declares 1024.
        projects.push_back ({ "bomb.kmod", CraftedFiles::ZipBomb ("compressed_project", 1024, 1u << 30) });
        projects.push_back ({ "lying bomb.kmod", CraftedFiles::ZipBomb ("compressed_project", 1024, 1024) });
        return projects;
    }

    juce::File Write (const Crafted& project) const
    {
        auto file = home.GetFolder().getChildFile (project.fileName);
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_TRUE (file.replaceWithData (project.bytes.getData(), project.bytes.getSize()));
        return file;
    }

    /** The one message box the responder was asked to show, as "title: body". */
    juce::String OnlyMessageBox() const
    {
        juce::StringArray boxes;

        for (auto& r : responder.GetRequests())
            if (r.kind == DialogLayer::Kind::messageBox)
                boxes.add (r.title + ": " + r.message);

        // With no box or several, the result starts with "boxes: " and lists them, so the
        // comparison with the expected box fails and its message shows what appeared instead.
        return boxes.size() == 1 ? boxes[0] : "boxes: " + boxes.joinIntoString (" | ");
    }

    static juce::String OpenFailedBox (const juce::File& file)
    {
        // Built from translation keys, so the expected text follows the current wording; %FILE%
        // becomes the full path.
        return juce::translate ("open failed title") + ": " +
               juce::translate ("open failed body").replace ("%FILE%", file.getFullPathName());
    }

    static juce::String ClassName (CMainInterface& mi) { return mi.GetModule()->GetModuleClassName(); }
};
} // namespace

TEST_F (HostileProjectTest, CraftedProjectsOpenedFromTheMenuAreRefusedAndTheOpenProjectStays)
{
    auto kept = home.GetFolder().getChildFile ("Kept.kmod");
    CMainInterface mi ("");
    mi.GetModule()->moduleTree.setProperty (CEditableModule::className, "KeptModule", nullptr);
    ASSERT_TRUE (mi.SaveAs (kept));
    // The pointer is kept because a refused open must leave the very same module object in place,
    // not an equal copy. Saving first gives the project a file and a clean state, which the loop
    // checks too.
    auto* document = mi.GetModule();

    for (auto& project : CraftedProjects())
    {
        auto file = Write (project);
        responder.Clear();
        // Answers the file chooser that the Open command is about to show.
        responder.PushFiles ({ file });
        EXPECT_TRUE (mi.OnMenuItemSelected (1001)) << project.fileName; // File > Open...

        EXPECT_EQ (OnlyMessageBox(), OpenFailedBox (file)) << project.fileName;
        EXPECT_EQ (mi.GetModule(), document) << project.fileName;
        EXPECT_EQ (ClassName (mi), "KeptModule") << project.fileName;
        EXPECT_EQ (mi.GetCurrentProjectFile(), kept) << project.fileName;
        EXPECT_FALSE (mi.IsProjectDirty()) << project.fileName;
        EXPECT_FALSE (mi.GetRecentlyOpenedProjects().contains (file.getFullPathName())) << project.fileName;

        // A refusal must not alter the user's file, so its bytes are compared with those written.
        juce::MemoryBlock onDisk;
        EXPECT_TRUE (file.loadFileAsData (onDisk) && onDisk == project.bytes) << project.fileName;
    }

    // The designer still works: the kept project saves, and opens again from the menu.
    mi.GetModule()->moduleTree.setProperty (CEditableModule::className, "StillWorking", nullptr);
    ASSERT_TRUE (mi.SaveAs (kept));
    // New replaces the module, so the name "StillWorking" seen after the next open can come from
    // nowhere but the saved file.
    EXPECT_TRUE (mi.OnMenuItemSelected (1000)); // File > New
    EXPECT_EQ (ClassName (mi), "MyModule");
    responder.Clear();
    responder.PushFiles ({ kept });
    EXPECT_TRUE (mi.OnMenuItemSelected (1001));
    EXPECT_EQ (ClassName (mi), "StillWorking");
    EXPECT_EQ (mi.GetCurrentProjectFile(), kept);
}

TEST_F (HostileProjectTest, HostilePiecesOfAProjectAreLeftOutAndItOpensAndSaves)
{
    auto project = home.GetFolder().getChildFile ("Pieces.kmod");
    CMainInterface mi ("");
    mi.GetModule()->moduleTree.setProperty (CEditableModule::className, "PiecesModule", nullptr);
    ASSERT_TRUE (mi.SaveAs (project));

    // A background drawing whose "use" leads to itself, and a travelling skin whose stored
    // bytes nest a hundred thousand deep (read when the project is saved next).
    auto tree = CEditableModule::ReadProjectFile (project);
    ASSERT_TRUE (tree.isValid());
    // The element with id "a" refers to "#a", which is itself. The stored size is sizeof minus one
    // to leave out the terminating null.
    const char drawing[] = "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><use id=\"a\" xlink:href=\"#a\"/></svg>";
    juce::ValueTree background ("background image");
    background.setProperty ("background image", juce::MemoryBlock (drawing, sizeof (drawing) - 1), nullptr);
    tree.appendChild (background, nullptr);

    // One ID ties the pieces together: the record under "extra skins", the stored resource and the
    // skin record in the travelling tree all carry it.
    const juce::String skinId ("6d8f3e0f5a2b4c1d9e7f0a1b2c3d4e5f");
    juce::ValueTree record ("skin0");
    record.setProperty ("skin ID", skinId, nullptr);
    juce::ValueTree skins ("extra skins");
    skins.appendChild (record, nullptr);
    tree.appendChild (skins, nullptr);

    juce::ValueTree resource ("r0");
    resource.setProperty ("id", skinId, nullptr);
    resource.setProperty ("type", 4, nullptr);
    resource.setProperty ("data", CraftedFiles::DeepTree ("skin", 100000), nullptr);
    juce::ValueTree rez ("rez"), travelling ("SkinRezTree:0"), skinRecord ("skin");
    skinRecord.setProperty ("ID", skinId, nullptr);
    rez.appendChild (resource, nullptr);
    travelling.appendChild (skinRecord, nullptr);
    travelling.appendChild (rez, nullptr);
    juce::ValueTree resources ("extra skins resources");
    resources.appendChild (travelling, nullptr);
    tree.appendChild (resources, nullptr);

    {
        // A FileOutputStream on an existing file starts at its end, so it is moved to 0 and
        // truncated; otherwise the new tree would follow the old project. The block closes the
        // stream before the designer opens the file.
        juce::FileOutputStream out (project);
        ASSERT_TRUE (out.openedOk() && out.setPosition (0) && out.truncate().wasOk());
        tree.writeToStream (out);
    }

    // Starting a new project first makes sure that "PiecesModule" below comes from opening the
    // file, not from the module already loaded.
    EXPECT_TRUE (mi.OnMenuItemSelected (1000));
    responder.Clear();
    responder.PushFiles ({ project });
    EXPECT_TRUE (mi.OnMenuItemSelected (1001));
    EXPECT_EQ (responder.GetNumRequests(), 1); // the file chooser, and no message
    EXPECT_EQ (ClassName (mi), "PiecesModule");
    EXPECT_EQ (mi.GetCurrentProjectFile(), project);
    // The project opens, but its self-referring drawing yields no drawable.
    EXPECT_EQ (mi.GetModule()->normalResBackgroundImage.GetDrawable(), nullptr);

    // Saving makes the designer read the deeply nested skin bytes; the project must come out clean
    // and still readable from disk.
    EXPECT_TRUE (mi.OnMenuItemSelected (1003)); // File > Save
    EXPECT_FALSE (mi.IsProjectDirty());
    EXPECT_EQ (CEditableModule::ReadProjectFile (project).getProperty (CEditableModule::className), "PiecesModule");
}

TEST_F (HostileProjectTest, ACraftedProjectOnTheCommandLineIsRefusedAndTheDesignerStarts)
{
    for (auto& project : CraftedProjects())
    {
        auto file = Write (project);
        // Cleared before the window exists, because the project is opened, and the box requested,
        // while the window is being constructed.
        responder.Clear();

        CMainWindow window ("Korvale Module Designer", file.getFullPathName(), { file.getFullPathName() });
        auto* mi = window.GetMainInterface();
        ASSERT_NE (mi, nullptr);

        EXPECT_EQ (OnlyMessageBox(), OpenFailedBox (file)) << project.fileName;
        EXPECT_TRUE (window.isVisible()) << project.fileName;
        ASSERT_NE (mi->GetModule(), nullptr) << project.fileName;
        // After the refusal the designer holds a new project: the default class name and, below,
        // no current file.
        EXPECT_EQ (ClassName (*mi), "MyModule") << project.fileName;
        EXPECT_EQ (mi->GetCurrentProjectFile(), juce::File()) << project.fileName;
    }
}

TEST_F (HostileProjectTest, ADamagedSettingsFileIsSetAsideAndTheDesignerStartsWithTheDefaults)
{
    auto folder = home.GetFolder().getChildFile (".config/Korvale Module Designer");
    auto settings = folder.getChildFile ("Korvale Module Designer.settings");
    // The grid size entry is well formed and comes before the 100,000 unclosed elements, so a
    // reader that kept what it had parsed before the damage would end up with 20.
    auto deep = "<PROPERTIES><VALUE name=\"grid size\" val=\"20\"/><VALUE name=\"x\">" +
                juce::String::repeatedString ("<a>", 100000);

    folder.createDirectory();
    ASSERT_TRUE (settings.replaceWithText (deep));

    {
        // The window lives in its own block because closing it writes the new settings file, which
        // the checks after the block read.
        CMainWindow window ("Korvale Module Designer", "");
        auto* mi = window.GetMainInterface();
        ASSERT_NE (mi, nullptr);
        EXPECT_TRUE (window.isVisible());
        EXPECT_NE (mi->GetGridSize(), 20.0f);
        ASSERT_NE (mi->GetModule(), nullptr);
        EXPECT_EQ (ClassName (*mi), "MyModule");
    }

    // The damaged file is kept beside the fresh one the designer wrote when it closed.
    EXPECT_EQ (folder.getChildFile ("Korvale Module Designer.settings.damaged").loadFileAsString(), deep);
    juce::PropertiesFile::Options options;
    // Keeps this reader from writing to the file it inspects.
    options.doNotSave = true;
    juce::PropertiesFile fresh (settings, options);
    EXPECT_TRUE (fresh.getValue ("main window state").isNotEmpty());
}

// Links to endless devices and a FIFO nobody writes to, named as the user's control sets and skins
// and as the project to open: the start read the devices until the memory ran out, or waited on
// the FIFO for ever.
TEST_F (HostileProjectTest, SpecialFilesInTheUserFoldersAndOnTheCommandLineLeaveTheStartAlone)
{
    auto sets = CMainInterface::GetUserControlSetsFolder();
    auto skins = CMainInterface::GetUserSkinsFolder();
    ASSERT_TRUE (sets.createDirectory().wasOk());
    ASSERT_TRUE (skins.createDirectory().wasOk());

    for (auto& folder : { sets, skins })
    {
        // Each folder gets its own extension, so the entries carry the names of control sets and
        // skins.
        const auto extension = folder == sets ? ".ctrlSet" : ".skin";
        ASSERT_TRUE (juce::File ("/dev/zero")
                         .createSymbolicLink (folder.getChildFile (juce::String ("zero") + extension), true));
        ASSERT_TRUE (juce::File ("/dev/urandom")
                         .createSymbolicLink (folder.getChildFile (juce::String ("random") + extension), true));
        ASSERT_EQ (
            ::mkfifo (folder.getChildFile (juce::String ("fifo") + extension).getFullPathName().toRawUTF8(), 0600), 0);
    }

    auto project = home.GetFolder().getChildFile ("fifo.kmod");
    ASSERT_EQ (::mkfifo (project.getFullPathName().toRawUTF8(), 0600), 0);

    // Getting past this constructor is itself part of the check, since a blocking read of a FIFO
    // would never return.
    CMainWindow window ("Korvale Module Designer", project.getFullPathName(), { project.getFullPathName() });
    auto* mi = window.GetMainInterface();
    ASSERT_NE (mi, nullptr);

    // The one box concerns the project; the special files in the two folders cause no message.
    EXPECT_EQ (OnlyMessageBox(), OpenFailedBox (project));
    EXPECT_TRUE (window.isVisible());
    ASSERT_NE (mi->GetModule(), nullptr);
    EXPECT_EQ (ClassName (*mi), "MyModule");
    EXPECT_EQ (mi->GetCurrentProjectFile(), juce::File());
}

// The settings can hold the stored login: a file that others may read is made private as it is
// read at the start, not only when the designer writes it at quit.
TEST_F (HostileProjectTest, ASettingsFileOthersCanReadIsMadePrivateWhenTheDesignerStarts)
{
    auto folder = home.GetFolder().getChildFile (".config/Korvale Module Designer");
    auto settings = folder.getChildFile ("Korvale Module Designer.settings");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (settings.replaceWithText ("<PROPERTIES><VALUE name=\"grid size\" val=\"20\"/></PROPERTIES>"));
    // Sets the mode explicitly, so that others can read the file whatever the umask was when it
    // was created.
    ASSERT_EQ (::chmod (settings.getFullPathName().toRawUTF8(), 0644), 0);

    // The window stays open until the test ends, so the mode read below was set at the start and
    // not by the write on closing.
    CMainWindow window ("Korvale Module Designer", "");
    auto* mi = window.GetMainInterface();
    ASSERT_NE (mi, nullptr);
    EXPECT_EQ (mi->GetGridSize(), 20.0f);

    struct stat info
    {
    };
    ASSERT_EQ (::stat (settings.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits: a private regular file has st_mode 0100600, which leaves
    // 0600.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}
