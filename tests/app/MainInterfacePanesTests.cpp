#include "MainInterfaceTestTools.h"
#include "designer_ui/PaneManager.h"
#include "document/ControlsPane.h"
#include "document/EditableModule.h"
#include "document/PropertiesPane.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

#include <thread>

namespace
{
class MainInterfacePanesTest : public MainInterfaceTest
{
protected:
    static juce::String OpenPaneNames (const CPaneManagerRow& row)
    {
        juce::StringArray names;

        for (auto* entry : row.openPanes)
            names.add (entry->pane->GetPaneName());

        return names.joinIntoString (",");
    }
};
} // namespace

TEST_F (MainInterfacePanesTest, DesignerShowsFivePanesInTwoRows)
{
    CMainInterface designer ("");
    ASSERT_EQ (designer.getWidth(), 1280);
    ASSERT_EQ (designer.getHeight(), 650);

    auto* controls = designer.GetControlsPane();
    auto* design = designer.GetDesignPane();
    auto* properties = designer.GetPropertiesPane();
    auto* source = designer.GetSourceCodePane();
    auto* output = designer.GetOutputPane();
    ASSERT_TRUE (controls != nullptr && design != nullptr && properties != nullptr && source != nullptr &&
                 output != nullptr);

    const auto& rows = designer.GetPaneManager()->GetRows();
    ASSERT_EQ (rows.size(), 2);
    EXPECT_EQ (OpenPaneNames (*rows[0]), "Controls,design,Properties,source code");
    EXPECT_EQ (OpenPaneNames (*rows[1]), "output");

    // The top row takes about 80 % of the height; its panes share the width about 15 : 35 : 15 : 35.
    EXPECT_NEAR (design->getHeight(), 0.8 * 650, 10);
    EXPECT_NEAR (output->getHeight(), 0.2 * 650, 10);
    EXPECT_GT (output->getY(), design->getBottom() - 1);
    EXPECT_EQ (output->getWidth(), 1280);

    const std::pair<CBasePane*, double> shares[] = {
        { controls, 0.15 }, { design, 0.35 }, { properties, 0.15 }, { source, 0.35 }
    };
    int x = -1;

    for (auto& [pane, share] : shares)
    {
        SCOPED_TRACE (pane->GetPaneName());
        EXPECT_TRUE (pane->isVisible());
        EXPECT_EQ (pane->getParentComponent(), &designer);
        EXPECT_NEAR (pane->getWidth(), share * 1280, 15);
        EXPECT_GT (pane->getX(), x);
        x = pane->getX();
    }

    // The pane manager owns the layout of later resizes too.
    designer.setSize (1600, 900);
    EXPECT_EQ (source->getRight(), 1600);
    EXPECT_EQ (output->getWidth(), 1600);
    EXPECT_EQ (output->getBottom(), 900);

    // The command manager knows the main interface's commands and the hub reaches the panes.
    EXPECT_NE (designer.GetCommandManager(), nullptr);
    EXPECT_EQ (designer.GetModuleCodeEditor(), source->GetModuleCodeEditor());
    EXPECT_EQ (designer.CurrentZoomLevel(), 1.0f);
    EXPECT_EQ (controls->GetList().getName(), "ControlsList");
    EXPECT_EQ (controls->GetList().GetModel()->getNumRows(), 25);
    EXPECT_EQ (controls->GetControlTypeFromUUID (controls->GetList().GetModel()->rows[9]->id), kControlTypeKnob);

    // The palette's own order, which is not the kinds' value order.
    juce::StringArray texts;

    for (auto* row : controls->GetList().GetModel()->rows)
        texts.add (row->text);

    EXPECT_EQ (texts.joinIntoString (","),
               "Analog VU Meter,Animation,Button,Canvas,Curve,Digital Counter,Editable Text,Ellipse,Image,Knob,"
               "Light,Line,MIDI Input Jack,MIDI Output Jack,Audio Input Jack,Audio Output Jack,Poly Input Jack,"
               "Poly Output Jack,Rectangle,Scroll Bar,Slider,Switch,Text Label,Toggle Button,VU Meter");
    EXPECT_EQ (controls->GetControlTypeFromUUID (juce::Uuid()), (TControlTypes) 0);
    EXPECT_EQ (properties->GetPropertyPanel()->GetMessageWhenEmpty(), "(nothing selected)");
    EXPECT_EQ (properties->GetPropertyPanel()->getBounds(), properties->GetBody().getLocalBounds());
}

TEST_F (MainInterfacePanesTest, DesignPaneHoldsTheModuleInTheTestCabinet)
{
    CMainInterface designer ("");
    auto* design = designer.GetDesignPane();
    auto* manager = designer.GetCabinetManager();
    ASSERT_NE (design, nullptr);
    ASSERT_NE (designer.GetModule(), nullptr);

    EXPECT_EQ (design->GetBackgroundColour(), juce::Colour (0xFFF0F0F0));
    EXPECT_EQ (design->GetZoomLevel(), 1.0f);
    EXPECT_EQ (design->GetTitleBar().titleText, juce::translate ("tab:design"));
    EXPECT_TRUE (design->GetTitleBar().isVisible());
    EXPECT_EQ (manager->getParentComponent(), &design->GetBody());
    EXPECT_TRUE (manager->isVisible());

    auto* cabinet = design->GetTestCabinet();
    ASSERT_NE (cabinet, nullptr);
    EXPECT_EQ (manager->GetNumCabinets(), 1);
    EXPECT_FALSE (cabinet->IsSelected());
    EXPECT_EQ (designer.GetModule()->getParentComponent(), &cabinet->GetBackground());
    EXPECT_EQ (designer.GetModule()->getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (designer.GetModule()->cabinet, cabinet);
    EXPECT_EQ (cabinet->GetModule (designer.GetModule()->serialID), designer.GetModule());
    EXPECT_EQ (design->GetTestModeModule(), nullptr);

    // Zooming scales the cabinet manager, stays within its range and tells the listeners.
    struct ZoomListener : CGuiDesignerPanel::Listener
    {
        void OnZoomLevelChanged (CGuiDesignerPanel*, float level) override { levels.add (level); }
        juce::Array<float> levels;
    } listener;

    design->AddListener (&listener);
    design->Zoom (2.0f);
    EXPECT_EQ (designer.CurrentZoomLevel(), 2.0f);
    EXPECT_EQ (manager->getTransform(), juce::AffineTransform::scale (2.0f));
    design->Zoom (1.0f);
    EXPECT_TRUE (manager->getTransform().isIdentity());
    EXPECT_EQ (listener.levels, juce::Array<float> (2.0f, 1.0f));
    EXPECT_EQ (design->MinZoomLevel(), 0.25f);
    EXPECT_EQ (design->MaxZoomLevel(), 5.0f);
    design->RemoveListener (&listener);
}

TEST_F (MainInterfacePanesTest, ClientShowsTheDesignPaneAloneWithoutTitleBar)
{
    CMainInterface client ("NON_DEBUG_CLIENT7");
    ASSERT_EQ (client.getWidth(), 800);
    ASSERT_EQ (client.getHeight(), 450);

    auto* design = client.GetDesignPane();
    ASSERT_NE (design, nullptr);
    EXPECT_EQ (client.GetControlsPane(), nullptr);
    EXPECT_EQ (client.GetSourceCodePane(), nullptr);
    EXPECT_EQ (client.GetPropertiesPane(), nullptr);
    EXPECT_EQ (client.GetOutputPane(), nullptr);
    EXPECT_EQ (client.GetModule(), nullptr);
    EXPECT_EQ (client.GetModuleCodeEditor(), nullptr);

    const auto& rows = client.GetPaneManager()->GetRows();
    ASSERT_EQ (rows.size(), 1);
    EXPECT_EQ (OpenPaneNames (*rows[0]), "design");
    EXPECT_EQ (design->getBounds(), client.getLocalBounds());
    EXPECT_FALSE (design->GetTitleBar().isVisible());
    EXPECT_EQ (design->GetBody().getBounds(), design->getLocalBounds());

    // The test cabinet exists; the cabinet manager is hidden again at the end of start-up.
    ASSERT_NE (design->GetTestCabinet(), nullptr);
    EXPECT_EQ (client.GetCabinetManager()->getParentComponent(), &design->GetBody());
    EXPECT_FALSE (client.GetCabinetManager()->isVisible());

    // Without an output pane, text for it goes nowhere and Java's log lines stay queued.
    client.PostOutputString ("lost");
}

TEST_F (MainInterfacePanesTest, PaneTitlesShowTheirKeysWithoutAStringsFile)
{
    // An empty data folder has no strings file (and no Common Interface: the failure is answered).
    auto emptyData = home.GetFolder().getChildFile ("empty-data");
    ASSERT_TRUE (emptyData.createDirectory());
    ScopedEnvironment environment ("KORVALE_DATA_DIR", emptyData.getFullPathName());
    responder.PushResult (1);

    CMainInterface designer ("");
    EXPECT_EQ (designer.GetDesignPane()->GetTitleBar().titleText, "tab:design");
    EXPECT_EQ (designer.GetPropertiesPane()->GetTitleBar().titleText, "tab:properties");
    EXPECT_EQ (designer.GetOutputPane()->GetTitleBar().titleText, "tab:output");
    EXPECT_EQ (designer.GetSourceCodePane()->GetTitleBar().titleText, "tab:code");
    EXPECT_EQ (designer.GetControlsPane()->GetTitleBar().titleText, "tab:controls");
}

TEST_F (MainInterfacePanesTest, OutputPaneShowsOnlyItsListAndTakesTextFromAnyThread)
{
    CMainInterface designer ("");
    auto* output = designer.GetOutputPane();
    ASSERT_NE (output, nullptr);

    auto& list = output->GetOutputList();
    EXPECT_TRUE (list.isVisible());
    EXPECT_EQ (list.getBounds(), output->GetBody().getLocalBounds());
    EXPECT_FALSE (output->GetThreadsSubPane().isVisible());
    ASSERT_NE (output->GetClassTreeView(), nullptr);
    ASSERT_NE (output->GetLocalsTreeView(), nullptr);
    EXPECT_EQ (output->GetClassTreeView()->GetTreeName(), "class tab");
    EXPECT_EQ (output->GetLocalsTreeView()->GetTreeName(), "locals tab");
    EXPECT_FALSE (output->GetClassTreeView()->isVisible());
    EXPECT_FALSE (output->GetLocalsTreeView()->isVisible());

    // Made once: asking again keeps the same trees.
    auto* classTree = output->GetClassTreeView();
    output->CreateClassTreeViewIfNeeded();
    EXPECT_EQ (output->GetClassTreeView(), classTree);

    const auto& properties = list.GetModel()->properties;
    EXPECT_EQ (properties.fontName, juce::Font::getDefaultMonospacedFontName());
    EXPECT_EQ (properties.fontHeight, 13.0f);

    // Posted from another thread, the text arrives on the message thread one row per line.
    std::thread poster ([&designer] { designer.PostOutputString ("first\nsecond"); });
    poster.join();
    EXPECT_TRUE (output->GetOutputLines().isEmpty());
    ASSERT_TRUE (PumpUntil ([&] { return output->GetOutputLines().size() == 2; }));
    EXPECT_EQ (output->GetOutputLines(), juce::StringArray ("first", "second"));

    // Java's log lines reach the pane too.
    designer.OnLog ("from java");
    ASSERT_TRUE (PumpUntil ([&] { return output->GetOutputLines().size() == 3; }));
    EXPECT_EQ (output->GetOutputLines()[2], "from java");

    // The threads view: the thread list takes 0.4 of the width and is never dragged below 150 pixels.
    auto& threads = output->GetThreadsSubPane();
    threads.setSize (1000, 100);
    EXPECT_EQ (threads.GetThreadList().getWidth(), 400);
    EXPECT_EQ (threads.GetResizerBar().getX(), 400);
    EXPECT_EQ (threads.GetCallStackList().getX(), 400 + CThreadsSubPane::resizerBarWidth);
    EXPECT_EQ (threads.GetCallStackList().getRight(), 1000);
    threads.GetResizerBar().setTopLeftPosition (20, 0);
    threads.OnDragPositionChanged (&threads.GetResizerBar());
    EXPECT_EQ (threads.GetThreadList().getWidth(), 150);
}

TEST_F (MainInterfacePanesTest, ARightClickOnTheDesignedModuleOpensNoModuleMenu)
{
    CMainInterface designer ("");
    auto* module = designer.GetModule();
    ASSERT_NE (module, nullptr);

    const juce::Point<float> where (70.0f, 100.0f);
    const auto now = juce::Time::getCurrentTime();
    const auto right = juce::ModifierKeys::rightButtonModifier;
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    juce::MouseEvent down (source, where, right, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, module, module, now, where, now, 1,
                           false);
    juce::MouseEvent up (source, where, right, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, module, module, now, where, now, 1, false);
    module->mouseDown (down);
    module->mouseUp (up);

    // The runtime module menu (presets, duplicate, remove...) is not the designed module's: the
    // only menu is the designed module's own.
    int menus = 0;

    for (auto& request : responder.GetRequests())
        if (request.kind == DialogLayer::Kind::popupMenu)
        {
            ++menus;
            EXPECT_NE (ScriptedResponder::FindMenuItemId (request.menu, juce::translate ("module_popup:select all")),
                       0);
            EXPECT_EQ (ScriptedResponder::FindMenuItemId (request.menu, "Save As..."), 0);
        }

    EXPECT_EQ (menus, 1);

    EXPECT_EQ (designer.GetModule(), module);
    EXPECT_EQ (module->cabinet, designer.GetDesignPane()->GetTestCabinet());
}

TEST_F (MainInterfacePanesTest, TheSourceEditorTakesTypingAndCaretKeys)
{
    CMainInterface designer ("");
    UiDriver::TestWindow window (designer, 1280, 650);
    auto& editor = *designer.GetModuleCodeEditor()->component;
    auto& doc = editor.getDocument();
    const auto ctrl = juce::ModifierKeys::commandModifier;
    auto press = [] (int keyCode, int modifiers = 0) { UiDriver::PressKey (juce::KeyPress (keyCode, modifiers, 0)); };
    auto caretIndex = [&] { return editor.getCaretPos().getIndexInLine(); };

    // The generated "add your own code here" line of Initialize is read-only; the line after it is the user's.
    const auto marker = doc.GetLineNumberStartingWithText ("public void Initialize()") + 2;
    ASSERT_TRUE (doc.getLineObject (marker)->readOnly);
    const auto line = marker + 1;
    ASSERT_FALSE (doc.getLineObject (line)->readOnly);
    const auto generated = doc.getAllContent();

    // Typing on a generated line changes nothing.
    editor.MoveCaretToLineNumber (marker);
    ASSERT_TRUE (UiDriver::Focus (editor));
    UiDriver::TypeText ("x");
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (doc.getAllContent(), generated);

    // Typing replaces the blanks the line holds; Return starts the next line with this one's indentation.
    editor.MoveCaretToLineNumber (line);
    press (juce::KeyPress::endKey, juce::ModifierKeys::shiftModifier);
    UiDriver::TypeText ("   int count = 0x1F;");
    press (juce::KeyPress::returnKey);
    UiDriver::TypeText ("count++;");
    EXPECT_EQ (doc.getLine (line), "   int count = 0x1F;\r\n");
    EXPECT_EQ (doc.getLine (line + 1), "   count++;\n");

    // Home goes to the text, then to the line start and back; a word step passes the word.
    press (juce::KeyPress::homeKey);
    EXPECT_EQ (caretIndex(), 3);
    press (juce::KeyPress::homeKey);
    EXPECT_EQ (caretIndex(), 0);
    press (juce::KeyPress::homeKey);
    press (juce::KeyPress::rightKey, ctrl);
    EXPECT_EQ (caretIndex(), 8);

    press (juce::KeyPress::endKey, juce::ModifierKeys::shiftModifier);
    press ('c', ctrl);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "++;");

    // A word-wise Backspace takes the run of operators back to the word.
    press (juce::KeyPress::endKey);
    press (juce::KeyPress::backspaceKey, ctrl);
    EXPECT_EQ (doc.getLine (line + 1), "   count\n");

    // Tab with spaces fills up to the next tab stop.
    press (juce::KeyPress::tabKey);
    const auto tabWidth = doc.getSpacesPerTab();
    ASSERT_GT (tabWidth, 0);
    EXPECT_EQ (editor.indexToColumn (line + 1, caretIndex()) % tabWidth, 0);

    // The rows on screen carry the Java tokens of the typed line.
    editor.scrollToLine (line);
    auto& row = *editor.getDisplayLines()[0];
    juce::StringPairArray typeOf;

    for (auto& token : row.tokens)
        typeOf.set (token.text.trim(), juce::String (token.tokenType));

    EXPECT_EQ (typeOf["int"], "2");
    EXPECT_EQ (typeOf["count"], "4");
    EXPECT_EQ (typeOf["0x1F"], "5");
    EXPECT_EQ (typeOf[";"], "9");
}
