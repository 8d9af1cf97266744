/*
 * Drives a CSourcePane through a hub that hands the pane the calls meant for it, and checks
 * layout, keyed source lines, indentation and breakpoints. The fixture builds hub, module and pane
 * in that order; a test then fills the editor either with Generate, from the module, or with
 * SetLines, from literal text. Most steps change a module, control or hub value first and call the
 * pane's handler afterwards, then read the document back by line key or line index. The hold
 * count, the hub's opening flag and its class-indent setting decide whether such a call writes
 * anything.
 */
#include "source/SourcePane.h"
#include "support/DesignerDocumentTest.h"

namespace
{
/** A hub that passes the source pane's operations on to the pane, as the main interface does. */
class SourcePaneHub : public TestDesignerHub
{
public:
    // The pane is null while the fixture builds the module and again late in teardown, so callers
    // get null then.
    CCodeEditor* GetModuleCodeEditor() override { return pane != nullptr ? pane->GetModuleCodeEditor() : nullptr; }
    int GetCodeUpdateReferenceCount() const override
    {
        return pane != nullptr ? pane->GetCodeUpdateReferenceCount() : 0;
    }
    // The base class gets every call, with or without a pane, so its own state follows holds that
    // the pane never saw.
    void EnableCodeUpdates (bool enable, const juce::String& reason) override
    {
        if (pane != nullptr)
            pane->EnableCodeUpdates (enable, reason);

        CGlobalsServer::EnableCodeUpdates (enable, reason);
    }
    juce::String GetCodeIndentation (int steps) const override { return pane->GetCodeIndentation (steps); }

    // Not owned. The fixture sets it once the pane is built and clears it before the pane is
    // destroyed.
    CSourcePane* pane = nullptr;
};

class SourcePaneTest : public KorvaleTest
{
protected:
    SourcePaneTest()
    {
        // The module comes before the pane, and the hub learns of the pane only once it is fully
        // constructed, so calls into the hub during either construction find no pane.
        module = &hub.MakeModule();
        pane = std::make_unique<CSourcePane> (&hub);
        hub.pane = pane.get();
        // Gives the children real bounds; the layout expectations further down start from this
        // width of 1000.
        pane->setSize (1000, 600);
    }

    ~SourcePaneTest() override
    {
        // The module goes first because after Generate it holds the pane as a listener. The hub's
        // pointer is cleared next, so it never points to a destroyed pane.
        hub.module.reset();
        hub.pane = nullptr;
        pane.reset();
    }

    CCodeEditor& Editor() { return *pane->GetModuleCodeEditor(); }
    CKorvaleCodeDocument& Document() { return Editor().document; }
    // getLine returns the text with its line break, which is trimmed so that expectations need
    // only the visible characters.
    juce::String LineText (int index) { return Document().getLine (index).trimCharactersAtEnd ("\r\n"); }
    // Searches the ID property stored with a line and not its text, so a line is still found after
    // its text was rewritten.
    int Line (const juce::String& key) { return Document().GetLineNumberContainingValue ("ID", key); }

    /** The module's source written into the pane's module editor, as a new project does. */
    void Generate()
    {
        // The pane starts listening only once the source stands in the editor, so writing the
        // initial source does not go through its listener calls, while controls added later do.
        module->AddInitialModuleSourceToEditor (&Editor(), nullptr, false);
        module->AddListener (pane.get());
    }

    /** Replaces the document with these lines (the last without a line break). */
    void SetLines (const juce::StringArray& lines)
    {
        // The old text must go first because AddLine only adds to what is there.
        Document().remove (0, Document().getNumCharacters(), false, false);

        // The last argument asks for a line break. A break after the last line would make the
        // document count one more, empty line, and Lines() would no longer equal the list passed
        // in. With three lines, only indices 0 and 1 get one.
        for (int i = 0; i < lines.size(); ++i)
            Document().AddLine (lines[i], -1, false, nullptr, i < lines.size() - 1);
    }

    juce::StringArray Lines()
    {
        juce::StringArray lines;

        for (int i = 0; i < Document().getNumLines(); ++i)
            lines.add (LineText (i));

        return lines;
    }

    /** Lines carrying the key and the control's id, anywhere in the source. */
    int CountControlLines (CEditableControl* control)
    {
        int count = 0;
        auto id = control->controlTree.getProperty (CEditableControl::UUID).toString();

        // A line counts by its Control ID property, whatever its text says. Lines without
        // properties, such as those from SetLines, are passed over before the property is read.
        for (int i = 0; i < Document().getNumLines(); ++i)
            if (auto* line = Document().getLineObject (i);
                line->properties != nullptr && line->properties->getProperty ("Control ID").toString() == id)
                ++count;

        return count;
    }

    CEditableControl* AddKnob()
    {
        return module->AddControl (kControlTypeKnob, { 10, 10 }, false, nullptr, false, false, false);
    }

    // Declared before the pane, and therefore destroyed after it, because the pane is built with a
    // pointer to the hub.
    SourcePaneHub hub;
    // Not owned; it points to the module made by the hub and must not be used once the hub's
    // module is reset.
    CEditableModule* module = nullptr;
    std::unique_ptr<CSourcePane> pane;
    ScriptedResponder responder{ true };
};
} // namespace

TEST_F (SourcePaneTest, ConstructionGivesOneModuleEditorBesideTheFunctionsColumn)
{
    EXPECT_EQ (pane->GetPaneName(), "source code");
    EXPECT_EQ (pane->GetTitleBar().titleText, "tab:code");
    EXPECT_EQ (pane->GetMinimumHeight(), 300);
    EXPECT_EQ (CSourcePane::findBarMinimumWidth, 222);
    EXPECT_EQ (pane->GetMinimumWidth(), 326);

    // Asserted, not just expected, because the rest of the test reads through the first editor.
    ASSERT_EQ (pane->GetNumEditors(), 1);
    auto* editor = pane->GetModuleCodeEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (pane->GetEditor (0), editor);
    EXPECT_EQ (pane->GetCurrentEditor(), editor);
    EXPECT_EQ (editor->editorNumber, 1);
    EXPECT_EQ (editor->displayName, "module.source");
    // Typing in the editor is recorded in the hub's undo manager instead of one private to the
    // document.
    EXPECT_EQ (editor->document.getExternalUndoManager(), &hub.undoManager);
    EXPECT_TRUE (editor->isVisible());

    auto* chooser = pane->GetFileChooser();
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getName(), "File Chooser Combo Box");
    EXPECT_FALSE (chooser->isVisible());
    EXPECT_EQ (chooser->getNumItems(), 1);
    // Combo box ids start at 1, since 0 means that nothing is selected; the hidden chooser already
    // has its single entry selected.
    EXPECT_EQ (chooser->getSelectedId(), 1);

    // The functions column takes 30 % and the editors the rest beside the bar.
    auto* functions = pane->GetFunctionsPane();
    auto* bar = pane->GetResizerBar();
    auto w = pane->GetBody().getWidth();
    // The bar's 4 pixels come off before the split: for a body 1000 wide, 0.3 * 996 is 298.8. The
    // tolerance of 2 absorbs the rounding to whole pixels.
    EXPECT_NEAR (functions->getWidth(), 0.3 * (w - 4), 2);
    EXPECT_EQ (bar->getX(), functions->getRight());
    EXPECT_EQ (editor->getX(), bar->getRight());
    EXPECT_EQ (editor->getRight(), w);
    EXPECT_EQ (editor->getHeight(), pane->GetBody().getHeight());

    // Too narrow for the find bar: the bar moves left so the editors keep its width.
    pane->setSize (300, 600);
    // 300 - 4 - 222 puts the bar at 74, where the 30 % share would have put it near 89. The column
    // gives up the difference.
    EXPECT_EQ (bar->getX(), 300 - 4 - CSourcePane::findBarMinimumWidth);
    EXPECT_EQ (functions->getWidth(), bar->getX());
    EXPECT_EQ (editor->getX(), bar->getRight());

    // With the file chooser shown the editors start below it.
    pane->setSize (1000, 600);
    // Showing a child does not lay out its parent again, so resized() is called by hand
    // afterwards.
    chooser->setVisible (true);
    pane->resized();
    // The chooser starts 4 from the top and is 24 high, so it ends at 28; another 4 of space puts
    // the editors at 32.
    EXPECT_EQ (chooser->getBounds(), juce::Rectangle<int> (bar->getRight() + 32, 4, 324 - 24, 24));
    EXPECT_EQ (editor->getY(), 32);

    // Minimising hides the editors, the bar and the column, not the chooser.
    pane->OnMinimized();
    EXPECT_FALSE (editor->isVisible());
    EXPECT_FALSE (bar->isVisible());
    EXPECT_FALSE (functions->isVisible());
    EXPECT_TRUE (chooser->isVisible());
    pane->OnRestored();
    EXPECT_TRUE (editor->isVisible() && bar->isVisible() && functions->isVisible());
}

TEST_F (SourcePaneTest, LayoutValuesRoundTripThroughThePreferences)
{
    juce::PropertiesFile::Options options;
    // Keeps both settings objects in memory only, so their destructors write no file.
    options.doNotSave = true;
    juce::PropertiesFile file (home.GetFolder().getChildFile ("layout.settings"), options);
    auto functionsWidth = pane->GetFunctionsPane()->getWidth();

    // 0, 1 and a missing key leave 30 % / 70 %.
    for (auto* value : { "0", "1", (const char*) nullptr })
    {
        // The null entry removes the key, otherwise the "1" stored by the round before would still
        // be read and a missing key would go untested.
        if (value != nullptr)
            file.setValue (CSourcePane::funcsAreaWidthKey, value);
        else
            file.removeValue (CSourcePane::funcsAreaWidthKey);

        pane->LoadFromPropertiesFile (file, "main");
        EXPECT_EQ (pane->GetFunctionsPane()->getWidth(), functionsWidth) << (value == nullptr ? "none" : value);
    }

    file.setValue (CSourcePane::funcsAreaWidthKey, 0.5);
    file.setValue (CSourcePane::libraryHeightKey, 0.25);
    pane->LoadFromPropertiesFile (file, "main");
    // At 0.5 the column and the editor share what the bar leaves, so their widths agree up to
    // rounding.
    EXPECT_NEAR (pane->GetFunctionsPane()->getWidth(), pane->GetModuleCodeEditor()->getWidth(), 2);
    auto& library = pane->GetFunctionsPane()->GetLibraryArea();
    auto& functions = pane->GetFunctionsPane()->GetModuleFunctionsArea();
    // The stored number is the library's share of the two areas' combined height, not a height in
    // pixels.
    EXPECT_NEAR ((double) library.getHeight() / (library.getHeight() + functions.getHeight()), 0.25, 0.01);

    juce::PropertiesFile saved (home.GetFolder().getChildFile ("saved.settings"), options);
    pane->SaveToPropertiesFile (saved, "main");
    // The saved fractions need only be near those loaded, as pixel rounding lies between the two.
    EXPECT_NEAR (saved.getDoubleValue (CSourcePane::funcsAreaWidthKey), 0.5, 0.01);
    EXPECT_NEAR (saved.getDoubleValue (CSourcePane::libraryHeightKey), 0.25, 0.01);
    // This key is built from the prefix passed in and the pane's name, while the two constants
    // above are used as they stand.
    EXPECT_TRUE (saved.containsKey ("main.source code.pane.width"));
}

TEST_F (SourcePaneTest, CodeUpdateLockCountsHoldsWithoutClamping)
{
    // A false takes a hold and a true gives one back, so two holds and one release leave 1.
    pane->EnableCodeUpdates (false, "a");
    pane->EnableCodeUpdates (false, "b");
    pane->EnableCodeUpdates (true, "a");
    EXPECT_TRUE (pane->IsCodeUpdatingDisabled());
    EXPECT_EQ (pane->GetCodeUpdateReferenceCount(), 1);

    pane->EnableCodeUpdates (true, "b");
    // The reason does not pair a release with its hold: one that was never taken still lowers the
    // count, from 0 to -1. A negative count leaves updating enabled.
    pane->EnableCodeUpdates (true, "unbalanced");
    EXPECT_EQ (pane->GetCodeUpdateReferenceCount(), -1);
    EXPECT_FALSE (pane->IsCodeUpdatingDisabled());
}

TEST_F (SourcePaneTest, ModuleChangesRewriteTheirKeyedLines)
{
    Generate();
    auto* component = Editor().component.get();

    module->moduleTree.setProperty (CEditableModule::packageName, "org.example.synth", nullptr);
    // The argument is empty, yet the line gets the new name: the handler reads it from the module,
    // so the property has to be set before the call.
    pane->OnPackageNameChanged ({});
    EXPECT_EQ (LineText (Line ("package")), "package org.example.synth;");
    // A rewrite also starts the editor's inactivity timer, after which the changed source is
    // parsed.
    EXPECT_TRUE (component->IsInactivityTimerPending());

    module->moduleTree.setProperty (CEditableModule::className, "Fuzz", nullptr);
    // The class name stands in two keyed lines, the declaration and the constructor, and one call
    // has to rewrite both.
    pane->OnClassNameChanged ({});
    EXPECT_EQ (LineText (Line ("class declaration")), "public class Fuzz extends KorvaleModule");
    EXPECT_TRUE (LineText (Line ("ctor")).contains ("Fuzz"));

    module->moduleTree.setProperty (CEditableModule::idModuleName, "Acme Fuzz", nullptr);
    pane->OnModuleNameChanged ({});
    EXPECT_EQ (LineText (Line ("super")), module->GenerateModuleConstructorSuperCall());
    // The line above compares two generated texts, which could agree without holding the name;
    // this one looks for the name itself.
    EXPECT_TRUE (LineText (Line ("super")).contains ("\"Acme Fuzz\""));

    // A package line deleted by hand: nothing changes, the parse is still scheduled.
    Document().RemoveLine (Line ("package"), false);
    // The earlier rewrites left the timer running. It is stopped so that a running timer below can
    // only come from the next call.
    component->stopTimer();
    auto before = Document().getAllContent();
    module->moduleTree.setProperty (CEditableModule::packageName, "org.example.other", nullptr);
    pane->OnPackageNameChanged ({});
    EXPECT_EQ (Document().getAllContent(), before);
    EXPECT_TRUE (component->isTimerRunning());

    // While a project is being opened no parse is scheduled.
    component->stopTimer();
    hub.isOpeningProject = true;
    pane->UpdateConstructorSuperCall();
    hub.isOpeningProject = false;
    EXPECT_FALSE (component->isTimerRunning());

    EXPECT_EQ (pane->GetModuleSourceCode(), Document().getAllContent());
}

TEST_F (SourcePaneTest, ControlLinesFollowTheControl)
{
    Generate();

    // Added while a project is being opened: the pane listens to it but writes nothing.
    hub.isOpeningProject = true;
    auto* opened = AddKnob();
    hub.isOpeningProject = false;
    ASSERT_NE (opened, nullptr);
    // The flag is already back to false here, so the missing lines are not made up for when
    // opening ends.
    EXPECT_EQ (CountControlLines (opened), 0);

    auto* knob = AddKnob();
    ASSERT_NE (knob, nullptr);
    EXPECT_GE (pane->GetLineNumberForControl (knob, "control.declaration"), 0);

    // Its initialisation lines come with its next rewrite.
    pane->UpdateSourceForControl (knob);
    auto setPosition = pane->GetLineNumberForControl (knob, "control.SetPosition");
    ASSERT_GE (setPosition, 0);
    EXPECT_EQ (hub.GetSourceCodeLineNumberForControl (knob, "control.SetPosition"), setPosition);

    // Held lock: the source stays, the control is marked pending.
    pane->EnableCodeUpdates (false, {});
    knob->controlTree.setProperty (CEditableControl::idLeft, 77, nullptr);
    // Cleared by hand because setting the property may already have marked the control. The flag
    // seen below then comes from OnLeftPositionChanged alone.
    knob->codeUpdatePending = false;
    pane->OnLeftPositionChanged (knob, 77);
    EXPECT_FALSE (LineText (setPosition).contains ("77"));
    EXPECT_TRUE (knob->codeUpdatePending);
    // Giving the hold back writes nothing by itself: the check after the next call still finds the
    // old position, and the pending mark waits for a later change.
    pane->EnableCodeUpdates (true, {});

    // "Z-Order changed" never rewrites; another property change of a pending control does.
    pane->OnPropertyChanged (knob, "Z-Order changed");
    // The line number is looked up afresh, because a rewrite may move the control's lines.
    EXPECT_FALSE (LineText (pane->GetLineNumberForControl (knob, "control.SetPosition")).contains ("77"));
    pane->OnPropertyChanged (knob, "control setting");
    EXPECT_TRUE (LineText (pane->GetLineNumberForControl (knob, "control.SetPosition")).contains ("77"));

    // A background object has no code; turned back, its lines return.
    auto count = CountControlLines (knob);
    knob->controlTree.setProperty (CEditableControl::idIsBackgroundObject, true, nullptr);
    pane->UpdateSourceForControl (knob);
    EXPECT_EQ (CountControlLines (knob), 0);
    knob->controlTree.setProperty (CEditableControl::idIsBackgroundObject, false, nullptr);
    pane->UpdateSourceForControl (knob);
    // Compares the number of lines, not their position or text, with the state before the control
    // became a background object.
    EXPECT_EQ (CountControlLines (knob), count);

    // Deleting removes every line carrying the id, wherever it stands, and no other.
    auto id = knob->controlTree.getProperty (CEditableControl::UUID).toString();
    // This line has the control's id but no ID key, and it goes to the top of the document, away
    // from the generated lines. Deletion by known key or place would miss it.
    juce::ValueTree stray ("stray");
    stray.setProperty ("Control ID", id, nullptr);
    Document().AddLine ("// stray", 0, false, &stray, true);
    // Taken after the stray line went in, so the total and the control's share both include it.
    // With 60 lines of which 9 are the control's, 51 must remain.
    auto others = Document().getNumLines() - CountControlLines (knob);
    // The handler gets only the id text. The control object still exists here, which lets
    // CountControlLines read its id afterwards.
    pane->OnControlDeleted (id);
    EXPECT_EQ (CountControlLines (knob), 0);
    EXPECT_EQ (Document().getNumLines(), others);

    // With two lines of one key the first is found.
    juce::ValueTree twin ("package");
    twin.setProperty ("ID", "package", nullptr);
    // Inserted above the generated package line, so the document now holds the key twice and the
    // search from the top must answer 0.
    Document().AddLine ("// first", 0, true, &twin, true);
    EXPECT_EQ (pane->GetLineNumber ("package"), 0);
    EXPECT_EQ (pane->GetLineNumber ("no such key"), -1);
    EXPECT_EQ (pane->GetLineNumberForControl (nullptr, "control.new"), -1);
}

TEST_F (SourcePaneTest, IndentationRewritesTouchOnlyLeadingWhiteSpace)
{
    // The false changes the width without rewriting the text, so each block below starts from a
    // known width of 4.
    pane->SetNumSpacesPerTab (4, false);
    ASSERT_EQ (pane->GetNumSpacesPerTab(), 4);

    // Spaces to tabs, and back.
    SetLines ({ "          ten", "\tx", " \ty" });
    // Ten spaces hold two whole steps of 4, which become two tabs, and the 2 left over stay
    // spaces. In the third line a single space before the tab is less than a step, so nothing
    // there changes.
    pane->SetCodeEditorUsingTabs (true, true);
    EXPECT_EQ (Lines(), juce::StringArray ("\t\t  ten", "\tx", " \ty"));
    EXPECT_TRUE (pane->IsCodeEditorUsingTabs());
    EXPECT_FALSE (Editor().component->IsUsingSpacesForTabs());

    SetLines ({ "\t\tz", " \tw" });
    pane->SetCodeEditorUsingTabs (false, true);
    // Two leading tabs become 2 * 4 = 8 spaces. The other line begins with a space, and the tab
    // behind it is left alone.
    EXPECT_EQ (Lines(), juce::StringArray ("        z", " \tw"));

    // Width 4 to 2: 9 spaces become two steps of 2 and the remainder of 1.
    SetLines ({ "         nine" });
    // The two whole steps shrink from 8 spaces to 4 and the ninth space is kept, which gives 5.
    pane->SetNumSpacesPerTab (2, true);
    EXPECT_EQ (Lines(), juce::StringArray ("     nine"));

    // 0 and 10 change nothing, not even the editor's width.
    for (auto spaces : { 0, 10 })
    {
        pane->SetNumSpacesPerTab (spaces, true);
        // The width of 2 from the step before stays in force, so a refused value is not clamped to
        // a nearby one.
        EXPECT_EQ (pane->GetNumSpacesPerTab(), 2);
        EXPECT_EQ (Lines(), juce::StringArray ("     nine"));
    }

    // Without rewriting only the width changes.
    pane->SetNumSpacesPerTab (3, false);
    // The text keeps the 5 spaces written for a width of 2, although the width is now 3.
    EXPECT_EQ (Lines(), juce::StringArray ("     nine"));
}

TEST_F (SourcePaneTest, ClassIndentingShiftsTheClassBodyByOneStep)
{
    pane->SetNumSpacesPerTab (3, false);
    Generate();
    auto open = Line ("class open bracket");
    auto close = Line ("class closing bracket");
    ASSERT_GE (open, 0);
    ASSERT_GT (close, open);

    // The first body line is made empty and the second gets two spaces only, because the shift
    // treats these differently: the empty one stays empty, the blank one grows to five spaces.
    Document().ReplaceLine (open + 1, "", false);
    Document().ReplaceLine (open + 2, "  ", false);
    auto before = Lines();

    pane->SetCodeEditorIndentingClass (true, true);
    auto after = Lines();

    for (int i = 0; i < before.size(); ++i)
    {
        // Only lines strictly between the brackets move; both bracket lines and everything outside
        // the class keep their text.
        if (i > open && i < close && before[i].isNotEmpty())
            EXPECT_EQ (after[i], "   " + before[i]) << i;
        else
            EXPECT_EQ (after[i], before[i]) << i;
    }

    // Switched off: one whole step goes where a line begins with it.
    hub.SetCodeEditorIndentingClass (true, false);
    Document().ReplaceLine (open + 3, "  two", false);
    // The pane acts only when asked for something other than the hub's setting, which is why the
    // hub was switched on first. This call takes one step of 3 spaces off the body.
    pane->SetCodeEditorIndentingClass (false, true);
    // Two leading spaces are less than a step of 3, so the line is left whole and not stripped as
    // far as possible.
    EXPECT_EQ (LineText (open + 3), "  two");
    // This line went from 2 spaces to 5 and is now back at 2.
    EXPECT_EQ (LineText (open + 2), "  ");
    EXPECT_EQ (LineText (close - 1), before[close - 1]);

    // Equal to the setting, or without rewriting: nothing.
    hub.SetCodeEditorIndentingClass (false, false);
    auto unchanged = Lines();
    // The hub already says false, so this call has nothing to change; the next one differs from
    // the setting but asks for no rewriting.
    pane->SetCodeEditorIndentingClass (false, true);
    pane->SetCodeEditorIndentingClass (true, false);
    EXPECT_EQ (Lines(), unchanged);
}

TEST_F (SourcePaneTest, IndentationAnswersFollowTheModuleEditor)
{
    struct Case
    {
        bool tabs;
        bool classIndent;
        int steps;
        juce::String expected;
    };

    // At a width of 3, class indenting adds one step: 2 steps become 3, which is 9 spaces or three
    // tabs. A step count of -1 is taken as 0 and does not cancel the class step, so 3 spaces
    // remain.
    const Case cases[] = {
        { false, true, 2, "         " }, { true, true, 2, "\t\t\t" }, { false, false, 0, "" },
        { false, false, 1, "   " },      { false, true, -1, "   " },
    };

    pane->SetNumSpacesPerTab (3, false);

    for (auto& c : cases)
    {
        // Tabs are a setting of the pane's editor and class indenting one of the hub; the answer
        // combines both.
        pane->SetCodeEditorUsingTabs (c.tabs, false);
        hub.SetCodeEditorIndentingClass (c.classIndent, false);
        EXPECT_EQ (pane->GetCodeIndentation (c.steps), c.expected) << c.steps << " " << c.tabs << " " << c.classIndent;
    }

    pane->SetCodeEditorUsingTabs (false, false);
    // The last case left class indenting on, yet the answer is a single step: the standard
    // indentation leaves the class step out.
    EXPECT_EQ (pane->GetStandardCodeIndentation(), "   ");

    pane->SetCodeEditorFontHeight (20.0f);
    pane->SetCodeEditorTypeface (juce::Font::getDefaultMonospacedFontName());
    // The height was set before the typeface, so this also shows that changing the typeface keeps
    // the height.
    EXPECT_EQ (pane->GetCodeEditorFont().getHeight(), 20.0f);
    EXPECT_EQ (pane->GetCodeEditorFont().getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
}

TEST_F (SourcePaneTest, SourceAndBreakpointsTravelWithTheProject)
{
    Generate();
    // Picks the first generated line that contains "super"; the loop ends as soon as the index is
    // no longer negative.
    auto userLine = -1;

    for (int i = 0; i < Document().getNumLines() && userLine < 0; ++i)
        if (LineText (i).contains ("super"))
            userLine = i;

    ASSERT_GE (userLine, 0);
    Document().getLineObject (userLine)->hasBreakpoint = true;
    auto text = Document().getAllContent();

    auto project = home.GetFolder().getChildFile ("Breakpoints.kmod");
    ASSERT_TRUE (module->SaveAs (project, false));

    // Overwrites the editor, so that the text and the breakpoint found later can only come from
    // the project file.
    SetLines ({ "// scratch" });
    // A second module on the same hub: it reaches the same editor through the hub, so loading it
    // replaces the scratch line.
    CEditableModule loaded (&hub.objects, &hub);
    ASSERT_TRUE (loaded.LoadFromProjectFile (project));
    EXPECT_EQ (Document().getAllContent(), text);

    // Checks every line, because the breakpoint must return at its old index and at no other.
    for (int i = 0; i < Document().getNumLines(); ++i)
        EXPECT_EQ (Document().getLineObject (i)->hasBreakpoint, i == userLine) << i;
}

TEST_F (SourcePaneTest, GutterChangesOutsideASessionOnlyMarkTheProject)
{
    SetLines ({ "package p;", "public class A {", "    int x = 1;", "}" });
    // The line is marked before the handler runs, since the handler is told of a change already
    // made in the gutter.
    Document().getLineObject (2)->hasBreakpoint = true;
    pane->OnBreakpointChanged (2, true, &Editor());

    EXPECT_TRUE (hub.projectDirty);
    EXPECT_FALSE (pane->IsDebuggingUnderway());
    EXPECT_FALSE (pane->IsDebugExecutionPaused());

    auto* debugComm = pane->GetDebugComm();
    // Held to the end of the test, because the request queue is read under the debugger's lock.
    const juce::ScopedLock sl (debugComm->m_debuggerLock);
    EXPECT_TRUE (debugComm->m_requestQueue.isEmpty());
    EXPECT_FALSE (debugComm->isThreadRunning());
}

TEST_F (SourcePaneTest, SavedBreakpointsComeBackOnlyForTheMainSourceKey)
{
    SetLines ({ "package p;", "public class A {", "    int x = 1;", "}" });

    // As the project file keeps them: the code editor's line properties of a breakpoint line.
    juce::ValueTree saved ("module code"), lineProperties ("line properties");
    // The mark is set just long enough to be recorded in the tree, then removed, so a breakpoint
    // seen later must have been restored from the tree.
    Document().getLineObject (2)->hasBreakpoint = true;
    Document().FillLinePropertiesTree (lineProperties);
    Document().getLineObject (2)->hasBreakpoint = false;
    saved.appendChild (lineProperties, nullptr);

    // The tree is the same in both calls; only the key decides whether its breakpoints are
    // applied.
    pane->UpdateBreakpointsFromSourceValueTree ("another file", saved);
    EXPECT_FALSE (Document().getLineObject (2)->hasBreakpoint);

    pane->UpdateBreakpointsFromSourceValueTree ("main source file", saved);
    EXPECT_TRUE (Document().getLineObject (2)->hasBreakpoint);
}
