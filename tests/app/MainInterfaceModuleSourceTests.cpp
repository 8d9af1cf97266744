#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "build_run/ModuleBuilder.h"
#include "code_editor/CodeEditor.h"
#include "debugger/OutputPane.h"
#include "document/EditableModule.h"
#include "source/SourcePane.h"
#include "support/MessagePump.h"

namespace
{
/** The module's Java source as the designer exports it, takes it back from disk and builds it. */
class ModuleSourceRoundTripTest : public MainInterfaceTest
{
protected:
    juce::File Project() const { return home.GetFolder().getChildFile ("projects/Round.kmod"); }
    juce::File Exported() const { return home.GetFolder().getChildFile ("projects/Round.java"); }

    /** Save As, which also exports the module source beside the project. */
    void SaveProject (CMainInterface& mi)
    {
        Project().getParentDirectory().createDirectory();
        responder.PushFiles ({ Project() });
        ASSERT_TRUE (mi.OnMenuItemSelected (CommandIDs::saveAs));
        ASSERT_TRUE (Project().existsAsFile());
        ASSERT_TRUE (Exported().existsAsFile());
    }

    static juce::String ModuleSource (CMainInterface& mi)
    {
        return mi.GetSourceCodePane()->GetModuleCodeEditor()->component->getDocument().getAllContent();
    }

    /** Another editor writes the exported source. Its time is set a whole second or more after the
        last save and the last write, however fast the test runs. */
    void WriteExported (const juce::String& text)
    {
        lastWriteTime = juce::jmax (lastWriteTime, juce::Time::getCurrentTime()) + juce::RelativeTime::seconds (2);
        ASSERT_TRUE (Exported().replaceWithText (text));
        ASSERT_TRUE (Exported().setLastModificationTime (lastWriteTime));
    }

    juce::Time lastWriteTime;

    /** Another editor adds a line to the user section that the marker opens. */
    void AddLineToExported (const juce::String& openingMarker, const juce::String& line)
    {
        auto lines = juce::StringArray::fromLines (Exported().loadFileAsString());
        auto index = 0;

        while (index < lines.size() && ! lines[index].trimStart().startsWith (openingMarker))
            ++index;

        ASSERT_LT (index, lines.size()) << openingMarker;
        lines.insert (index + 1, line);
        WriteExported (lines.joinIntoString ("\r\n"));
    }

    juce::String ImportFailure (const juce::String& marker) const
    {
        return "Can't import source from file \"" + Exported().getFullPathName() + "\", missing marker tag \"" +
               marker + "\"";
    }

    /** Builds the module of the main interface with the real javac and jar tools; true when a jar came out. */
    static bool BuildModule (CMainInterface& mi)
    {
        const bool built = ! BuildModuleJar (mi).isEmpty();
        EXPECT_TRUE (built) << ModuleSource (mi);
        return built;
    }

    /** Brings the window to the front until it is the active window. */
    static bool Activate (juce::TopLevelWindow& window)
    {
        return PumpUntil (
            [&window]
            {
                if (! window.isActiveWindow())
                    window.toFront (true);

                return window.isActiveWindow();
            },
            10000);
    }
};
} // namespace

TEST_F (ModuleSourceRoundTripTest, SourceEditedOutsideIsTakenOverWhenTheWindowBecomesActive)
{
    CMainWindow window ("Korvale Module Designer", "");
    auto& mi = *window.GetMainInterface();
    mi.SetShouldAutoImportModuleSource (true);
    SaveProject (mi);
    ASSERT_TRUE (Activate (window));

    // The developer works in another editor meanwhile.
    juce::DocumentWindow otherEditor ("Other editor", juce::Colours::grey, 0);
    otherEditor.setSize (200, 100);
    otherEditor.setVisible (true);

    // With the preference off nothing is taken over.
    mi.SetShouldAutoImportModuleSource (false);
    ASSERT_TRUE (Activate (otherEditor));
    AddLineToExported ("//[user-Initialize]", "      int takenOver = 1;");
    ASSERT_TRUE (Activate (window));
    PumpFor (100);
    EXPECT_FALSE (ModuleSource (mi).contains ("takenOver"));

    mi.SetShouldAutoImportModuleSource (true);
    ASSERT_TRUE (Activate (otherEditor));
    ASSERT_TRUE (Activate (window));
    EXPECT_TRUE (PumpUntil ([&] { return ModuleSource (mi).contains ("      int takenOver = 1;"); }));

    // A file the import cannot read is reported in the output pane, once, and the source stays.
    ASSERT_TRUE (Activate (otherEditor));
    WriteExported ("public class Plain {}\r\n");
    ASSERT_TRUE (Activate (window));
    auto* output = mi.GetOutputPane();
    EXPECT_TRUE (PumpUntil ([&] { return output->GetOutputLines().contains (ImportFailure ("//[user-imports]")); }))
        << output->GetOutputLines().joinIntoString ("\n");
    EXPECT_TRUE (ModuleSource (mi).contains ("int takenOver = 1;"));

    ASSERT_TRUE (Activate (otherEditor));
    ASSERT_TRUE (Activate (window));
    PumpFor (100);
    auto lines = output->GetOutputLines();
    lines.removeString (ImportFailure ("//[user-imports]"));
    EXPECT_EQ (lines.size(), output->GetOutputLines().size() - 1) << output->GetOutputLines().joinIntoString ("\n");
}

TEST_F (ModuleSourceRoundTripTest, SourceEditedWhileTheProjectWasClosedIsTakenOverWhenItOpens)
{
    CMainInterface mi ("");
    mi.SetShouldAutoImportModuleSource (true);
    SaveProject (mi);
    ASSERT_TRUE (mi.OnMenuItemSelected (CommandIDs::newProject));
    AddLineToExported ("//[user-code-and-variables]", "   int keptOutside;");

    responder.PushFiles ({ Project() });
    ASSERT_TRUE (mi.OnMenuItemSelected (CommandIDs::openProject));
    EXPECT_EQ (mi.GetCurrentProjectFile(), Project());
    EXPECT_TRUE (ModuleSource (mi).contains ("\n   int keptOutside;"));

    // Markers in the wrong order: the output pane names the opening marker.
    WriteExported (Exported()
                       .loadFileAsString()
                       .replace ("//[user-Notify]", "//[user-Notify-moved]")
                       .replace ("//[/user-Notify]", "//[user-Notify]")
                       .replace ("//[user-Notify-moved]", "//[/user-Notify]"));
    mi.CheckExternallyEditedSources();
    auto expected = "Can't import source from file \"" + Exported().getFullPathName() +
                    "\", invalid marker tag set \"//[user-Notify]\"";
    EXPECT_TRUE (PumpUntil ([&] { return mi.GetOutputPane()->GetOutputLines().contains (expected); }))
        << mi.GetOutputPane()->GetOutputLines().joinIntoString ("\n");
}

TEST_F (ModuleSourceRoundTripTest, ModuleNamedWithQuotesInTheGridBuildsBeforeAndAfterAnImport)
{
    CMainInterface mi ("");
    auto* module = mi.GetModule();
    const juce::String name = juce::CharPointer_UTF8 ("The \"Best\" C:\\Filter\n2 Gr\xc3\xbc\xc3\x9f"
                                                      "e");
    module->propertyPanelTree.setProperty (CEditableModule::idModuleName, name, nullptr);
    module->propertyPanelTree.setProperty (CEditableModule::idCanBeBypassed, true, nullptr);
    ASSERT_EQ (module->moduleTree[CEditableModule::idModuleName].toString(), name);
    ASSERT_TRUE (ModuleSource (mi).contains ("public void ProcessBypassedSample()"));
    ASSERT_TRUE (BuildModule (mi));

    mi.SetShouldAutoImportModuleSource (true);
    SaveProject (mi);
    auto literal = juce::String (juce::CharPointer_UTF8 ("\"The \\\"Best\\\" C:\\\\Filter\\n2 Gr\xc3\xbc\xc3\x9f"
                                                         "e\""));
    EXPECT_TRUE (Exported().loadFileAsString().contains ("super( moduleID, korvaleObjects, " + literal));

    AddLineToExported ("//[user-ProcessBypassedSample]", "      int bypassedOutside = 0;");
    mi.CheckExternallyEditedSources();
    EXPECT_TRUE (ModuleSource (mi).contains ("      int bypassedOutside = 0;"));
    auto& document = mi.GetModuleCodeEditor()->document;
    EXPECT_EQ (document.getLine (document.GetLineNumberContainingValue ("ID", "super")).trimCharactersAtEnd ("\r\n"),
               module->GenerateModuleConstructorSuperCall());
    EXPECT_TRUE (mi.GetOutputPane()->GetOutputLines().isEmpty());
    EXPECT_TRUE (BuildModule (mi));
}
