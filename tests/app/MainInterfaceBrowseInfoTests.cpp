// The browse-information cache through the real main interface: written at exit for the Java
// version, read back only for the same version, a damaged file ignored, a write never half done.
#include "MainInterfaceTestTools.h"
#include "debugger/DebugComm.h"
#include "prefs/PlatformPaths.h"
#include "source/SourcePane.h"
#include "support/JavaTokenLines.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

namespace
{
// Plants made-up class records in a designer's debugger table, closes that designer so that its
// exit writes the cache, then lets a new designer read the file and looks at what arrived. The
// file on disk is all that passes from one designer to the next, so the writer must be gone before
// a reader starts. The table is shared with the loader, so the helpers touch it only under the
// debugger lock.
class MainInterfaceBrowseInfoTest : public MainInterfaceTest
{
protected:
    static CDebugComm& DebuggerOf (CMainInterface& mi) { return *mi.GetSourceCodePane()->GetDebugComm(); }

    /** Adds a class with one field and one method with a line table and a variable. */
    static void AddClass (CDebugComm& comm, const juce::String& jniName)
    {
        auto record = std::make_unique<TJDWPClassDetails>();
        record->jniName = jniName;
        // This id and the method id 5 below are deliberately not zero: the load test expects both
        // back as 0, which would prove nothing had they started at 0.
        record->SetReferenceTypeID (77);
        auto* field = record->variables.add (new CJavaVariable());
        field->fieldName = "value";
        field->jniName = "I";
        field->javaClassVariableProperties.modifierFlags = 0x0012;

        TMethodCombinedInfo method;
        method.methodInfo.methodID = 5;
        method.methodInfo.methodName = "length";
        method.methodInfo.jniSignature = "()I";
        method.lineNumberInfo.highestValidCodeIndex = 9;
        // The second number is the source line, which the load test reads back as 12.
        method.lineNumberInfo.lines.add ({ 4, 12 });
        method.memberVariables.argCount = 1;
        method.memberVariables.variables.add (new CJavaVariable())->fieldName = "this";
        record->methods.add (method);

        const juce::ScopedLock lock (comm.m_debuggerLock);
        // release() gives the record up, so the table holds the only pointer to it from here on.
        comm.m_permClassDetails.add (record.release());
    }

    // Gives the first record with that name, or null. The lock ends with the call but the pointer
    // lives on, so use it only while the designer exists and its table keeps the record.
    static const TJDWPClassDetails* Find (CDebugComm& comm, const juce::String& jniName)
    {
        const juce::ScopedLock lock (comm.m_debuggerLock);

        for (auto* record : comm.m_permClassDetails)
            if (record != nullptr && record->jniName == jniName)
                return record;

        return nullptr;
    }

    /** Saves the cache of a designer that knows the classes, by closing it. */
    juce::File SaveWithClasses (const juce::String& version, const juce::StringArray& classes)
    {
        auto designer = std::make_unique<CMainInterface> ("");
        designer->javaVersion = version;

        for (auto& jniName : classes)
            AddClass (DebuggerOf (*designer), jniName);

        // The name is worked out from the designer's current version, so it has to be read before
        // the designer is destroyed on the next line, which is what writes the file.
        const juce::File file (designer->GetJavaBrowseInfoFileName());
        designer.reset();
        return file;
    }
};
} // namespace

TEST_F (MainInterfaceBrowseInfoTest, TheCacheIsNamedForTheJavaVersion)
{
    CMainInterface designer ("");
    const auto folder = PlatformPaths::GetUserApplicationDataFolder().getFullPathName() + "/Korvale Module Designer/";

    designer.javaVersion = "17.0.2";
    EXPECT_EQ (designer.GetJavaBrowseInfoFileName(), folder + "javaBrowseInfo-17.0.2.kmd");
    // With no version the hyphen goes too, leaving a plain name.
    designer.javaVersion = {};
    EXPECT_EQ (designer.GetJavaBrowseInfoFileName(), folder + "javaBrowseInfo.kmd");
    // Characters a file name cannot hold are dropped, not replaced: "17/0:2" becomes "1702".
    designer.javaVersion = "17/0:2";
    EXPECT_EQ (designer.GetJavaBrowseInfoFileName(), folder + "javaBrowseInfo-1702.kmd");
}

TEST_F (MainInterfaceBrowseInfoTest, JavaClassesAreSavedAtExitAndLoadedForTheSameVersion)
{
    const auto file =
        SaveWithClasses ("17.0.2", { "Ljava/lang/String;", "Ljavax/swing/JButton;", "Lkorvale/core/KorvaleKnob;" });
    ASSERT_TRUE (file.existsAsFile());
    // The pattern matches names that start with a dot.
    EXPECT_TRUE (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").isEmpty())
        << "no temporary file is left";

    CMainInterface designer ("");
    // The version must be set before the load, since it chooses the file and is also compared with
    // the version the file was saved for.
    designer.javaVersion = "17.0.2";
    auto& comm = DebuggerOf (designer);
    designer.LoadJavaBrowseData();

    auto* string = Find (comm, "Ljava/lang/String;");
    ASSERT_NE (string, nullptr);
    EXPECT_NE (Find (comm, "Ljavax/swing/JButton;"), nullptr);
    EXPECT_EQ (Find (comm, "Lkorvale/core/KorvaleKnob;"), nullptr) << "API classes come from their descriptions";
    EXPECT_EQ (string->GetReferenceTypeID(), 0) << "ids belong to the virtual machine that gave them";
    ASSERT_EQ (string->variables.size(), 1);
    EXPECT_EQ (string->variables[0]->fieldName, "value");
    EXPECT_EQ (string->variables[0]->javaClassVariableProperties.modifierFlags, 0x0012);
    ASSERT_EQ (string->methods.size(), 1);
    const auto& method = string->methods.getReference (0);
    EXPECT_EQ (method.methodInfo.methodName, "length");
    EXPECT_EQ (method.methodInfo.methodID, 0);
    EXPECT_EQ (method.lineNumberInfo.highestValidCodeIndex, 9);
    ASSERT_EQ (method.lineNumberInfo.lines.size(), 1);
    EXPECT_EQ (method.lineNumberInfo.lines[0].lineNumber, 12);
    EXPECT_EQ (method.memberVariables.argCount, 1);
    ASSERT_EQ (method.memberVariables.variables.size(), 1);
    EXPECT_EQ (method.memberVariables.variables[0]->fieldName, "this");

    // A class the table holds already is not replaced.
    designer.LoadJavaBrowseData();
    // Find stops at the first match and could not show a duplicate, so the records are counted.
    int strings = 0;

    {
        const juce::ScopedLock lock (comm.m_debuggerLock);

        for (auto* record : comm.m_permClassDetails)
            strings += record->jniName == "Ljava/lang/String;" ? 1 : 0;
    }

    EXPECT_EQ (strings, 1);
}

TEST_F (MainInterfaceBrowseInfoTest, OtherVersionsAndDamagedFilesAreIgnored)
{
    const auto file = SaveWithClasses ("17.0.2", { "Ljava/lang/String;" });
    ASSERT_TRUE (file.existsAsFile());

    // Another version names another file; the same file under another version is not taken.
    for (auto* version : { "17.0.3", "17.0.2 " })
    {
        CMainInterface designer ("");
        designer.javaVersion = version;
        // The copy puts a readable cache where this designer looks, so a refusal comes from the
        // version and not from an absent file.
        ASSERT_TRUE (file.copyFileTo (juce::File (designer.GetJavaBrowseInfoFileName())));
        designer.LoadJavaBrowseData();
        EXPECT_EQ (Find (DebuggerOf (designer), "Ljava/lang/String;"), nullptr) << version;
    }

    // Cut short, or with a byte changed in a length: nothing is loaded and nothing breaks.
    juce::MemoryBlock whole;
    ASSERT_TRUE (file.loadFileAsData (whole));

    // The first damage cuts 7 bytes off the end; the second flips seven bits of the byte at offset
    // 20, which changes it whatever it held.
    for (const auto& damage :
         { std::function<void (juce::MemoryBlock&)> ([] (juce::MemoryBlock& b) { b.setSize (b.getSize() - 7); }),
           std::function<void (juce::MemoryBlock&)> ([] (juce::MemoryBlock& b)
                                                     { static_cast<char*> (b.getData())[20] ^= 0x7f; }) })
    {
        // Each pass starts from the intact bytes and writes the file anew, so the two kinds of
        // damage never add up.
        auto damaged = whole;
        damage (damaged);
        ASSERT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));

        CMainInterface designer ("");
        designer.javaVersion = "17.0.2";
        designer.LoadJavaBrowseData();
        EXPECT_EQ (Find (DebuggerOf (designer), "Ljava/lang/String;"), nullptr);
    }
}

TEST_F (MainInterfaceBrowseInfoTest, ASecondStartLoadsTheCacheInTheBackgroundAndCompletionUsesIt)
{
    // A first run learns the real Java version, as every start does, and leaves at exit a cache
    // whose String has a method no runtime String has.
    juce::String version;
    juce::File file;
    {
        auto first = std::make_unique<CMainInterface> ("");
        first->GetSourceCodePane()->StartVersionProbes();
        // The probe answers through the message loop, so the test has to pump until the version is
        // there.
        ASSERT_TRUE (PumpUntil ([&first] { return first->javaVersion.isNotEmpty(); }, 60000));
        version = first->javaVersion;
        auto& comm = DebuggerOf (*first);
        AddClass (comm, "Ljava/lang/String;");
        {
            const juce::ScopedLock lock (comm.m_debuggerLock);
            TMethodCombinedInfo method;
            method.methodInfo.methodName = "cachedOnlyMethod";
            // getLast() is the record AddClass has just appended: auto-completion was not switched
            // on in this run, so no loader adds others in between.
            comm.m_permClassDetails.getLast()->methods.add (method);
        }
        file = juce::File (first->GetJavaBrowseInfoFileName());
    }
    ASSERT_TRUE (file.existsAsFile());

    // The second start: the main window's first paint asks for the version, the answer starts
    // the loader, and the debugger knows the cached classes without any debug session.
    auto designer = std::make_unique<CMainInterface> ("");
    LogCapture log;
    // This has to come before the version is known, because the answer starts the loader only with
    // auto-completion on.
    designer->EnableAutoComplete (true);
    designer->AssignDebuggerPort();
    auto window = std::make_unique<UiDriver::TestWindow> (*designer, 1280, 650);
    auto* pane = designer->GetSourceCodePane();
    designer->OnMainWindowFirstPainted();
    ASSERT_TRUE (PumpUntil ([&] { return Find (DebuggerOf (*designer), "Ljava/lang/String;") != nullptr; }, 60000));
    EXPECT_EQ (designer->javaVersion, version);
    EXPECT_FALSE (pane->IsDebuggingUnderway());
    // A record can be found while the loader is still running, so the log is read only after the
    // loader has finished.
    ASSERT_TRUE (PumpUntil ([&] { return ! pane->IsLoadingBrowseInfo(); }, 10000));
    EXPECT_TRUE (log.GetLines().joinIntoString ("\n").contains ("LoadJavaBrowseInfo took "))
        << log.GetLines().joinIntoString ("\n");

    // Completion on a local String lists the cached class's methods.
    auto* editor = pane->GetModuleCodeEditor();
    const auto marker = editor->document.GetLineNumberContainingValue ("ID", "Initialize.pre-user");
    ASSERT_GE (marker, 0);
    ASSERT_TRUE (UiDriver::Focus (*editor->component));
    editor->component->MoveCaretToLineNumber (marker + 1);
    UiDriver::TypeText ("String w = \"hi\";\n");
    // Completion needs the type of w, so "w." is typed only once the parser lists the new variable
    // under Initialize.
    auto parsedLocal = [editor]
    {
        for (auto& top : editor->component->GetParseResults().classes)
            for (auto& child : top.children)
                if (child.name == "Initialize" && DescribeVariables (child).contains ("String w@"))
                    return true;

        return false;
    };
    ASSERT_TRUE (PumpUntil (parsedLocal, 10000)) << DescribeOutline (editor->component->GetParseResults().classes);

    UiDriver::TypeText ("w.");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    juce::StringArray rows;

    for (auto* row : pane->GetAutoCompleteList()->GetModel()->rows)
        rows.add (row->text);

    // Only the cached record can supply "cachedOnlyMethod", so its row shows where the list came
    // from.
    EXPECT_TRUE (rows.contains ("cachedOnlyMethod") && rows.contains ("length")) << rows.joinIntoString (",");

    // Closing while a load runs waits for it, so the cache written at exit keeps every class.
    window.reset();
    designer.reset();

    {
        auto third = std::make_unique<CMainInterface> ("");
        third->EnableAutoComplete (true);
        third->GetSourceCodePane()->StartVersionProbes();
        // Waits for the version but not for the load it starts, so the designer may close with the
        // loader still busy. An exit that did not wait could write a cache without String.
        ASSERT_TRUE (PumpUntil ([&third] { return third->javaVersion.isNotEmpty(); }, 60000));
    }

    {
        juce::FileInputStream in (file);
        ASSERT_TRUE (in.openedOk());
        // The file is one value tree with a child for each class, read here directly so that no
        // designer's load is involved.
        const auto tree = juce::ValueTree::readFromStream (in);
        EXPECT_TRUE (tree.getChildWithProperty ("jniName", "Ljava/lang/String;").isValid()) << tree.toXmlString();
    }

    // With auto-completion off the cache is not read.
    {
        CMainInterface off ("");
        off.GetSourceCodePane()->StartVersionProbes();
        ASSERT_TRUE (PumpUntil ([&off] { return off.javaVersion.isNotEmpty(); }, 60000));
        // Something that should not happen cannot be waited for, so a fixed time gives a wrongly
        // started load the chance to show itself.
        PumpFor (300);
        EXPECT_FALSE (off.GetSourceCodePane()->IsLoadingBrowseInfo());
        EXPECT_EQ (Find (DebuggerOf (off), "Ljava/lang/String;"), nullptr);
    }
}
