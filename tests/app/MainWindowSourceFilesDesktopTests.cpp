// The source pane's files on disk as a user meets them: an extra Java file added through the
// module's Java Files row and its real chooser, typed into and saved, and files edited in another
// program while the designer's editors hold typing that is not saved.
#include "MainWindowDesktopFixture.h"
#include "code_editor/CodeEditor.h"
#include "debugger/OutputPane.h"
#include "source/SourcePane.h"
#include "support/ScreenTargets.h"

#include <X11/keysym.h>

namespace
{
class SourceFilesDesktopTest : public MainWindowDesktopTest
{
protected:
    void SetUp() override
    {
        MainWindowDesktopTest::SetUp();

        // Neither has a switch in the designer's windows: a user turns them on in the settings file.
        mi->SetAutoUpdateExternallyEditedSourceFiles (true);
        mi->SetShouldAutoImportModuleSource (true);
        folder = mi->GetProjectsFolder();
        ASSERT_TRUE (folder.createDirectory());
    }

    juce::File Project() const { return folder.getChildFile ("Outside.kmod"); }
    juce::File Exported() const { return folder.getChildFile ("Outside.java"); }

    /** Another program writes the file; its time is well after anything the designer wrote. */
    void WriteOutside (DesktopUser& user, const juce::File& file, const juce::String& text)
    {
        lastOutsideWrite =
            juce::jmax (lastOutsideWrite, juce::Time::getCurrentTime()) + juce::RelativeTime::seconds (2);
        user.Require (file.replaceWithText (text) && file.setLastModificationTime (lastOutsideWrite),
                      "could not write " + file.getFullPathName());
    }

    /** The folder the open file chooser shows. */
    static juce::File ChooserFolder()
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            for (auto* browser : FindAll<juce::FileBrowserComponent> (*modal))
                return browser->getRoot();

        return {};
    }

    /** The row of a file in the open chooser's list, when it shows whole. */
    static juce::Rectangle<int> ChooserRow (const juce::File& file)
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            for (auto* list : FindAll<juce::FileListComponent> (*modal))
                for (int row = 0; row < list->directoryContentsList.getNumFiles(); ++row)
                    if (list->directoryContentsList.getFile (row) == file && list->isShowing())
                    {
                        auto area = list->localAreaToGlobal (list->getRowPosition (row, true));
                        return area.getIntersection (ScreenTargets::Of (list)) == area ? area : juce::Rectangle<int>();
                    }

        return {};
    }

    template <typename Type> static juce::Array<Type*> FindAll (juce::Component& root)
    {
        juce::Array<Type*> found;

        if (auto* match = dynamic_cast<Type*> (&root))
            found.add (match);

        for (auto* child : root.getChildren())
            found.addArray (FindAll<Type> (*child));

        return found;
    }

    /** The file chooser's file name field takes a whole path; Return goes to its folder. */
    static void ChooseInChooser (DesktopUser& user, const juce::File& file, const juce::String& button,
                                 bool returnFirst)
    {
        auto field = user.WaitFor ("the file chooser's file name", [] { return ScreenTargets::DialogTextField(); });
        user.Click (field.getCentre());
        user.TypeText (file.getFullPathName());

        if (returnFirst)
            user.PressKey (XK_Return);

        user.ClickDialogButton (button);
    }

    /** File > Save As, through the real chooser, into the projects folder. */
    void SaveProjectAs (DesktopUser& user)
    {
        user.OpenMenuBarMenu (*window, juce::translate ("menu:file"));
        user.ChooseMenuItem (juce::translate ("menu:save as"));
        ChooseInChooser (user, Project(), juce::translate ("Save"), false);
        user.WaitUntil ("the saved project", [&] { return mi->GetCurrentProjectFile() == Project(); });
        user.Require (Exported().existsAsFile(), "no exported source beside the project");
    }

    void SaveProject (DesktopUser& user)
    {
        user.OpenMenuBarMenu (*window, juce::translate ("menu:file"));
        user.ChooseMenuItem (juce::translate ("menu:save"));
        user.WaitUntil ("the save to end", [&] { return ! mi->IsProjectDirty(); });
    }

    /** The question about a file changed outside: every button shows its whole text. */
    void WaitForReloadQuestion (DesktopUser& user)
    {
        for (auto* text : { "Reload", "Keep My Edits" })
            user.WaitFor (juce::String ("the question's button ") + text,
                          [&] { return ScreenTargets::DialogButton (juce::translate (text)); });

        user.OnMessageThread (
            [&]
            {
                auto buttons = 0;

                for (auto top = juce::Desktop::getInstance().getNumComponents(); --top >= 0;)
                    for (auto* button : FindAll<juce::TextButton> (*juce::Desktop::getInstance().getComponent (top)))
                        if (button->isShowing() && (button->getButtonText() == juce::translate ("Reload") ||
                                                    button->getButtonText() == juce::translate ("Keep My Edits")))
                        {
                            ++buttons;
                            EXPECT_GE (button->getWidth(), button->getBestWidthForHeight (button->getHeight()))
                                << button->getButtonText();
                        }

                EXPECT_EQ (buttons, 2);
            });
    }

    /** Another window takes the focus, then a click on the output pane brings the designer back. */
    void ComeBackFromAnotherProgram (DesktopUser& user)
    {
        auto other =
            user.WaitFor ("the other program's window", [&] { return ScreenTargets::Of (otherProgram.get()); });
        user.Click (other.getCentre());
        user.WaitUntil ("the other program in front", [&] { return ! window->isActiveWindow(); });
        auto output = user.WaitFor ("the output pane", [&] { return ScreenTargets::Of (mi->GetOutputPane()); });
        user.Click (output.getCentre());
        user.WaitUntil ("the designer in front", [&] { return window->isActiveWindow(); });
    }

    juce::StringArray OutputLines (DesktopUser& user)
    {
        return user.OnMessageThread ([&] { return mi->GetOutputPane()->GetOutputLines(); });
    }

    juce::File folder;
    juce::Time lastOutsideWrite;
    std::unique_ptr<juce::DocumentWindow> otherProgram;
};
} // namespace

TEST_F (SourceFilesDesktopTest, AnExtraJavaFileEditedInTheDesignerIsOnDiskAfterSaveAndKeepsTypingOverAnOutsideEdit)
{
    const auto helper = folder.getChildFile ("Helper.java");
    ASSERT_TRUE (helper.replaceWithText ("public class Helper\n{\n}\n"));
    auto* pane = mi->GetSourceCodePane();
    const auto log = CMainInterface::GetLogFolder().getChildFile ("ModuleDesigner.log");

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            SaveProjectAs (user);

            // The module's Java Files row, its "+" and the real chooser, which opens beside the project.
            auto row = user.WaitFor (
                "the Java Files row", [&]
                { return ScreenTargets::PropertyEditor (*mi->GetPropertiesPane(), juce::translate ("java files")); });
            user.Click (row.getCentre());
            auto add = user.WaitFor ("the dialog's + button", [] { return ScreenTargets::DialogButton ("+"); });
            user.Click (add.getCentre());
            user.WaitUntil ("the file chooser", [] { return ChooserFolder() != juce::File(); });
            EXPECT_EQ (user.OnMessageThread ([] { return ChooserFolder(); }), folder);
            // This chooser takes several files: they are picked in its list, its name field is read-only.
            auto file = user.WaitFor ("Helper.java in the chooser", [&] { return ChooserRow (helper); });
            user.Click (file.getCentre());
            user.ClickDialogButton (juce::translate ("Open"));
            user.ClickDialogButton (juce::translate ("OK"));

            // Its editor, picked in the pane's list of files, takes a typed line.
            auto files =
                user.WaitFor ("the pane's list of files", [&] { return ScreenTargets::Of (pane->GetFileChooser()); });
            user.Click (files.getCentre());
            user.ChooseMenuItem ("Helper.java");
            auto* editor = user.OnMessageThread ([&] { return pane->GetEditor (1); });
            user.Require (editor != nullptr && editor->displayName == "Helper.java", "no editor of Helper.java");
            user.WaitUntil ("the editor of Helper.java in front", [&] { return pane->GetCurrentEditor() == editor; });
            auto& code = *editor->component;
            auto brace =
                user.WaitFor ("the class's opening brace", [&] { return ScreenTargets::CodeLine (code, "{"); });
            user.Click (brace.getCentre());
            user.PressKey (XK_End);
            user.TypeText ("\n    int typed = 1;");
            user.WaitUntil ("the typed line",
                            [&] { return editor->document.getAllContent().contains ("int typed = 1;"); });

            // File > Save writes it into the file.
            SaveProject (user);
            user.WaitUntil ("the typed line in Helper.java",
                            [&] { return helper.loadFileAsString().contains ("int typed = 1;"); });
            user.WaitUntil ("the log's Save completed",
                            [&] { return log.loadFileAsString().contains ("Save completed"); });
            EXPECT_FALSE (log.loadFileAsString().contains ("not written"));

            // More typing, not saved; another program changes the file: the editor asks first.
            user.PressKey (XK_End);
            user.TypeText ("\n    int unsaved = 2;");
            user.WaitUntil ("the unsaved line",
                            [&] { return editor->document.getAllContent().contains ("int unsaved = 2;"); });
            WriteOutside (user, helper, "public class Helper\n{\n    int outside = 3;\n}\n");
            WaitForReloadQuestion (user);
            user.ClickDialogButton (juce::translate ("Keep My Edits"));

            user.OnMessageThread (
                [&]
                {
                    const auto text = editor->document.getAllContent();
                    EXPECT_TRUE (text.contains ("int typed = 1;") && text.contains ("int unsaved = 2;")) << text;
                    EXPECT_FALSE (text.contains ("outside"));
                });
        });
}

TEST_F (SourceFilesDesktopTest, TheExportedSourceEditedOutsideAsksFirstOverUnsavedTypingAndReportsARefusalOnce)
{
    otherProgram = std::make_unique<juce::DocumentWindow> ("Other program", juce::Colours::grey, 0);
    otherProgram->setBounds (20, 20, 240, 120);
    otherProgram->setVisible (true);
    auto* editor = mi->GetModuleCodeEditor();

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            SaveProjectAs (user);
            TypeIntoProcessSample (user, "float typedHere = 1.0f;");

            auto withLine = [&] (const juce::String& line)
            { return Exported().loadFileAsString().replace ("//[user-Initialize]", "//[user-Initialize]\n" + line); };

            auto source = [&] { return user.OnMessageThread ([&] { return editor->document.getAllContent(); }); };

            // Keep My Edits: the typing stays, nothing of the file comes in.
            WriteOutside (user, Exported(), withLine ("      int keptOut = 1;"));
            ComeBackFromAnotherProgram (user);
            WaitForReloadQuestion (user);
            user.ClickDialogButton (juce::translate ("Keep My Edits"));
            EXPECT_TRUE (source().contains ("float typedHere = 1.0f;"));
            EXPECT_FALSE (source().contains ("keptOut"));

            // Coming back once more asks nothing about the same file.
            ComeBackFromAnotherProgram (user);
            user.OnMessageThread (
                [&] { EXPECT_TRUE (ScreenTargets::DialogButton (juce::translate ("Reload")).isEmpty()); });

            // Reload takes the file's sections over.
            WriteOutside (user, Exported(), withLine ("      int takenIn = 2;"));
            ComeBackFromAnotherProgram (user);
            WaitForReloadQuestion (user);
            user.ClickDialogButton (juce::translate ("Reload"));
            user.WaitUntil ("the imported line",
                            [&] { return editor->document.getAllContent().contains ("int takenIn = 2;"); });

            // A file without markers is refused, and said so once however often the designer comes back.
            WriteOutside (user, Exported(), "public class Plain {}\n");
            ComeBackFromAnotherProgram (user);
            const auto refusal = "Can't import source from file \"" + Exported().getFullPathName() +
                                 "\", missing marker tag \"//[user-imports]\"";
            user.WaitUntil ("the refusal in the output",
                            [&] { return mi->GetOutputPane()->GetOutputLines().contains (refusal); });
            ComeBackFromAnotherProgram (user);
            ComeBackFromAnotherProgram (user);
            auto lines = OutputLines (user);
            EXPECT_EQ (lines.size() - 1,
                       [&]
                       {
                           auto others = lines;
                           others.removeString (refusal);
                           return others.size();
                       }())
                << lines.joinIntoString ("\n");
            EXPECT_TRUE (source().contains ("int takenIn = 2;"));
        });

    otherProgram.reset();
}
