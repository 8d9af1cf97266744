// The source pane as a user meets it in the real main window, with real X input: tooltips under
// a resting pointer, the Module Functions list, the completion list, the bypass section, an
// imported source and the build that follows a parse.
#include "MainWindowDesktopFixture.h"
#include "code_editor/CodeEditor.h"
#include "designer_ui/OruListBoxItem.h"
#include "designer_ui/OruListboxModel.h"
#include "document/EditableModule.h"
#include "source/FunctionsAndVariablesPane.h"
#include "source/SourcePane.h"
#include "support/LogCapture.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTargets.h"

#include <X11/keysym.h>

namespace
{
/** The first component below `root` of the type that passes the test; null when none does. */
template <typename Type>
Type* FindBelow (
    juce::Component& root, const std::function<bool (Type&)>& matches = [] (Type&) { return true; })
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && matches (*typed))
            return typed;

        if (auto* found = FindBelow<Type> (*child, matches))
            return found;
    }

    return nullptr;
}

class SourcePaneDesktopTest : public MainWindowDesktopTest
{
protected:
    CSourcePane& Pane() { return *mi->GetSourceCodePane(); }
    CModuleFunctionsTreeView& FunctionsTree() { return *Pane().GetFunctionsPane()->GetModuleFunctionsTree(); }

    /** The texts of the Module Functions rows, top to bottom. Message thread. */
    juce::StringArray FunctionsRows()
    {
        juce::StringArray rows;

        for (const auto& node : FunctionsTree().GetRootNode())
            rows.add (node[CModuleFunctionsTreeView::nameKey].toString());

        return rows;
    }

    /** The screen area of a library row, when it shows whole in the library's view. */
    juce::Rectangle<int> LibraryRow (juce::TreeViewItem* item)
    {
        auto& tree = Pane().GetFunctionsPane()->GetLibraryArea().GetTreeView();

        if (item == nullptr || item->getOwnerView() != &tree)
            return {};

        // The row itself, without the rows of an open group below it.
        auto area = tree.localAreaToGlobal (item->getItemPosition (true).withHeight (item->getItemHeight()));
        return ScreenTargets::Of (tree.getViewport()).contains (area) ? area : juce::Rectangle<int>();
    }

    /** The library row of that name below the item; null when the item is closed or has none. */
    static juce::TreeViewItem* SubItem (juce::TreeViewItem* item, const juce::String& name)
    {
        for (int i = 0; item != nullptr && i < item->getNumSubItems(); ++i)
            if (item->getSubItem (i)->getUniqueName() == name)
                return item->getSubItem (i);

        return nullptr;
    }

    /** Rests the pointer on the area until the window's tooltip shows the text (its size is the
        size the look-and-feel gives that text, and it is drawn on the screen). */
    void ExpectTooltip (DesktopUser& user, juce::Rectangle<int> area, const juce::String& expected,
                        const juce::String& what)
    {
        user.Require (expected.isNotEmpty(), what + " has no tooltip text to show");
        user.MoveTo (area.getCentre() - juce::Point<int> (6, 0));
        user.MoveTo (area.getCentre());

        juce::Rectangle<int> tipArea;
        user.WaitUntil ("the tooltip of " + what,
                        [&]
                        {
                            auto* tip = FindBelow<juce::TooltipWindow> (*window);

                            if (tip == nullptr || ! tip->isShowing())
                                return false;

                            const auto expectedArea =
                                tip->getLookAndFeel().getTooltipBounds (expected, {}, { 0, 0, 100000, 100000 });
                            tipArea = ScreenTargets::Of (tip);
                            return tip->getWidth() == expectedArea.getWidth() &&
                                   tip->getHeight() == expectedArea.getHeight();
                        });
        user.WaitForScreen ("the text of the tooltip of " + what, tipArea,
                            [] (const juce::Image& picture)
                            {
                                auto background = ScreenPixels::DominantColour (picture);
                                return ScreenPixels::CountUnlike (picture, picture.getBounds(), background, 32) > 20;
                            });
    }

    /** Scrolls the code editor with the wheel until the text of the line shows, and gives its area. */
    juce::Rectangle<int> ShowCodeLine (DesktopUser& user, CKorvaleCodeEditorComponent& code, int line)
    {
        auto codeArea = user.WaitFor ("the code editor", [&] { return ScreenTargets::Of (&code); });
        auto lineArea = [&] { return ScreenTargets::CodeText (code, line, code.getDocument().getLine (line).trim()); };

        // Well inside the view: the last rows may lie under the horizontal scroll bar.
        auto direction = [&]
        {
            const auto area = lineArea(), view = ScreenTargets::Of (&code);

            if (area.isEmpty())
                return line < code.getFirstLineOnScreen() ? -1 : 1;

            return area.getY() < view.getY() + 10 ? -1 : (area.getBottom() > view.getBottom() - 40 ? 1 : 0);
        };

        for (int step = 0, d = user.OnMessageThread (direction); step < 300 && d != 0;
             ++step, d = user.OnMessageThread (direction))
            user.Wheel (codeArea.getCentre(), d);

        return user.WaitFor ("line " + juce::String (line + 1) + " of the code", lineArea);
    }

    /** The first line at or after `from` whose trimmed text is the text; -1 when none. */
    static int FindWholeLine (CKorvaleCodeDocument& document, const juce::String& text, int from = 0)
    {
        for (int line = from; line < document.getNumLines(); ++line)
            if (document.getLine (line).trim() == text)
                return line;

        return -1;
    }
};

/** The designer started with completion switched on in its stored preferences, which also gives
    it a debugger port. */
class CompletingSourcePaneDesktopTest : public SourcePaneDesktopTest
{
protected:
    void SetUp() override
    {
        auto settings = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("Korvale Module Designer/Korvale Module Designer.settings");
        ASSERT_TRUE (settings.getParentDirectory().createDirectory());
        juce::PropertiesFile::Options options;
        juce::PropertiesFile preferences (settings, options);
        preferences.setValue ("enable auto complete", true);
        ASSERT_TRUE (preferences.save());
        SourcePaneDesktopTest::SetUp();
    }
};
} // namespace

TEST_F (SourcePaneDesktopTest, ARestingPointerShowsTheTooltipsOfLibraryAndFunctionsRowsCodeWordsAndControls)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            auto* knob = DropControl (user, juce::translate ("knob"), { 50, 90 });

            // A function of the module class, in its opened group of the library.
            auto& library = Pane().GetFunctionsPane()->GetLibraryArea();
            auto* root = library.GetRootItem();
            auto group =
                user.WaitFor ("the KorvaleModule group", [&] { return LibraryRow (SubItem (root, "KorvaleModule")); });
            const auto indent = user.OnMessageThread ([&] { return library.GetTreeView().getIndentSize(); });
            user.Click ({ group.getX() - indent / 2, group.getCentreY() });
            auto function =
                user.WaitFor ("Initialize in the library",
                              [&] { return LibraryRow (SubItem (SubItem (root, "KorvaleModule"), "Initialize")); });
            auto functionTip = user.OnMessageThread (
                [&]
                {
                    auto* item =
                        dynamic_cast<CValueTreeItem*> (SubItem (SubItem (root, "KorvaleModule"), "Initialize"));
                    return item != nullptr ? item->GetNode()["tooltip"].toString() : juce::String();
                });
            user.Require (functionTip.startsWith ("void Initialize()\n"), "The library row's text: " + functionTip);
            ExpectTooltip (user, function, functionTip, "the library's Initialize");

            // A section of the Module Functions list.
            auto section =
                user.WaitFor ("Initialize() in the Module Functions list",
                              [&] { return ScreenTargets::ModuleFunctionsRow (FunctionsTree(), "Initialize()"); });
            ExpectTooltip (user, section, juce::translate ("module.Initialize"), "the section Initialize()");

            // The name of a method in the code: its signature, from the outline of the source.
            auto& code = *mi->GetModuleCodeEditor()->component;
            auto& document = mi->GetModuleCodeEditor()->document;
            const auto declaration =
                user.OnMessageThread ([&] { return FindWholeLine (document, "public void Initialize()"); });
            user.Require (declaration >= 0, "no Initialize() in the source");
            ShowCodeLine (user, code, declaration);
            auto word = user.WaitFor ("the word Initialize",
                                      [&] { return ScreenTargets::CodeText (code, declaration, "Initialize"); });
            ExpectTooltip (user, word, "void Initialize()", "the word Initialize");

            // The knob on the designed module.
            auto knobArea = user.WaitFor ("the knob", [&] { return ScreenTargets::Of (knob->component); });
            auto knobTip = user.OnMessageThread (
                [&]
                {
                    auto* client = dynamic_cast<juce::TooltipClient*> (knob->component);
                    return client != nullptr ? client->getTooltip() : juce::String();
                });
            ExpectTooltip (user, knobArea, knobTip, "the knob");
        });
}

TEST_F (SourcePaneDesktopTest, ALibraryFunctionAndAConstantDraggedIntoTheEditorInsertTheirCode)
{
    auto& document = mi->GetModuleCodeEditor()->document;
    auto& code = *mi->GetModuleCodeEditor()->component;
    auto* functions = Pane().GetFunctionsPane();
    auto& tree = functions->GetLibraryArea().GetTreeView();

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            const auto indent = user.OnMessageThread ([&] { return tree.getIndentSize(); });
            auto treeArea = user.WaitFor ("the library", [&] { return ScreenTargets::Of (tree.getViewport()); });

            // Wheels the library until the row shows whole, clear of the view's edges, and gives its area.
            auto showRow = [&] (const juce::String& what, std::function<juce::TreeViewItem*()> item)
            {
                auto clearArea = [&]
                {
                    auto area = LibraryRow (item());
                    return treeArea.reduced (0, 2).contains (area) ? area : juce::Rectangle<int>();
                };
                auto direction = [&]
                {
                    auto* row = item();

                    if (row == nullptr || ! clearArea().isEmpty())
                        return 0;

                    return tree.localPointToGlobal (row->getItemPosition (true).getPosition()).getY() < treeArea.getY()
                               ? -1
                               : 1;
                };

                for (int step = 0, d = user.OnMessageThread (direction); step < 400 && d != 0;
                     ++step, d = user.OnMessageThread (direction))
                    user.Wheel (treeArea.getCentre(), d);

                return user.WaitFor (what, clearArea);
            };

            // Opens or closes a group by the triangle left of its row.
            auto openOrClose = [&] (const juce::String& what, std::function<juce::TreeViewItem*()> item, bool open)
            {
                auto row = showRow (what, item);

                if (user.OnMessageThread ([&] { return item()->isOpen(); }) != open)
                    user.Click ({ row.getX() - indent / 2, row.getCentreY() });

                user.WaitUntil (what + (open ? " open" : " closed"),
                                [&] { return item()->isOpen() == open && (! open || item()->getNumSubItems() > 0); });
            };
            auto open = [&] (const juce::String& what, std::function<juce::TreeViewItem*()> item)
            { openOrClose (what, item, true); };

            // The drop goes to the free line under the comment of ProcessSample().
            const auto freeLine = user.OnMessageThread (
                [&]
                {
                    auto declaration = FindWholeLine (document, "public void ProcessSample()");
                    return declaration < 0 ? -1
                                           : FindWholeLine (document, "// add your own code here", declaration) + 1;
                });
            user.Require (freeLine > 0, "no comment to drop under in ProcessSample()");

            auto dragging = [&]
            {
                auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&tree);
                return container != nullptr && container->isDragAndDropActive();
            };

            // The pointer goes the way a hand takes it: off the row, then over the editor, and the
            // button comes up once the drag has begun (a group row begins none).
            auto drop = [&] (juce::Rectangle<int> row, bool aDragBegins = true)
            {
                auto comment = ShowCodeLine (user, code, freeLine - 1);
                const auto lineHeight = user.OnMessageThread ([&] { return code.getLineHeight(); });
                const juce::Point<int> target{ comment.getX() + 2, comment.getCentreY() + lineHeight };
                user.MoveTo (row.getCentre());
                user.Press();
                user.MoveTo (row.getCentre() + juce::Point<int> (12, 0));
                user.MoveTo (row.getCentre() + juce::Point<int> (30, 0));

                if (aDragBegins)
                    user.WaitUntil ("the drag of the row", dragging);

                user.MoveTo (target + juce::Point<int> (0, 1));
                user.MoveTo (target);
                user.Release();
                user.WaitUntil ("the drag over", [&] { return ! dragging(); });
            };

            auto controls = [&] { return (juce::TreeViewItem*) functions->controlsItem; };
            auto knob = [&] { return SubItem (controls(), "KorvaleKnob"); };
            open ("the Controls group", controls);
            open ("KorvaleKnob", knob);
            drop (showRow ("SetValue of KorvaleKnob", [&] { return SubItem (knob(), "SetValue"); }));
            user.WaitUntil (
                "the call of SetValue on the free line",
                [&] { return document.getLine (freeLine).contains ("SetValue(double newValue, boolean notify)"); });

            openOrClose ("the Controls group", controls, false);
            auto values = [&] { return (juce::TreeViewItem*) functions->valuesItem; };
            open ("the Values group", values);
            drop (showRow ("PI of Values", [&] { return SubItem (values(), "PI"); }));
            user.WaitUntil ("Values.PI on the free line",
                            [&] { return document.getLine (freeLine).contains ("Values.PI"); });

            // A group row is not a thing to drop: the editor keeps its text once the drag is over.
            const auto before = user.OnMessageThread ([&] { return document.getAllContent(); });
            drop (showRow ("the Enums group", [&] { return (juce::TreeViewItem*) functions->enumsItem; }), false);
            EXPECT_EQ (user.OnMessageThread ([&] { return document.getAllContent(); }), before);
        });
}

TEST_F (SourcePaneDesktopTest, AClickOnTheSelectedFunctionsRowGoesBackToItsSourceAndTheKeysFollow)
{
    auto& document = mi->GetModuleCodeEditor()->document;
    auto& code = *mi->GetModuleCodeEditor()->component;

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            TypeIntoProcessSample (user, "int first = 1;");
            const auto freeLine = user.OnMessageThread ([&] { return FindWholeLine (document, "int first = 1;"); });

            // The caret goes elsewhere; a second click on the row, still selected, brings it back
            // and the keys go to the editor, not to the list.
            auto other = ShowCodeLine (user, code, freeLine - 4);
            user.Click ({ other.getX() + 20, other.getCentreY() });
            user.WaitUntil ("the caret away from ProcessSample()",
                            [&] { return code.getCaretPos().getLineNumber() == freeLine - 4; });
            auto row =
                user.WaitFor ("ProcessSample() in the Module Functions list",
                              [&] { return ScreenTargets::ModuleFunctionsRow (FunctionsTree(), "ProcessSample()"); });
            user.Require (user.OnMessageThread ([&] { return FunctionsTree().getSelectedItem (0) != nullptr; }),
                          "the row is not selected any more");
            user.Click (row.getCentre());
            user.WaitUntil ("the caret back in ProcessSample()", [&]
                            { return code.getCaretPos().getLineNumber() == freeLine && code.hasKeyboardFocus (true); });
            user.PressKey (XK_Down);
            user.TypeText ("int second = 2;");
            user.WaitUntil ("the typed line under the free line",
                            [&] { return document.getLine (freeLine + 1).contains ("int second = 2;"); });
            EXPECT_EQ (user.OnMessageThread (
                           [&]
                           {
                               auto* selected = FunctionsTree().getSelectedItem (0);
                               return selected != nullptr ? FunctionsRows()[selected->getRowNumberInTree()]
                                                          : juce::String();
                           }),
                       "ProcessSample()")
                << "the Down key moved in the list";
        });
}

TEST_F (CompletingSourcePaneDesktopTest, TheCompletionListsReturnPutsTheChosenNameInPlaceOfTheTypedWord)
{
    auto& document = mi->GetModuleCodeEditor()->document;
    auto* list = Pane().GetAutoCompleteList();

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window and its debugger port",
                            [&] { return window->isShowing() && mi->GetDebuggerPort() >= 1; });
            TypeIntoProcessSample (user, "int zoom = 1; int zone = 2;");
            const auto freeLine =
                user.OnMessageThread ([&] { return FindWholeLine (document, "int zoom = 1; int zone = 2;"); });

            // The locals are offered once the source has been parsed after the typing.
            user.WaitUntil ("the parsed locals of ProcessSample()",
                            [&]
                            {
                                for (auto& top : mi->GetModuleCodeEditor()->component->GetParseResults().classes)
                                    for (auto& method : top.children)
                                        for (auto& variable : method.variables)
                                            if (variable.name == "zone")
                                                return true;

                                return false;
                            });
            user.PressKey (XK_End);
            user.PressKey (XK_Return);
            user.TypeText ("zo");
            user.WaitUntil ("the list offering zone and zoom",
                            [&]
                            {
                                auto* model = list->GetModel();
                                return list->isShowing() && model->getNumRows() == 2 &&
                                       model->rows[0]->text == "zone" && model->rows[1]->text == "zoom";
                            });

            // Down twice chooses the second name; Return puts it in place of "zo".
            user.PressKey (XK_Down);
            user.PressKey (XK_Down);
            user.WaitUntil ("zoom chosen", [&] { return list->getSelectedRow (0) == 1; });
            user.PressKey (XK_Return);
            user.WaitUntil ("zoom in place of the typed word",
                            [&] { return document.getLine (freeLine + 1).trim() == "zoom" && ! list->isVisible(); });
            EXPECT_EQ (user.OnMessageThread ([&] { return document.getLine (freeLine + 2).trim(); }), "")
                << "Return also broke the line";
        });
}

TEST_F (SourcePaneDesktopTest, TheBypassSectionIsListedOnlyWhileTheModuleCanBeBypassed)
{
    const juce::String bypassRow ("ProcessBypassedSample()");

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            user.WaitFor ("the Module Functions list",
                          [&] { return ScreenTargets::ModuleFunctionsRow (FunctionsTree(), "ProcessSample()"); });
            EXPECT_FALSE (user.OnMessageThread ([&] { return FunctionsRows().contains (bypassRow); }));

            auto checkbox =
                user.WaitFor ("the bypass checkbox",
                              [&]
                              {
                                  auto* box = FindBelow<juce::ToggleButton> (
                                      *mi, [] (juce::ToggleButton& b)
                                      { return b.getButtonText() == juce::translate ("props.bypassable"); });
                                  return box != nullptr ? ScreenTargets::Of (box) : juce::Rectangle<int>();
                              });
            auto rowsAre = [&] (bool bypassable)
            {
                auto rows = FunctionsRows();
                return rows.indexOf (bypassRow) == (bypassable ? rows.indexOf ("ProcessSample()") + 1 : -1);
            };

            user.Click (checkbox.getCentre());
            user.WaitUntil ("the bypass section after ProcessSample()", [&] { return rowsAre (true); });
            user.Click (checkbox.getCentre());
            user.WaitUntil ("the bypass section gone", [&] { return rowsAre (false); });
        });
}

TEST_F (SourcePaneDesktopTest, AnImportedFunctionIsListedAtOnceAndTheSavedProjectKeepsTheOutline)
{
    mi->SetShouldAutoImportModuleSource (true);
    auto project = home.GetFolder().getChildFile ("Imported.kmod");
    auto exported = juce::File (CEditableModule::GetModuleSourceFileName (project));
    constexpr juce::int64 learntClassID = 258;

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });

            // What the debugger learnt of the module class travels with the saved outline.
            user.WaitUntil ("the source parsed",
                            [&] { return ! mi->GetModuleCodeEditor()->component->GetParseResults().bParsePending; });
            user.OnMessageThread (
                [&]
                {
                    auto* component = mi->GetModuleCodeEditor()->component.get();
                    auto results = component->GetParseResults();
                    results.classes.front().classID = learntClassID;
                    component->SetParseResults (results);
                });

            // File > Save As, the name typed into the real chooser; the source is exported beside it.
            user.OpenMenuBarMenu (*window, juce::translate ("menu:file"));
            user.ChooseMenuItem (juce::translate ("menu:save as"));
            auto field = user.WaitFor ("the chooser's file name", [] { return ScreenTargets::DialogTextField(); });
            user.Click (field.getCentre());
            user.TypeText (project.getFullPathName());
            user.PressKey (XK_Return);
            user.ClickDialogButton ("Save");
            user.WaitUntil ("the project and its source saved", [&]
                            { return project.existsAsFile() && exported.existsAsFile() && ! mi->IsProjectDirty(); });

            // Another editor adds a function to the user area of the exported source.
            auto text = exported.loadFileAsString();
            const juce::String marker ("//[/user-code-and-variables]");
            user.Require (text.contains (marker), "no user area in the exported source:\n" + text);
            text = text.replace (marker, "void Imported( int a )\r\n{\r\n}\r\n" + marker);
            user.Require (exported.replaceWithText (text), "the exported source could not be changed");
            exported.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (1));

            // Back in the window after a dialog (the chooser, cancelled), the newer source is
            // imported: its function is listed at once.
            user.OpenMenuBarMenu (*window, juce::translate ("menu:file"));
            user.ChooseMenuItem (juce::translate ("menu:save as"));
            user.WaitFor ("the chooser's file name", [] { return ScreenTargets::DialogTextField(); });
            user.ClickDialogButton ("Cancel");
            user.WaitUntil ("the imported function in the source", [&]
                            { return FindLine (mi->GetModuleCodeEditor()->document, "void Imported( int a )") >= 0; });
            EXPECT_TRUE (user.OnMessageThread ([&] { return FunctionsRows().contains ("Imported()"); }));
        });

    // The saved outline of the module's editor, with what the debugger had learnt.
    auto editors = CEditableModule::ReadProjectFile (project).getChildWithName (CEditableModule::sourceParseInfoType);
    auto moduleEditor = editors.getChildWithProperty ("main module", "1");
    ASSERT_TRUE (moduleEditor.isValid()) << editors.toXmlString();
    TParsedClassInfo saved;
    saved.LoadFromValueTree (moduleEditor.getChild (0));
    EXPECT_EQ (saved.name, "MyModule");
    EXPECT_EQ (saved.classID, (juce::uint64) learntClassID);
}

TEST_F (CompletingSourcePaneDesktopTest, APauseInTypingParsesTheSourceAndStartsTheBackgroundDebugBuild)
{
    LogCapture log;

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window and its debugger port",
                            [&] { return window->isShowing() && mi->GetDebuggerPort() >= 1; });
            TypeIntoProcessSample (user, "int first = 1;");
            user.WaitUntil ("the background compile announced",
                            [&] { return log.Contains ("<debug> Starting background compile for unnamed project"); });
            user.WaitUntil (
                "the background debug build under way", [&] { return mi->IsDoingBackgroundCompile(); }, 60000);
        });
}

// A comment opened by typing re-colours the rows below it on the screen, and what the screen then
// shows of them is what a paint of the whole editor shows.
TEST_F (SourcePaneDesktopTest, ACommentOpenedByTypingRecoloursTheRowsBelowAsAWholePaintWould)
{
    auto& code = *mi->GetModuleCodeEditor()->component;

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            TypeIntoProcessSample (user, "/*");

            // The text of the rows under the typed one (blank ones, the function's end and the next
            // function), in the editor and on the screen.
            const auto rowsBelow = user.OnMessageThread (
                [&]
                {
                    const auto typedRow = code.getCaretPos().getLineNumber() - code.getFirstLineOnScreen();
                    const auto h = code.getLineHeight();
                    return juce::Rectangle<int> (
                               CKorvaleCodeEditorComponent::gutterWidth, (typedRow + 1) * h,
                               code.getVerticalScrollBar().getX() - CKorvaleCodeEditorComponent::gutterWidth, 10 * h)
                        .getIntersection (code.getLocalBounds().withBottom (code.getHorizontalScrollBar().getY()));
                });
            user.Require (rowsBelow.getHeight() > 0, "no rows under the typed one are shown");
            const auto onScreen = user.OnMessageThread ([&] { return code.localAreaToGlobal (rowsBelow); });
            const auto commentColour = user.OnMessageThread (
                [&] { return code.getColourForTokenType (juce::CPlusPlusCodeTokeniser::tokenType_comment); });

            user.WaitForScreen (
                "the rows under the opened comment in the comment colour, as a whole paint shows them", onScreen,
                [&] (const juce::Image& picture)
                {
                    const auto whole =
                        user.OnMessageThread ([&] { return code.createComponentSnapshot (rowsBelow, true, 1.0f); });
                    const auto commented = picture.getWidth() * picture.getHeight() -
                                           ScreenPixels::CountUnlike (picture, picture.getBounds(), commentColour, 48);
                    return commented > 20 && ScreenPixels::CountDifferent (picture, whole, 8) == 0;
                });
        });
}
