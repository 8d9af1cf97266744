#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "document/EditableModule.h"
#include "support/CraftedFiles.h"

namespace
{
class HostileProjectTest : public MainInterfaceTest
{
protected:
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
        projects.push_back ({ "bomb.kmod", CraftedFiles::ZipBomb ("compressed_project", 1024, 1u << 30) });
        projects.push_back ({ "lying bomb.kmod", CraftedFiles::ZipBomb ("compressed_project", 1024, 1024) });
        return projects;
    }

    juce::File Write (const Crafted& project) const
    {
        auto file = home.GetFolder().getChildFile (project.fileName);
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

        return boxes.size() == 1 ? boxes[0] : "boxes: " + boxes.joinIntoString (" | ");
    }

    static juce::String OpenFailedBox (const juce::File& file)
    {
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
    auto* document = mi.GetModule();

    for (auto& project : CraftedProjects())
    {
        auto file = Write (project);
        responder.Clear();
        responder.PushFiles ({ file });
        EXPECT_TRUE (mi.OnMenuItemSelected (1001)) << project.fileName; // File > Open...

        EXPECT_EQ (OnlyMessageBox(), OpenFailedBox (file)) << project.fileName;
        EXPECT_EQ (mi.GetModule(), document) << project.fileName;
        EXPECT_EQ (ClassName (mi), "KeptModule") << project.fileName;
        EXPECT_EQ (mi.GetCurrentProjectFile(), kept) << project.fileName;
        EXPECT_FALSE (mi.IsProjectDirty()) << project.fileName;
        EXPECT_FALSE (mi.GetRecentlyOpenedProjects().contains (file.getFullPathName())) << project.fileName;

        juce::MemoryBlock onDisk;
        EXPECT_TRUE (file.loadFileAsData (onDisk) && onDisk == project.bytes) << project.fileName;
    }

    // The designer still works: the kept project saves, and opens again from the menu.
    mi.GetModule()->moduleTree.setProperty (CEditableModule::className, "StillWorking", nullptr);
    ASSERT_TRUE (mi.SaveAs (kept));
    EXPECT_TRUE (mi.OnMenuItemSelected (1000)); // File > New
    EXPECT_EQ (ClassName (mi), "MyModule");
    responder.Clear();
    responder.PushFiles ({ kept });
    EXPECT_TRUE (mi.OnMenuItemSelected (1001));
    EXPECT_EQ (ClassName (mi), "StillWorking");
    EXPECT_EQ (mi.GetCurrentProjectFile(), kept);
}

TEST_F (HostileProjectTest, ACraftedProjectOnTheCommandLineIsRefusedAndTheDesignerStarts)
{
    for (auto& project : CraftedProjects())
    {
        auto file = Write (project);
        responder.Clear();

        CMainWindow window ("Korvale Module Designer", file.getFullPathName(), { file.getFullPathName() });
        auto* mi = window.GetMainInterface();
        ASSERT_NE (mi, nullptr);

        EXPECT_EQ (OnlyMessageBox(), OpenFailedBox (file)) << project.fileName;
        EXPECT_TRUE (window.isVisible()) << project.fileName;
        ASSERT_NE (mi->GetModule(), nullptr) << project.fileName;
        EXPECT_EQ (ClassName (*mi), "MyModule") << project.fileName;
        EXPECT_EQ (mi->GetCurrentProjectFile(), juce::File()) << project.fileName;
    }
}
