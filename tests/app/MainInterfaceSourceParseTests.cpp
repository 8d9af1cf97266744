#include "MainInterfaceTestTools.h"
#include "code_editor/CodeEditor.h"
#include "source/JDKClassDetails.h"
#include "source/SourcePane.h"
#include "support/JavaTokenLines.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

namespace
{
/** The designer on screen with its module source, typed into with synthesized keys. */
class SourceParseTest : public MainInterfaceTest
{
protected:
    void SetUp() override
    {
        designer = std::make_unique<CMainInterface> ("");
        log = std::make_unique<LogCapture>();
        window = std::make_unique<UiDriver::TestWindow> (*designer, 1280, 650);
        pane = designer->GetSourceCodePane();
        editor = pane->GetModuleCodeEditor();
        tree = pane->GetFunctionsPane()->GetModuleFunctionsTree();
        ASSERT_TRUE (editor != nullptr && tree != nullptr);

        // The start-up source is parsed and listed with the new project.
        ASSERT_EQ (pane->GetListedParseResults().classes.size(), 1u)
            << log->GetLines().joinIntoString ("\n") << "\n"
            << DescribeOutline (editor->component->GetParseResults().classes);
    }

    void TearDown() override
    {
        log.reset();
        window.reset();
        designer.reset();
        MainInterfaceTest::TearDown();
    }

    /** Puts the caret at the start of the line after the source's marker line and types there. */
    void TypeAfterMarker (const char* marker, const juce::String& text)
    {
        const auto line = editor->document.GetLineNumberContainingValue ("ID", marker);
        ASSERT_GE (line, 0) << marker;
        ASSERT_TRUE (UiDriver::Focus (*editor->component));
        editor->component->MoveCaretToLineNumber (line + 1);
        UiDriver::TypeText (text);
    }

    /** Types at the start of the first line of the user's own code. */
    void TypeInUserArea (const juce::String& text) { TypeAfterMarker ("user code and variables", text); }

    void EnableCompletion()
    {
        designer->EnableAutoComplete (true);
        designer->AssignDebuggerPort();
        ASSERT_GE (designer->GetDebuggerPort(), 1);
    }

    /** The texts of the completion list's rows. */
    juce::StringArray Listed() const
    {
        juce::StringArray rows;

        for (auto* row : pane->GetAutoCompleteList()->GetModel()->rows)
            rows.add (row->text);

        return rows;
    }

    /** One step of typing in the editor: the list closed with Escape, the text typed, and the rows
        of the completion list that must open then, comma-joined. */
    struct CompletionStep
    {
        const char* typed;
        const char* listed;
    };

    /** Runs the steps in order; a fatal failure at the first after which no list opens. */
    void ExpectCompletions (std::initializer_list<CompletionStep> steps) const
    {
        for (auto& step : steps)
        {
            UiDriver::PressKey (juce::KeyPress (juce::KeyPress::escapeKey));
            UiDriver::TypeText (step.typed);
            ASSERT_TRUE (pane->IsAutoCompleteWindowVisible()) << step.typed;
            EXPECT_EQ (Listed().joinIntoString (","), step.listed) << step.typed;
        }
    }

    /** The completion list's rows: a failure for each of the names they lack, and when they are not
        in natural order. */
    juce::StringArray ListedInOrderWith (std::initializer_list<const char*> names) const
    {
        const auto rows = Listed();

        for (auto* name : names)
            EXPECT_TRUE (rows.contains (name)) << name << " in " << rows.joinIntoString (",");

        auto sorted = rows;
        sorted.sortNatural();
        EXPECT_EQ (rows, sorted);
        return rows;
    }

    /** The caret's line, without its line end. */
    juce::String CaretLine() const
    {
        return editor->document.getLine (editor->component->getCaretPos().getLineNumber()).trimCharactersAtEnd ("\r\n");
    }

    /** The row of the module-functions tree with that text, or null. */
    juce::ValueTree Row (const juce::String& name) const
    {
        for (const auto& node : tree->GetRootNode())
            if (node[CModuleFunctionsTreeView::nameKey].toString() == name)
                return node;

        return {};
    }

    int ParseLines() const
    {
        int count = 0;

        for (auto& line : log->GetLines())
            if (line.startsWith ("ParseVariables took "))
                ++count;

        return count;
    }

    std::unique_ptr<CMainInterface> designer;
    std::unique_ptr<UiDriver::TestWindow> window;
    CSourcePane* pane = nullptr;
    CCodeEditor* editor = nullptr;
    CModuleFunctionsTreeView* tree = nullptr;
    std::unique_ptr<LogCapture> log;
};
} // namespace

TEST_F (SourceParseTest, ATypingPauseParsesOnceOffTheMessageThreadAndRebuildsTheTreeKeepingItsScroll)
{
    ASSERT_TRUE (Row ("Destroy()").isValid());
    log->Clear();

    tree->getViewport()->setViewPosition (0, 30);
    const auto scroll = tree->getViewport()->getViewPosition();
    TypeInUserArea ("void Added(int n) { }\n");

    // Typing gives no parse until the pause has passed.
    EXPECT_EQ (ParseLines(), 0);
    ASSERT_TRUE (PumpUntil ([this] { return Row ("Added()").isValid(); }, 10000));
    PumpFor (1500);

    EXPECT_EQ (ParseLines(), 1) << log->GetLines().joinIntoString ("\n");
    EXPECT_EQ (Row ("Added()")[CModuleFunctionsTreeView::tooltipKey].toString(), "void Added(int n)");
    EXPECT_TRUE (Row ("Destroy()").isValid()) << "the sections are listed again";

    // The module's own methods stand out from the sections.
    EXPECT_EQ (Row ("Added()")["vt_text_color"].toString(), juce::Colour (0xffdad7ff).toString());
    EXPECT_FALSE (Row ("Destroy()").hasProperty ("vt_text_color"));
    EXPECT_EQ (tree->getViewport()->getViewPosition(), scroll);

    // A click on the method's row puts the caret on its line (the braces share it); a section's
    // row leads to the line after its marker.
    const auto added = Row ("Added()");
    const int opening = added[CModuleFunctionsTreeView::openingBracketLineKey];
    auto* addedRow = tree->GetTreeViewItemByID (juce::Uuid (added[CModuleFunctionsTreeView::itemIDKey].toString()));
    ASSERT_NE (addedRow, nullptr);
    tree->scrollToKeepItemVisible (addedRow);
    UiDriver::Click (*tree, addedRow->getItemPosition (true).getCentre());
    EXPECT_TRUE (addedRow->isSelected());
    EXPECT_EQ (editor->component->getCaretPos().getLineNumber(), opening);

    pane->OnNewModulePaneItemSelected (pane->GetSectionID (2));
    EXPECT_EQ (editor->component->getCaretPos().getLineNumber(),
               editor->document.GetLineNumberContainingValue ("ID", "Shutdown.pre-user") + 1);
}

TEST_F (SourceParseTest, TheFunctionsTreeShowsTooltipsOnlyOnceTheMouseMovesOverItAfterTyping)
{
    const auto destroy = Row ("Destroy()");
    ASSERT_TRUE (destroy.isValid());
    auto* row = tree->GetTreeViewItemByID (juce::Uuid (destroy[CModuleFunctionsTreeView::itemIDKey].toString()));
    ASSERT_NE (row, nullptr);
    const auto text = destroy[CModuleFunctionsTreeView::tooltipKey].toString();
    ASSERT_TRUE (text.isNotEmpty());
    EXPECT_EQ (row->getTooltip(), text);

    // A key typed in the editor keeps the rows' tooltips away...
    TypeInUserArea ("int typed;");
    EXPECT_EQ (row->getTooltip(), "");

    // ...until the mouse moves over the rows.
    tree->scrollToKeepItemVisible (row);
    const auto centre = row->getItemPosition (true).getCentre();
    UiDriver::MoveMouse (*tree, centre);
    UiDriver::MoveMouse (*tree, centre + juce::Point<int> (3, 0));
    EXPECT_EQ (row->getTooltip(), text);

    // The library tooltip preference covers these rows too.
    designer->SetTooltipsEnabledForLibrary (false);
    EXPECT_EQ (row->getTooltip(), "");
}

TEST_F (SourceParseTest, TheOutlinesOfTheEditorsRoundTripThroughTheParseInfoTree)
{
    juce::ValueTree info ("parse info");
    pane->AddSourceCodeParseInfoToValueTree (info);
    ASSERT_EQ (info.getNumChildren(), 1);
    EXPECT_EQ (info.getChild (0)["main module"].toString(), "1");
    EXPECT_EQ (info.getChild (0).getType().toString(), editor->editorId.toString());

    const auto before = editor->component->GetParseResults();
    editor->component->SetParseResults (CClassParser());

    juce::ValueTree stranger ("0123456789abcdef0123456789abcdef");
    stranger.appendChild (juce::ValueTree ("0"), nullptr);
    info.appendChild (stranger, nullptr);
    pane->InitializeSourceCodeParseInfoFromValueTree (info);

    EXPECT_TRUE (editor->component->GetParseResults() == before);
}

TEST_F (SourceParseTest, AnOpenedProjectKeepsWhatItsSavedOutlineLearntFromTheDebugger)
{
    // The debugger's id of the module class, as a debug session would have found it.
    auto learnt = editor->component->GetParseResults();
    ASSERT_FALSE (learnt.classes.empty());
    learnt.classes.front().classID = 258;
    editor->component->SetParseResults (learnt);

    auto project = home.GetFolder().getChildFile ("Learnt.kmod");
    ASSERT_TRUE (designer->SaveAs (project));
    designer->OnNewProject();
    ASSERT_EQ (editor->component->GetParseResults().classes.front().classID, (juce::uint64) 0);

    // The parse that follows the opening keeps the stored id for the class it finds again.
    designer->OpenProject (project, false);
    const auto reopened = editor->component->GetParseResults();
    ASSERT_FALSE (reopened.classes.empty());
    EXPECT_FALSE (reopened.bParsePending);
    EXPECT_EQ (reopened.classes.front().classID, (juce::uint64) 258);
}

TEST_F (SourceParseTest, CompletionListsSortsPlacesAndInsertsTheClassesNames)
{
    ASSERT_NO_FATAL_FAILURE (EnableCompletion());

    TypeInUserArea ("int countField = 0;\nKorvaleKnob knobRef;\nvoid counter() { }\nvoid count2() { }\n"
                    "void Cover() { }\nvoid countDown() { }\nvoid Tick() {\nint colour = 1;\n\n}\n");
    ASSERT_TRUE (PumpUntil ([this] { return Row ("Tick()").isValid(); }, 10000));

    // The fields typed into the user's area are the class's variables, the local is Tick's.
    const auto outline = editor->component->GetParseResults();
    ASSERT_EQ (outline.classes.size(), 1u);
    EXPECT_TRUE (DescribeVariables (outline.classes[0]).contains ("int countField@"))
        << DescribeVariables (outline.classes[0]);
    EXPECT_TRUE (DescribeVariables (outline.classes[0]).contains ("KorvaleKnob knobRef@"));

    auto* list = pane->GetAutoCompleteList();

    // Inside Tick's body: "co" offers the methods, fields and locals that start with it, in
    // either case, sorted.
    const auto tick = Row ("Tick()");
    const int tickBody = (int) tick[CModuleFunctionsTreeView::openingBracketLineKey] + 2;
    ASSERT_EQ (editor->document.getLine (tickBody).trim(), "");
    editor->component->MoveCaretToLineNumber (tickBody);
    UiDriver::TypeText ("  co");

    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    EXPECT_EQ (Listed().joinIntoString (","), "colour,count2,countDown,counter,countField,Cover");
    EXPECT_EQ (list->getWidth(), 250);
    EXPECT_EQ (list->getHeight(), 6 * list->getRowHeight());
    const auto caretLineBottom = designer->getLocalPoint (
        editor->component.get(),
        juce::Point<int> (0, editor->component->getLineHeight() * (editor->component->getCaretPos().getLineNumber() -
                                                                   editor->component->getFirstLineOnScreen() + 1)));
    EXPECT_EQ (list->getY(), caretLineBottom.y) << "below the caret line";

    // Down twice and Return: the second name replaces the typed word, the white space before it kept.
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::downKey));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::downKey));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (pane->IsAutoCompleteWindowVisible());
    EXPECT_EQ (CaretLine(), "  count2");

    // After a dot behind a field of an API class: every method of the class and of the
    // component class it extends, and Tick's locals; the choice goes right after the dot.
    UiDriver::TypeText (";\nknobRef.");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    const auto members = ListedInOrderWith ({ "SetKnobRange", "SetPosition", "colour" });
    EXPECT_FALSE (members.contains ("countField")) << "the enclosing class's fields are not the knob's";
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::downKey));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (CaretLine(), "  knobRef." + members[0]);

    // Two letters after the dot list only the names that begin with them, in either case; the
    // choice replaces them.
    UiDriver::TypeText ("();\nknobRef.sE");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    const auto setters = Listed();
    EXPECT_TRUE (setters.contains ("SetKnobRange") && setters.contains ("SetVisible")) << setters.joinIntoString (",");
    EXPECT_FALSE (setters.contains ("GetValue"));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::downKey));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (CaretLine(), "  knobRef." + setters[0]);

    // Escape dismisses the list for this word; a new word on another line opens it again.
    UiDriver::TypeText ("();\nT");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (pane->IsAutoCompleteWindowVisible());
    UiDriver::TypeText ("i");
    EXPECT_FALSE (pane->IsAutoCompleteWindowVisible());
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    UiDriver::TypeText ("Ti");
    EXPECT_TRUE (pane->IsAutoCompleteWindowVisible());

    // A character that completes nothing closes it.
    UiDriver::TypeText ("(");
    EXPECT_FALSE (pane->IsAutoCompleteWindowVisible());
}

TEST_F (SourceParseTest, EveryOpaqueComponentOfTheDesignerPaintsAllOfItself)
{
    // Painted alone over a colour no component uses, an opaque component must leave none of it.
    const auto sentinel = juce::Colour (0xff12fe34);
    juce::StringArray leaky;

    std::function<void (juce::Component&)> check = [&] (juce::Component& component)
    {
        if (! component.isVisible())
            return;

        if (component.isOpaque() && ! component.getLocalBounds().isEmpty())
        {
            juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
            {
                juce::Graphics g (image);
                g.fillAll (sentinel);
                component.paintEntireComponent (g, false);
            }

            for (int y = 0; y < image.getHeight(); y += 3)
                for (int x = 0; x < image.getWidth(); x += 3)
                    if (image.getPixelAt (x, y) == sentinel)
                    {
                        leaky.add (juce::String (typeid (component).name()) + " at " + juce::String (x) + "," +
                                   juce::String (y));
                        y = image.getHeight();
                        break;
                    }
        }

        for (auto* child : component.getChildren())
            check (*child);
    };

    check (*designer);
    EXPECT_TRUE (leaky.isEmpty()) << leaky.joinIntoString ("\n");
}

TEST_F (SourceParseTest, CompletionListsTheMembersOfAJavaRuntimeClassThroughTheImports)
{
    ASSERT_NO_FATAL_FAILURE (EnableCompletion());

    // The user's own import, then fields of runtime types: one of java.lang, one imported on
    // demand with type arguments, one imported by name, one nested (written qualified: a
    // qualified name with type arguments is read as its last part).
    TypeAfterMarker ("user imports", "import java.util.*;\nimport java.util.concurrent.atomic.AtomicInteger;\n");
    TypeInUserArea ("String word;\nNoSuchType ghost;\nArrayList<Float> values;\nAtomicInteger "
                    "counted;\nMap.Entry entry;\n"
                    "void Tock() {\n\n}\n");
    ASSERT_TRUE (PumpUntil ([this] { return Row ("Tock()").isValid(); }, 10000));
    EXPECT_TRUE (editor->component->GetParseResults().imports.contains ("java.util.*"));

    const int body = (int) Row ("Tock()")[CModuleFunctionsTreeView::openingBracketLineKey] + 1;
    ASSERT_EQ (editor->document.getLine (body).trim(), "");
    editor->component->MoveCaretToLineNumber (body);

    // After the dot: the runtime class's public methods, its inherited ones among them, sorted.
    UiDriver::TypeText ("word.");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    const auto stringMembers = ListedInOrderWith ({ "length", "substring", "isEmpty", "hashCode", "valueOf" });
    EXPECT_FALSE (stringMembers.contains ("<init>") || stringMembers.contains ("String"));

    // Letters after the dot narrow the list; Return puts the choice in place of them.
    UiDriver::TypeText ("subs");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    EXPECT_EQ (Listed().joinIntoString (","), "subSequence,substring");
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::downKey));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::downKey));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (CaretLine(), "word.substring");

    UiDriver::TypeText ("(0);\nvalues.");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    EXPECT_TRUE (Listed().contains ("add") && Listed().contains ("ensureCapacity") && Listed().contains ("stream"))
        << Listed().joinIntoString (",");

    ASSERT_NO_FATAL_FAILURE (
        ExpectCompletions ({ { "size();\ncounted.inc", "incrementAndGet" }, { "();\nentry.getV", "getValue" } }));

    // A type that names no class of the source, the module API or the runtime offers nothing
    // after its dot.
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    UiDriver::TypeText ("();\nghost.");
    EXPECT_FALSE (pane->IsAutoCompleteWindowVisible());
}

TEST_F (SourceParseTest, CompletionListsTheMembersOfALocalVariableAndOfAParameterInScope)
{
    ASSERT_NO_FATAL_FAILURE (EnableCompletion());

    auto methodVariables = [this] (const char* method)
    {
        const auto outline = editor->component->GetParseResults();

        for (auto& top : outline.classes)
            for (auto& child : top.children)
                if (! child.bIsClass && child.name == method)
                    return DescribeVariables (child);

        return juce::String();
    };

    // Locals in the module's Initialize(): one of java.lang, one of an imported runtime class,
    // one of a module API class, and one whose block has closed above the caret.
    TypeAfterMarker ("user imports", "import java.util.*;\n");
    TypeAfterMarker ("Initialize.pre-user", "String w = \"hi\";\nArrayList<Integer> numbers = new ArrayList<>();\n"
                                            "KorvaleKnob knob = null;\nif (w != null) { String gone = w; }\n\n");
    ASSERT_TRUE (PumpUntil ([&] { return methodVariables ("Initialize").contains ("gone"); }, 10000))
        << DescribeOutline (editor->component->GetParseResults().classes);
    editor->component->moveCaretUp (false);

    UiDriver::TypeText ("w.");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible()) << methodVariables ("Initialize");
    ListedInOrderWith ({ "length", "substring", "isEmpty", "w", "numbers" });

    UiDriver::TypeText ("subs");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    EXPECT_EQ (Listed().joinIntoString (","), "subSequence,substring");
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::downKey));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::downKey));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (CaretLine().trim(), "w.substring");

    UiDriver::TypeText ("(1);\nnumbers.ensure");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    EXPECT_EQ (Listed().joinIntoString (","), "ensureCapacity");

    ASSERT_NO_FATAL_FAILURE (ExpectCompletions ({ { "(3);\nknob.SetKnobR", "SetKnobRange" } }));

    // A word typed without a dot offers the method's locals among the class's own names.
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    UiDriver::TypeText ("(0, 1);\nnum");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    EXPECT_TRUE (Listed().contains ("numbers")) << Listed().joinIntoString (",");

    // The local of the closed block is out of scope here.
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    UiDriver::TypeText ("bers.clear();\ngone.");
    EXPECT_FALSE (pane->IsAutoCompleteWindowVisible()) << Listed().joinIntoString (",");

    // A parameter of the method that holds the caret: EditComponentValue's String newText.
    UiDriver::TypeText ("length();\n");
    TypeAfterMarker ("EditComponentValue.pre-user", "\n");
    editor->component->moveCaretUp (false);
    const auto caret = editor->component->getCaretPos().getLineNumber();
    auto parsedThere = [this, caret]
    {
        for (auto& top : editor->component->GetParseResults().classes)
            for (auto& child : top.children)
                if (child.name == "EditComponentValue")
                    return child.startBracketLineNumber < caret && caret < child.endBracketLineNumber;

        return false;
    };
    ASSERT_TRUE (PumpUntil (parsedThere, 10000));
    UiDriver::TypeText ("newText.isEm");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    EXPECT_EQ (Listed().joinIntoString (","), "isEmpty");
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::downKey));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (CaretLine().trim(), "newText.isEmpty");

    // A word offers the parameters among the class's names.
    UiDriver::TypeText ("();\nnewV");
    ASSERT_TRUE (pane->IsAutoCompleteWindowVisible());
    EXPECT_EQ (Listed().joinIntoString (","), "newValue");
}

TEST (JDKClassDetails, CandidateNamesFollowJavasImportRules)
{
    const juce::StringArray imports{ "java.util.*", "java.util.concurrent.atomic.AtomicInteger" };

    struct Case
    {
        const char* written;
        const char* candidates;
    };

    for (auto& c : std::initializer_list<Case>{
             { "String", "java.lang.String,java.util.String" },
             { "AtomicInteger",
               "java.util.concurrent.atomic.AtomicInteger,java.lang.AtomicInteger,java.util.AtomicInteger" },
             { "ArrayList<Map<String,Float>>", "java.lang.ArrayList,java.util.ArrayList" },
             { "Map.Entry",
               "java.lang.Map.Entry,java.lang.Map$Entry,java.util.Map.Entry,java.util.Map$Entry,Map.Entry,Map$Entry" },
             { "int[]", "" },
             { "", "" },
             { "a-b", "" } })
        EXPECT_EQ (CJDKClassDetails::GetCandidateNames (c.written, imports).joinIntoString (","),
                   juce::String (c.candidates))
            << c.written;
}
