// The output pane's debugger views through the real main interface against a real JDWP agent:
// entering debugging adds the tabs and buttons, a stop fills the locals and threads tabs, a step
// refreshes the values, arrays open in slices, and leaving restores the plain output list.
#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "code_editor/CodeEditor.h"
#include "core/CommandIDs.h"
#include "debugger/DebugComm.h"
#include "debugger/OutputPane.h"
#include "document/EditableModule.h"
#include "source/SourcePane.h"
#include "support/JdwpDebuggee.h"
#include "support/MessagePump.h"

namespace
{
// The program makes one file once it runs, so that the debugger connects only when its class is
// loaded (the agent listens before the class loads), and waits for another before it works, so that
// the breakpoints are in place before it runs.
const char* const viewsSource = R"(package dbgv;

public class %CLASS% {
    private int field = 7;

    %CLASS%(int v) {
        field += v;
    }

    public static void main(String[] args) throws Exception {
        new java.io.File(args[0]).createNewFile();
        while (!new java.io.File(args[1]).exists())
            Thread.sleep(20);
        %CLASS% m = new %CLASS%(3);
        int[] data = new int[120];
        int count = 1;
        count = count + 41;            // @step
        System.out.println(m.field + count + data.length);
    }
}
)";

class MainInterfaceDebugViewsTest : public MainInterfaceTest
{
protected:
    void SetUp() override
    {
        className = mi->GetModule()->GetModuleClassName();
        ASSERT_TRUE (className.isNotEmpty());
        source = juce::String (viewsSource).replace ("%CLASS%", className);

        auto folder = home.GetFolder().getChildFile ("debuggee");
        goFile = folder.getChildFile ("go");
        const auto runningFile = folder.getChildFile ("running");
        auto failure = debuggee.Launch (folder, { { "dbgv/" + className + ".java", source } }, "dbgv." + className,
                                        false, { runningFile.getFullPathName(), goFile.getFullPathName() });
        ASSERT_TRUE (failure.isEmpty()) << failure;
        ASSERT_TRUE (PumpUntil ([&] { return runningFile.existsAsFile(); }, 15000));

        ReplaceModuleSource (*mi, source);
    }

    void TearDown() override
    {
        mi->StopDebugging();
        MainInterfaceTest::TearDown();
    }

    CCodeEditor& Editor() { return *mi->GetSourceCodePane()->GetModuleCodeEditor(); }

    int SourceLine (const juce::String& marker) const
    {
        auto lines = juce::StringArray::fromLines (source);

        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains ("// " + marker))
                return i;

        return -1;
    }

    COutputPane& Pane() { return *static_cast<COutputPane*> (mi->GetOutputPane()); }

    int NumTabs()
    {
        auto* tabs = Pane().GetTitleBar().GetTabBar();
        return tabs != nullptr ? tabs->getNumTabs() : 0;
    }

    static CVariablesValueTreeItem* Row (CVariablesValueTreeItem* parent, const juce::String& name)
    {
        for (int i = 0; parent != nullptr && i < parent->getNumSubItems(); ++i)
            if (auto* row = parent->GetSubRow (i); row != nullptr && row->getUniqueName() == name)
                return row;

        return nullptr;
    }

    static juce::StringArray RowNames (CVariablesValueTreeItem* parent)
    {
        juce::StringArray names;

        for (int i = 0; parent != nullptr && i < parent->getNumSubItems(); ++i)
            names.add (parent->getSubItem (i)->getUniqueName());

        return names;
    }

    static juce::String Value (CVariablesValueTreeItem* row)
    {
        return row != nullptr && row->variable != nullptr && row->variable->valueUpToDate ? row->variable->valueString
                                                                                          : juce::String ("<stale>");
    }

    juce::String className, source;
    juce::File goFile;
    JdwpProcess debuggee;
    const int& port = debuggee.port;
    CMainWindow window{ "Korvale Module Designer", "" };
    CMainInterface* mi = window.GetMainInterface();
};
} // namespace

TEST_F (MainInterfaceDebugViewsTest, StopShowsLocalsClassAndThreadsStepRefreshesAndLeavingRestoresThePane)
{
    auto& pane = Pane();
    pane.AddOutputString ("before debugging");
    const auto outputBefore = pane.GetOutputLines();
    EXPECT_EQ (NumTabs(), 0);

    Editor().document.getLineObject (SourceLine ("@step"))->hasBreakpoint = true;
    Editor().OnBreakpointChanged (SourceLine ("@step"), true);

    // The session is connected and has read the loaded classes before debugging starts, as it has
    // by the time a client reports that it is ready: the start then finds the module's class at
    // once, however slowly the agent answered.
    auto* debugComm = mi->GetSourceCodePane()->GetDebugComm();
    debugComm->m_port = port;
    debugComm->startThread();
    ASSERT_TRUE (PumpUntil (
        [&]
        {
            const juce::ScopedLock sl (debugComm->m_debuggerLock);
            return debugComm->m_bConnected && debugComm->FindLoadedClass ("Ldbgv/" + className + ";", nullptr);
        },
        30000));
    mi->HandleClientReadyForDebugInit();

    // Debugging: output, class, locals and threads tabs and four disabled buttons.
    ASSERT_TRUE (PumpUntil ([&] { return NumTabs() == 4; }));
    auto* tabs = pane.GetTitleBar().GetTabBar();
    EXPECT_EQ (tabs->getTabNames(),
               (juce::StringArray{ juce::translate ("tab:output"), className, juce::translate ("outputTab.locals"),
                                   juce::translate ("outputTab.threads") }));
    ASSERT_EQ (pane.GetTitleBar().GetTextButtons().size(), 4);

    for (auto* button : pane.GetTitleBar().GetTextButtons())
        EXPECT_FALSE (button->isEnabled());

    EXPECT_EQ (pane.GetTitleBar().height, 26);
    EXPECT_TRUE (pane.GetOutputList().isVisible());

    mi->SetStartOfRunBreakpoints();
    ASSERT_TRUE (PumpUntil ([&] { return ! debugComm->HasPendingRequests(); }));
    ASSERT_TRUE (goFile.create().wasOk());

    ASSERT_TRUE (PumpUntil (
        [&]
        {
            auto* record = Editor().document.getLineObject (SourceLine ("@step"));
            return record != nullptr && record->isExecutionLine;
        },
        15000));

    // The stop enables the buttons and lists the threads, the stopped one selected with its frames
    // (which a slow agent sends later: the row says they are pending until they come).
    ASSERT_TRUE (PumpUntil ([&] { return pane.GetTitleBar().GetTextButtons()[2]->isEnabled(); }));
    auto& threads = pane.GetThreadsSubPane();
    EXPECT_GT (threads.GetThreadList().GetModel()->rows.size(), 1);
    EXPECT_GE (threads.GetThreadList().getSelectedRow(), 0);
    auto& frames = threads.GetCallStackList().GetModel()->rows;
    ASSERT_TRUE (PumpUntil ([&] { return ! frames.isEmpty() && ! frames[0]->id.isNull(); }, 15000));

    tabs->setCurrentTabIndex (3);
    EXPECT_TRUE (threads.isVisible());
    EXPECT_FALSE (pane.GetOutputList().isVisible());

    // The locals tab: sorted names, the values read at this stop.
    tabs->setCurrentTabIndex (2);
    auto* localsView = pane.GetLocalsTreeView();
    ASSERT_NE (localsView, nullptr);
    EXPECT_TRUE (localsView->isVisible());
    EXPECT_FALSE (threads.isVisible());
    auto* locals = pane.GetLocalsTree().rootItem;
    ASSERT_NE (locals, nullptr);
    EXPECT_EQ (RowNames (locals), (juce::StringArray{ "args", "count", "data", "m" }));
    EXPECT_EQ (Value (Row (locals, "count")).toStdString(), "1");

    // The array opens in a slice of 50 followed by the next-slice and expand-all placeholders.
    auto* data = Row (locals, "data");
    ASSERT_NE (data, nullptr);
    EXPECT_TRUE (data->mightContainSubItems());
    data->setOpen (true);
    ASSERT_EQ (data->getNumSubItems(), 52);
    EXPECT_EQ (data->getSubItem (0)->getUniqueName(), "[0]");
    EXPECT_EQ (data->getSubItem (49)->getUniqueName(), "[49]");
    EXPECT_EQ (Value (data->GetSubRow (49)).toStdString(), "0");
    EXPECT_TRUE (data->GetSubRow (50)->IsArrayExpansionPlaceholderChild());
    EXPECT_EQ (data->getSubItem (51)->getUniqueName(), juce::translate ("varTree.expandAll").replace ("%NUM%", "70"));

    // Opening the expand-all placeholder shows every element.
    data->getSubItem (51)->setOpen (true);
    ASSERT_TRUE (PumpUntil ([&] { return data->getNumSubItems() == 120; }));
    EXPECT_EQ (data->getSubItem (119)->getUniqueName(), "[119]");

    // The class tab lists the module class's super class and fields.
    tabs->setCurrentTabIndex (1);
    EXPECT_TRUE (pane.GetClassTreeView()->isVisible());
    EXPECT_FALSE (localsView->isVisible());
    EXPECT_EQ (RowNames (pane.GetClassTree().rootItem), (juce::StringArray{ "[java.lang.Object]", "field" }));

    // The instance field's value is read from the module object the constructor stop captured:
    // 7 from its initialiser plus 3 from the constructor, not the class's default of 0.
    EXPECT_EQ (Value (Row (pane.GetClassTree().rootItem, "field")).toStdString(), "10");

    // Step over with the title-bar button: the locals tab shows the new value, never the old one.
    tabs->setCurrentTabIndex (2);
    pane.GetTitleBar().GetTextButtons()[2]->triggerClick();
    ASSERT_TRUE (PumpUntil ([&] { return Value (Row (pane.GetLocalsTree().rootItem, "count")) == "42"; }, 15000));
    EXPECT_TRUE (pane.GetTitleBar().GetTextButtons()[2]->isEnabled());

    // Leaving debugging: no tab, no button, no debugger view; the output rows are kept.
    mi->StopDebugging();
    ASSERT_TRUE (PumpUntil ([&] { return NumTabs() == 0; }));
    EXPECT_TRUE (pane.GetTitleBar().GetTextButtons().isEmpty());
    EXPECT_EQ (pane.GetTitleBar().height, 20);
    EXPECT_TRUE (pane.GetOutputList().isVisible());
    EXPECT_FALSE (pane.GetClassTreeView()->isVisible());
    EXPECT_FALSE (pane.GetLocalsTreeView()->isVisible());
    EXPECT_FALSE (threads.isVisible());
    EXPECT_EQ (pane.GetLocalsTree().rootItem, nullptr);
    EXPECT_EQ (pane.GetClassTree().rootItem, nullptr);

    const auto outputAfter = pane.GetOutputLines();
    ASSERT_GE (outputAfter.size(), outputBefore.size());

    for (int i = 0; i < outputBefore.size(); ++i)
        EXPECT_EQ (outputAfter[i], outputBefore[i]);
}
