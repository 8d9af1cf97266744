/*
 * Works the designer's module dialogs with the mouse, as its user does, and checks what reaches
 * the module, the undo history and the build. A dialog test finds its row in the property grid by
 * id, clicks it and waits for the dialog to show, then queues a file for the chooser before
 * clicking add and OK. Dialogs and their results arrive through the message loop, so messages are
 * pumped after each click, and undo and redo are run as commands. The fixture owns the main
 * interface and the window that shows it; the responder answers the file choosers.
 */
#include "MainInterfaceTestTools.h"
#include "assets/About.h"
#include "assets/ExtraJarFiles.h"
#include "assets/NewResourcesDlg.h"
#include "build_run/ModuleBuilder.h"
#include "designer_ui/NotifierButtonPropertyComponent.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"
#include "code_editor/CodeEditor.h"
#include "document/EditableModule.h"
#include "source/SourcePane.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

namespace
{
/** The running designer with its real property grid, used with the mouse. */
class ModuleDialogsWindowTest : public MainInterfaceTest
{
protected:
    ModuleDialogsWindowTest()
    {
        window = std::make_unique<UiDriver::TestWindow> (designer, 1280, 650, juce::Point<int>());
        // The window needs some messages to be shown and laid out before the mouse can hit its
        // buttons.
        PumpFor (50);
    }

    // The order matters: open dialogs are cancelled and messages pumped so that their closing is
    // handled while the designer exists, then the window goes before the interface it shows. After
    // owner is reset the designer reference must not be used.
    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        PumpFor (20);
        window.reset();
        owner.reset();
        MainInterfaceTest::TearDown();
    }

    CEditableModule& Module() { return *designer.GetModule(); }

    /** The module's dialog row with that id in the property grid. */
    CNotifierButtonPropertyComponent* DialogRow (juce::Uuid rowId)
    {
        auto* panel = designer.GetPropertyPanel();

        if (panel == nullptr)
            return nullptr;

        // Searches the panel depth first and returns the first match, or null when no row has that
        // id. The lambda is held in a std::function and captures it by reference, so that it can
        // call itself for the children.
        std::function<CNotifierButtonPropertyComponent*(juce::Component&)> find;
        find = [&find, rowId] (juce::Component& c) -> CNotifierButtonPropertyComponent*
        {
            if (auto* row = dynamic_cast<CNotifierButtonPropertyComponent*> (&c);
                row != nullptr && row->GetRowId() == rowId)
                return row;

            for (auto* child : c.getChildren())
                if (auto* found = find (*child))
                    return found;

            return nullptr;
        };
        return find (*panel);
    }

    /** Clicks the middle of a button with the mouse and lets the click arrive. */
    static void ClickButton (juce::Button& button)
    {
        UiDriver::Click (button, button.getLocalBounds().getCentre());
        PumpFor (30);
    }

    // A second call with the same name overwrites the first file, which the jar test uses.
    juce::File WriteFile (const juce::String& name, const juce::String& text)
    {
        auto file = home.GetFolder().getChildFile ("picked").getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    // owner comes first because designer binds to what it points to; window comes last as it shows
    // the designer.
    std::unique_ptr<CMainInterface> owner{ std::make_unique<CMainInterface> ("") };
    CMainInterface& designer{ *owner };
    std::unique_ptr<UiDriver::TestWindow> window;
};
} // namespace

TEST_F (ModuleDialogsWindowTest, ResourcesRowOpensItsDialogAndOKIsOneUndoStep)
{
    auto* row = DialogRow (Module().extraResourcesButtonID);
    ASSERT_NE (row, nullptr);
    ClickButton (row->GetButton());
    // The dialog may appear some time after the click, so the test waits up to three seconds; the
    // ASSERT after it ends the test before a missing dialog is dereferenced.
    PumpUntil ([this]
               { return Module().extraResourcesDialog != nullptr && Module().extraResourcesDialog->isShowing(); },
               3000);
    ASSERT_NE (Module().extraResourcesDialog, nullptr);
    auto& dialog = *Module().extraResourcesDialog;
    EXPECT_EQ (dialog.getBounds().getWidth(), 597);
    EXPECT_EQ (dialog.getBounds().getHeight(), 470);

    // The chooser answers with a text file named like a picture: it is stored as binary data.
    auto file = WriteFile ("notes.png", "not a picture");
    responder.PushFiles ({ file });
    ClickButton (dialog.addButton);
    EXPECT_EQ (dialog.table.model.GetItemText (0, 2), juce::translate ("rez.Binary"));
    ClickButton (dialog.okButton);
    PumpUntil ([this] { return Module().extraResourcesTree.getNumChildren() == 1; }, 3000);

    ASSERT_EQ (Module().extraResourcesTree.getNumChildren(), 1);
    EXPECT_EQ ((int) Module().extraResourcesTree.getChild (0)[TExtraFileRecord::resType], CNewResourcesDlg::kBinary);
    EXPECT_EQ (designer.GetUndoManager (false)->getUndoDescription(), juce::translate ("undo.editExtraResources"));
    EXPECT_TRUE (designer.IsProjectDirty());

    EXPECT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::undo), false));
    PumpFor (20);
    EXPECT_EQ (Module().extraResourcesTree.getNumChildren(), 0);
}

TEST_F (ModuleDialogsWindowTest, JarRowFeedsTheBuildItsExtraJars)
{
    auto* row = DialogRow (Module().jarFilesButtonID);
    ASSERT_NE (row, nullptr);
    ClickButton (row->GetButton());
    PumpUntil ([this] { return Module().jarFilesDialog != nullptr && Module().jarFilesDialog->isShowing(); }, 3000);
    ASSERT_NE (Module().jarFilesDialog, nullptr);
    auto& dialog = *Module().jarFilesDialog;

    responder.PushFiles ({ WriteFile ("helper.jar", "PK helper") });
    ClickButton (dialog.addButton);
    ClickButton (dialog.okButton);
    PumpUntil ([this] { return Module().GetNumExtraJarFiles() == 1; }, 3000);
    ASSERT_EQ (Module().GetNumExtraJarFiles(), 1);
    EXPECT_EQ (designer.GetUndoManager (false)->getUndoDescription(), juce::translate ("undo.editJarList"));

    // The build takes its copies from the module's stored bytes, not from the picked file.
    WriteFile ("helper.jar", "changed on disk").setLastModificationTime (juce::Time (0));
    // The builder is a temporary that is gone after this line and its result is a list of paths,
    // so the jar copies must outlive it to be read below. Had they come from the picked file, the
    // text would be "changed on disk".
    const auto jars = CModuleBuilder (&designer).GetExtraJarFiles();
    ASSERT_EQ (jars.size(), 1);
    EXPECT_EQ (juce::File (jars[0]).getFileName(), "helper.jar");
    EXPECT_EQ (juce::File (jars[0]).loadFileAsString(), "PK helper");
}

TEST_F (ModuleDialogsWindowTest, UndoingAnAddedJavaFileTakesItsEditorAwayAndRedoBringsItBack)
{
    auto* pane = designer.GetSourceCodePane();
    ASSERT_NE (pane, nullptr);
    auto* row = DialogRow (Module().javaFilesButtonID);
    ASSERT_NE (row, nullptr);
    ClickButton (row->GetButton());
    PumpUntil ([this] { return Module().javaFilesDialog != nullptr && Module().javaFilesDialog->isShowing(); }, 3000);
    ASSERT_NE (Module().javaFilesDialog, nullptr);
    auto& dialog = *Module().javaFilesDialog;

    responder.PushFiles ({ WriteFile ("Helper.java", "class Helper { int kept; }\n") });
    ClickButton (dialog.addButton);
    ClickButton (dialog.okButton);
    // One editor is there before; the added file gets the second, at index 1. The file chooser is
    // visible with two editors and hidden with one.
    PumpUntil ([pane] { return pane->GetNumEditors() == 2; }, 3000);
    ASSERT_EQ (pane->GetNumEditors(), 2);
    EXPECT_TRUE (pane->GetFileChooser()->isVisible());

    // Pumping after the command gives the pane time to follow the change in the module before the
    // editors are counted.
    auto command = [this] (juce::CommandID id)
    {
        EXPECT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false));
        PumpFor (20);
    };

    command (CommandIDs::undo);
    EXPECT_EQ (Module().GetNumExtraJavaFiles(), 0);
    EXPECT_EQ (pane->GetNumEditors(), 1);
    EXPECT_FALSE (pane->GetFileChooser()->isVisible());

    command (CommandIDs::redo);
    EXPECT_EQ (Module().GetNumExtraJavaFiles(), 1);
    ASSERT_EQ (pane->GetNumEditors(), 2);
    EXPECT_EQ (pane->GetEditor (1)->displayName, "Helper.java");
    // The editor that redo brings back must hold the file's text again, not just its name.
    EXPECT_TRUE (pane->GetEditor (1)->document.getAllContent().contains ("int kept;"));
    EXPECT_TRUE (pane->GetFileChooser()->isVisible());
    EXPECT_TRUE (designer.IsProjectDirty());
}

TEST_F (ModuleDialogsWindowTest, AboutCommandShowsTheVersion)
{
    EXPECT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::about), false));
    PumpUntil ([this] { return designer.aboutBox != nullptr && designer.aboutBox->isShowing(); }, 3000);
    ASSERT_NE (designer.aboutBox, nullptr);
    EXPECT_EQ (designer.aboutBox->versionLabel.getText(), juce::translate ("version") + " 2.7.0");
    EXPECT_EQ (designer.aboutBox->getWidth(), 400);

    // Asked again, the same box is shown.
    auto* box = designer.aboutBox.get();
    designer.aboutBox->findParentComponentOfClass<juce::DialogWindow>()->exitModalState (0);
    PumpFor (20);
    EXPECT_TRUE (designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::about), false));
    PumpFor (20);
    EXPECT_EQ (designer.aboutBox.get(), box);
    EXPECT_TRUE (box->isShowing());
}
