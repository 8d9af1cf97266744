/*
 * Checks the Java source that a module writes into a code editor, from the first template through
 * regeneration to import from an outside file. Generate fills the hub's editor, Line finds a line
 * by its key, and the tests then compare text, flags and keys directly or with a golden file. The
 * hub owns both the module and the editor, and replacing either one is the way to start over. A
 * new editor is empty until Generate runs, and references to the old document must not be used
 * after the replacement.
 */
#include "support/DesignerDocumentTest.h"

#include "designer_controls/EditableTextLabel.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
/** A hub whose exported module source the test sets. */
class IndentingHub : public TestDesignerHub
{
public:
    // Empty by default, which the import check takes as having no outside source. A test sets the
    // path at the point where the check should begin to see the file.
    juce::String GetModuleExternalSourceFileName() const override { return externalSource; }

    juce::String externalSource;
};

// The module pointer does not own anything: it has to be set again whenever the hub makes a new
// module, because Add and Generate work through it.
class ModuleSourceTest : public KorvaleTest
{
protected:
    ModuleSourceTest()
    {
        module = &hub.MakeModule();
        hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    }

    // Destroys the module while the hub and its editor are still complete, rather than leaving it
    // to the order in which the hub's own members go.
    ~ModuleSourceTest() override { hub.module.reset(); }

    // Looks the editor up at each call, so it follows a replaced editor; a reference kept by a
    // test does not.
    CKorvaleCodeDocument& Document() { return hub.codeEditor->document; }

    juce::String Text() { return Document().getAllContent(); }

    // With markers set, the user sections are enclosed in tags such as //[user-imports], which the
    // import looks for.
    void Generate (bool markers = false)
    {
        module->AddInitialModuleSourceToEditor (hub.codeEditor.get(), nullptr, markers);
    }

    // Gives a negative number when no line carries the key, and the tests use that to prove a line
    // absent.
    int Line (const juce::String& key) { return Document().GetLineNumberContainingValue ("ID", key); }

    // The document returns a line together with its line break, which is cut off here so that
    // texts can be compared plainly.
    juce::String LineText (int index) { return Document().getLine (index).trimCharactersAtEnd ("\r\n"); }

    CEditableControl* Add (TControlTypes type, int x = 10, int y = 10)
    {
        return module->AddControl (type, { x, y }, false, nullptr, false, false, false);
    }

    static juce::File Golden (const juce::String& name)
    {
        // The compiler cache may hand the compiler a relative source path: the folder comes from the build.
        return juce::File (KORVALE_TEST_SOURCE_DIR).getChildFile ("document/data").getChildFile (name);
    }

    /** Expects the text of the golden file; a mismatch leaves the text beside the test data for comparison. */
    static void ExpectGolden (const juce::String& text, const juce::String& name)
    {
        auto golden = Golden (name);
        auto matches = text == golden.loadFileAsString();
        // An EXPECT rather than an ASSERT, so the function goes on and writes the differing text.
        EXPECT_TRUE (matches) << golden.getFullPathName();

        // The null line-ending argument makes JUCE write the text's own line breaks unchanged; a
        // conversion would show up as a false difference beside the golden file.
        if (! matches)
            juce::File (KORVALE_TEST_DATA_DIR)
                .getChildFile (golden.getFileName() + ".actual")
                .replaceWithText (text, false, false, nullptr);
    }

    IndentingHub hub;
    CEditableModule* module = nullptr;
};
} // namespace

TEST_F (ModuleSourceTest, NewModuleSourceMatchesTheGoldenFiles)
{
    for (auto markers : { false, true })
    {
        // Each variant needs an empty editor, since the initial source is meant to be written into
        // one just once.
        hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);

        // The template alone: the background skin's statement carries an id that is new each time.
        module->moduleTree.setProperty (CEditableModule::skinUUID, "", nullptr);
        Generate (markers);
        ExpectGolden (Text(), markers ? "NewModuleMarkers.java" : "NewModule.java");
    }
}

TEST_F (ModuleSourceTest, TemplateLinesCarryTheirKeysAndFlags)
{
    Generate();
    auto& document = Document();

    // Pairs a line's key with the exact text expected on it, leading spaces included.
    struct Row
    {
        const char* key;
        const char* text;
    };

    const Row rows[] = {
        { "package", "package com.mycompany.newmodule;" },
        { "imports start", "" },
        { "user imports", "// Add your own imports here" },
        { "class declaration", "public class MyModule extends KorvaleModule" },
        { "class open bracket", "{" },
        { "ctor", "public MyModule( long moduleID, KorvaleObjects korvaleObjects )" },
        { "bypass.statement", "   canBeBypassed = false;" },
        { "Notify.pre-user", "   // add your own code here" },
        { "GetStateInformationorVariations.signature", "public byte[] GetStateInformationForVariations()" },
        { "auto-generated variables", "// Auto-generated variables" },
        { "class closing bracket", "}" },
    };

    for (auto& row : rows)
    {
        auto index = Line (row.key);
        // Stops the test at a missing key, because the checks below use the index to fetch the
        // line object.
        ASSERT_GE (index, 0) << row.key;
        EXPECT_EQ (LineText (index), row.text) << row.key;
        EXPECT_TRUE (document.getLineObject (index)->readOnly) << row.key;
        // On these template lines the type of the property tree repeats the key. That does not
        // hold for every generated line: the closing bracket of the control methods has a method
        // name as its type.
        EXPECT_EQ (document.getLineObject (index)->properties->getType().toString(), row.key);
    }

    // The first "imports start" is the line before the fixed imports.
    EXPECT_EQ (LineText (Line ("imports start") + 1), "import korvale.controllers.*;");

    // Three editable empty lines after the imports opener, one after the class declaration.
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE (document.getLineObject (Line ("user imports") + i)->readOnly);

    // The fourth line after the opener is generated again, so the editable gap is exactly three
    // lines long.
    EXPECT_TRUE (document.getLineObject (Line ("user imports") + 4)->readOnly);
    EXPECT_FALSE (document.getLineObject (Line ("class declaration") + 1)->readOnly);

    // No ProcessBypassedSample for a module that cannot be bypassed.
    EXPECT_LT (Line ("ProcessBypassedSample.pre-user"), 0);

    // The last line holds one space, read-only, without a break.
    auto* last = document.getLineObject (document.getNumLines() - 1);
    EXPECT_EQ (last->text, " ");
    EXPECT_TRUE (last->readOnly);
    EXPECT_FALSE (last->EndsWithLineBreak());
}

TEST_F (ModuleSourceTest, ClassIndentingIndentsMembersAndDescriptionsTwice)
{
    // Has to be set before the source is generated, since the indentation is written into the
    // lines.
    hub.SetCodeEditorIndentingClass (true, false);
    Generate();

    // One level is three spaces: the constructor moves from column 0 to 3 and its body from 3 to
    // 6.
    EXPECT_EQ (LineText (Line ("ctor")), "   public MyModule( long moduleID, KorvaleObjects korvaleObjects )");
    EXPECT_EQ (LineText (Line ("super")), "      super( moduleID, korvaleObjects, \"defaultModuleName\", "
                                          "ModuleType.ModuleType_Utility, 2.0 );");
    // Lines above the override are reached by counting back from it. The ruler just above is
    // indented one level, the description above that two.
    auto override = Line ("Initialize.override");
    EXPECT_EQ (LineText (override - 1),
               "   //-------------------------------------------------------------------------------");
    EXPECT_EQ (LineText (override - 2), "      //  do any initialization that the auto-generated code doesn't handle.");
    EXPECT_EQ (LineText (Line ("Initialize.pre-user")), "      // add your own code here");
}

TEST_F (ModuleSourceTest, ControlsSplitIntoInitializeMethodsOfSeventyFive)
{
    // The expected number of methods is the number of foreground controls divided by 75 and
    // rounded up: 75 gives 1, 76 gives 2 and 151 gives 3. No controls means no method at all.
    struct Case
    {
        int foreground;
        int methods;
    };

    for (auto c : { Case{ 0, 0 }, Case{ 75, 1 }, Case{ 76, 2 }, Case{ 151, 3 } })
    {
        SCOPED_TRACE (c.foreground);
        // Module and editor are both replaced, so neither controls nor lines of the previous case
        // are counted.
        module = &hub.MakeModule();
        hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);

        for (int i = 0; i < c.foreground; ++i)
        {
            Add (kControlTypeKnob);

            // Puts one background control among the first 75 knobs. If it were counted, the case
            // of 75 would spill over into a second method.
            if (i == 10)
                Add (kControlTypeRectangle)
                    ->controlTree.setProperty (CEditableControl::idIsBackgroundObject, true, nullptr);
        }

        Generate();
        auto text = Text();

        // The brackets and semicolon belong to the search text, so the unnumbered call is not
        // found inside a numbered one such as InitializeControls2();.
        EXPECT_EQ (text.contains ("   InitializeControls();"), c.methods >= 1);
        EXPECT_EQ (text.contains ("   InitializeControls2();"), c.methods >= 2);
        EXPECT_EQ (text.contains ("   InitializeControls3();"), c.methods >= 3);
        EXPECT_FALSE (text.contains ("InitializeControls4"));
        EXPECT_EQ (Line ("control:init:start") >= 0, c.methods > 0);
        EXPECT_EQ (Line ("control:init:end") >= 0, c.methods > 0);

        if (c.methods > 0)
        {
            // The bracket found under this key is labelled with the last method's name. The first
            // method has no number, so one method gives InitializeControls and three give
            // InitializeControls3.
            auto bracket = Line ("control.init.bracket");
            auto lastName = "InitializeControls" + (c.methods > 1 ? juce::String (c.methods) : juce::String());
            EXPECT_EQ (Document().getLineObject (bracket)->properties->getType().toString(), lastName);

            // 75 counted controls per method; the background rectangle is passed over uncounted.
            auto firstMethod = text.fromFirstOccurrenceOf ("void InitializeControls()", false, false)
                                   .upToFirstOccurrenceOf ("void InitializeControls2()", false, false);
            // With a single method there is no second header to stop at, and the cut then keeps
            // the rest of the source. The count still holds because the AddComponent statements
            // counted there belong to that one method.
            juce::StringArray statements;
            statements.addTokens (firstMethod, "\n", {});
            int added = 0;

            for (auto& statement : statements)
                added += statement.contains ("AddComponent(") ? 1 : 0;

            // For 76 controls the first method holds 75 and the remaining one goes to the second.
            EXPECT_EQ (added, juce::jmin (75, c.foreground));
            EXPECT_FALSE (firstMethod.contains ("rectangle"));
        }

        // Rebuilding twice yields the same text.
        module->RegenerateModuleConstructorCode (false);
        auto once = Text();
        // The flag may change how the code is rebuilt but not the text that results.
        module->RegenerateModuleConstructorCode (true);
        EXPECT_EQ (Text(), once);
        EXPECT_EQ (once, text);
    }
}

TEST_F (ModuleSourceTest, ModuleSkinAddsItsStatementAboveTheClosingBrace)
{
    module->moduleTree.setProperty (CEditableModule::skinUUID, "0123456789abcdef0123456789abcdef", nullptr);
    Add (kControlTypeKnob);
    Generate();

    // Positions are counted back from the closing brace, as the lines further up depend on the
    // controls. From the brace upwards come the skin, the bypass statement, the end of the
    // variable section, an empty line and the call.
    auto end = Line ("ctor.end");
    EXPECT_EQ (LineText (end - 1), "   SetSkin( \"0123456789abcdef0123456789abcdef\" );");
    EXPECT_EQ (Line ("module.SetSkin"), end - 1);
    EXPECT_EQ (Line ("bypass.statement"), end - 2);
    EXPECT_EQ (Line ("ctor variable init end"), end - 3);
    EXPECT_EQ (LineText (end - 4), "");
    EXPECT_EQ (LineText (end - 5), "   InitializeControls();");

    // Without a skin the statement goes and the bypass statement sits above the brace.
    module->moduleTree.setProperty (CEditableModule::skinUUID, "", nullptr);
    // The property alone is not relied on to change the text; this call takes the statement out.
    // The bypass line then moves from two lines above the brace to one.
    module->UpdateSetSkinStatement (hub.codeEditor.get(), true);
    EXPECT_LT (Line ("module.SetSkin"), 0);
    EXPECT_EQ (Line ("bypass.statement"), Line ("ctor.end") - 1);
}

TEST_F (ModuleSourceTest, ControlLinesAndDeclarationsCarryTheControlID)
{
    auto* first = Add (kControlTypeKnob, 5, 7);
    auto* second = Add (kControlTypeSlider);
    // Set on the first control alone, so the second can show that the statement is left out when
    // the flag is off.
    first->controlTree.setProperty (CEditableControl::idIsHighResolution, true, nullptr);
    Generate();

    auto id = first->controlTree[CEditableControl::UUID].toString();
    auto name = first->controlTree["variable name"].toString();
    // The same keys occur once for every control, so a lookup needs the control as well as the
    // key.
    auto lineFor = [&] (const char* key) { return hub.GetSourceCodeLineNumberForControl (first, key); };

    EXPECT_EQ (LineText (lineFor ("AddComponent")), "   AddComponent( " + name + " );");
    EXPECT_EQ (LineText (lineFor ("control.high resolution")), "   " + name + ".SetHighDensity( true );");
    EXPECT_EQ (LineText (lineFor ("control.SetPosition")), "   " + name + ".SetPosition( 5, 7 );");
    // The skin statement has to follow the size statement in the generated code.
    EXPECT_GT (lineFor ("control.SetSkin"), lineFor ("control.SetSize"));
    EXPECT_LT (hub.GetSourceCodeLineNumberForControl (second, "control.high resolution"), 0);

    // Declarations list the controls in reverse order below the comment.
    auto comment = Line ("auto-generated variables");
    // The slider was added last and is therefore declared first. Two controls fill two lines,
    // which puts the end key on the third line after the comment.
    EXPECT_EQ (LineText (comment + 1),
               "private KorvaleSlider " + second->controlTree["variable name"].toString() + ";");
    EXPECT_EQ (LineText (comment + 2), "private KorvaleKnob " + name + ";");
    EXPECT_EQ (Document().getLineObject (comment + 2)->properties->getProperty ("Control ID").toString(), id);
    EXPECT_EQ (Line ("auto-generated variables end"), comment + 3);

    // Nothing is written at a negative index.
    EXPECT_EQ (module->AddControlInitializationSourceToEditor (first, hub.codeEditor.get(), -3), -3);
}

TEST_F (ModuleSourceTest, OnlyTheOutermostReleaseOfTheLockRebuilds)
{
    auto* knob = Add (kControlTypeKnob);
    Add (kControlTypeKnob);
    Generate();
    auto before = Text();

    // Two holds are nested here, so two releases are needed before the code may be written.
    hub.EnableCodeUpdates (false, "outer");
    hub.EnableCodeUpdates (false, "inner");
    knob->controlTree.setProperty (CEditableControl::idLeft, 99, nullptr);
    // Marks the controls as changed while updates are held; the mark is what the last release has
    // to act on and then clear.
    module->SetAllControlsNeedCodeUpdated (true);

    // Lowers the count from 2 to 1 and must leave the text alone, although the knob's position has
    // already changed.
    module->EnableCodeUpdatesAndUpdateCode ("inner");
    EXPECT_EQ (Text(), before);
    EXPECT_EQ (hub.GetCodeUpdateReferenceCount(), 1);

    module->EnableCodeUpdatesAndUpdateCode ("outer");
    EXPECT_EQ (hub.GetCodeUpdateReferenceCount(), 0);
    // The new left value of 99 appears together with the unchanged top value of 10 that Add gives
    // by default.
    EXPECT_TRUE (Text().contains (".SetPosition( 99, 10 );"));
    EXPECT_FALSE (module->GetAllControlsNeedCodeUpdated());
}

TEST_F (ModuleSourceTest, RegenerationKeepsUserSectionsAndTheirBreakpoints)
{
    Generate();
    auto& document = Document();

    // Writes into a user section at a distance from its opener. The line object is fetched again
    // after the replacement instead of being held across it, so the flag lands on the line now in
    // the document.
    auto writeUser = [&] (const juce::String& key, int offset, const juce::String& text, bool breakpoint)
    {
        auto index = Line (key) + offset;
        document.ReplaceLine (index, text, false);
        document.getLineObject (index)->hasBreakpoint = breakpoint;
    };

    writeUser ("user imports", 1, "import java.util.*;", false);
    // The third line is used on purpose: text and breakpoint have to come back at the same
    // distance from the opener, not merely somewhere in the section.
    writeUser ("Initialize.pre-user", 3, "      int third = 3;", true);
    writeUser ("user code and variables", 2, "   int field;", false);
    // A breakpoint on a generated line, which is written anew and loses it, in contrast to the one
    // in user code.
    document.getLineObject (Line ("ctor"))->hasBreakpoint = true;

    // Bypassable: the function appears between ProcessSample and GetTooltipText.
    module->moduleTree.setProperty (CEditableModule::idCanBeBypassed, true, nullptr);
    module->UpdateAutoGeneratedSource (nullptr, nullptr, false);

    auto bypassed = Line ("ProcessBypassedSample.pre-user");
    // Stops here if the function is missing, since the later lines write at a distance from its
    // key.
    ASSERT_GT (bypassed, Line ("ProcessSample.post-user"));
    EXPECT_LT (bypassed, Line ("GetTooltipText.override"));
    EXPECT_EQ (LineText (Line ("user imports") + 1), "import java.util.*;");
    // The empty line after the typed import stays too, so a section is not squeezed together when
    // it is written back.
    EXPECT_EQ (LineText (Line ("user imports") + 2), "");

    auto third = Line ("Initialize.pre-user") + 3;
    EXPECT_EQ (LineText (third), "      int third = 3;");
    EXPECT_TRUE (document.getLineObject (third)->hasBreakpoint);
    EXPECT_FALSE (document.getLineObject (third)->readOnly);
    EXPECT_FALSE (document.getLineObject (Line ("ctor"))->hasBreakpoint);
    EXPECT_TRUE (Text().contains ("   int field;\n"));

    // Code typed into ProcessBypassedSample survives switching bypassing off and on.
    document.ReplaceLine (Line ("ProcessBypassedSample.pre-user") + 1, "      bypassed();", false);
    // Switching bypassing off takes the section out of the document, so what was typed there has
    // to be remembered elsewhere until the section returns.
    module->moduleTree.setProperty (CEditableModule::idCanBeBypassed, false, nullptr);
    module->UpdateAutoGeneratedSource (nullptr, nullptr, false);
    EXPECT_LT (Line ("ProcessBypassedSample.pre-user"), 0);

    module->moduleTree.setProperty (CEditableModule::idCanBeBypassed, true, nullptr);
    module->UpdateAutoGeneratedSource (nullptr, nullptr, false);
    EXPECT_EQ (LineText (Line ("ProcessBypassedSample.pre-user") + 1), "      bypassed();");

    // A section left blank gets its defaults back: three editable empty lines and the trailing default.
    auto tooltip = Line ("GetTooltipText.pre-user");
    // The opener is followed by three empty lines, which puts the default statement at distance 4.
    EXPECT_EQ (LineText (tooltip + 4), "   return super.GetTooltipText( component );");
}

namespace
{
/** Every line of the module's source with its flags and line key, control ids as control numbers,
    and the caret: what a regeneration must leave, line for line. */
juce::String DescribeLines (const CCodeEditor& editor, const CEditableModule& module)
{
    juce::StringArray rows;
    auto& document = editor.document;

    for (int i = 0; i < document.getNumLines(); ++i)
    {
        auto* line = document.getLineObject (i);
        juce::String row;
        // A row starts with the line index and three flag columns, for example "12 ro bp --" for a
        // read-only line with a breakpoint that is not the execution line.
        row << i << (line->readOnly ? " ro" : " rw") << (line->hasBreakpoint ? " bp" : " --")
            << (line->isExecutionLine ? " ex" : " --");

        // Lines without a property tree get no bracketed part, so the golden file also shows which
        // lines carry keys.
        if (auto* tree = line->properties.get())
        {
            row << " [" << tree->getType().toString() << "|" << tree->getProperty ("ID").toString();

            if (tree->hasProperty ("Control ID"))
            {
                auto id = tree->getProperty ("Control ID").toString();
                // Control ids differ from run to run, so the control's index stands in for the id.
                // The value -1 remains when the id belongs to no control of the module.
                auto number = -1;

                for (int c = 0; c < module.controls.size(); ++c)
                    if (module.controls[c]->controlTree[CEditableControl::UUID].toString() == id)
                        number = c;

                row << "|control " << number;
            }

            row << "]";
        }

        rows.add (row + " " + line->text.trimCharactersAtEnd ("\r\n"));
    }

    // The caret is part of the description because regeneration replaces lines above it and must
    // leave it on the same user line.
    auto& caret = editor.component->getCaretPos();
    rows.add ("caret " + juce::String (caret.getLineNumber()) + ":" + juce::String (caret.getIndexInLine()));
    return rows.joinIntoString ("\n") + "\n";
}
} // namespace

// Each way of writing the generated sections again leaves the same lines, flags, keys and caret
// as the line-by-line writing that the golden file was taken from.
TEST_F (ModuleSourceTest, RegeneratedLinesMatchTheGoldenFile)
{
    module->moduleTree.setProperty (CEditableModule::skinUUID, "0123456789abcdef0123456789abcdef", nullptr);
    module->moduleTree.setProperty (CEditableModule::idCanBeBypassed, true, nullptr);

    for (auto type : { kControlTypeKnob, kControlTypeSlider, kControlTypeRectangle, kControlTypeButton, kControlTypeLED,
                       kControlTypeToggleButton })
        Add (type, 20, 30);

    module->controls[2]->controlTree.setProperty (CEditableControl::idIsBackgroundObject, true, nullptr);
    // The editor is replaced before the document reference below is taken; the other way round,
    // the reference would point into a destroyed editor.
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    Generate();

    juce::StringArray steps;
    auto& document = Document();
    auto mark = [&] (int line, bool breakpoint, bool execution)
    {
        // In a lambda an ASSERT leaves just the lambda, so the test carries on after a failure
        // here.
        ASSERT_NE (document.getLineObject (line), nullptr);
        document.getLineObject (line)->hasBreakpoint = breakpoint;
        document.getLineObject (line)->isExecutionLine = execution;
    };

    steps.add (DescribeLines (*hub.codeEditor, *module));

    // Breakpoints and the execution mark on generated lines, on the lines right after each
    // regenerated range and in user code; the caret in user code below the constructor.
    mark (Line ("ctor"), true, false);
    // The two lines after the regenerated range are marked to show that replacing the range does
    // not take flags from its neighbours or shift them.
    mark (Line ("control:init:end") + 1, true, true);
    mark (Line ("control:init:end") + 2, true, true);
    mark (hub.GetSourceCodeLineNumberForControl (module->controls[1], "AddComponent"), true, false);
    mark (Line ("auto-generated variables") + 2, true, false);
    mark (Line ("auto-generated variables end"), true, true);
    mark (Line ("Initialize.pre-user") + 2, true, false);
    hub.codeEditor->component->moveCaretTo ({ document, Line ("Notify.pre-user") + 1, 0 }, false);

    // The steps build on one another: a mark lost here is also missing from the later
    // descriptions, so changing their order would change the golden text.
    module->RegenerateModuleConstructorCode (true);
    steps.add (DescribeLines (*hub.codeEditor, *module));

    module->RegenerateModuleConstructorCode (false);
    steps.add (DescribeLines (*hub.codeEditor, *module));

    // Holds updates so that the moved control is written at the matching release, which exercises
    // the path of changed controls instead of a direct call.
    hub.EnableCodeUpdates (false, "test");
    module->controls[0]->controlTree.setProperty (CEditableControl::idLeft, 99, nullptr);
    module->SetAllControlsNeedCodeUpdated (true);
    module->EnableCodeUpdatesAndUpdateCode ("test");
    steps.add (DescribeLines (*hub.codeEditor, *module));

    module->UpdateAutoGeneratedSource (nullptr, nullptr, false);
    steps.add (DescribeLines (*hub.codeEditor, *module));

    // The descriptions are joined with a separator line into one text, so a difference can be
    // traced to the step that caused it.
    ExpectGolden (steps.joinIntoString ("====\n"), "RegeneratedLines.txt");
}

// Every kind's statements, written once with its own names and once with names, units and text
// that hold placeholder texts of the statement templates and percent signs.
TEST_F (ModuleSourceTest, EveryControlKindWritesItsGoldenLines)
{
    module->moduleTree.setProperty (CEditableModule::skinUUID, "", nullptr);

    // Walks the type numbers directly, both ends included. Positions depend on the number, so type
    // 5 is placed at 15, 20 and again at 35, 40, and the two copies can be told apart in the
    // golden file.
    for (int type = 0; type <= 36; ++type)
    {
        Add ((TControlTypes) type, 10 + type, 20);

        // The result is tested because a number in this range is not taken for granted to give a
        // control.
        if (auto* control = Add ((TControlTypes) type, 30 + type, 40))
        {
            auto& tree = control->controlTree;
            // For type 7 the name is a%MIN%b7. If placeholders were replaced one after another in
            // the finished text, the %MIN% inside the name would be filled in as well; it has to
            // come through as part of the name.
            tree.setProperty (CEditableControl::idControlName, "a%MIN%b" + juce::String (type), nullptr);
            tree.setProperty (CEditableControl::idDisplayName, "Say \"%NAME%\" at 50%", nullptr);
            tree.setProperty (CEditableControl::units, "%", nullptr);
            // Set on every kind, also on those that do not use the property, which keeps the loop
            // free of special cases.
            tree.setProperty (CEditableTextLabel::idText, "100% %VARIABLE_NAME% %DISPLAY_NAME%", nullptr);
        }
    }

    // A fresh editor after the last change, so the source is written once with the final names.
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    Generate();

    ExpectGolden (DescribeLines (*hub.codeEditor, *module), "EveryControlKind.txt");
}

namespace
{
// Keeps the logged messages so that a test can read the last one. JUCE holds the current logger as
// a plain global pointer, so it has to be reset before an instance goes.
struct CapturingLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};
} // namespace

TEST_F (ModuleSourceTest, ImportTakesTheSectionsBetweenTheMarkers)
{
    Generate();
    auto initialize = Line ("Initialize.pre-user");
    // Set before the text is replaced, so the flag has to survive that replacement as well as the
    // import.
    Document().getLineObject (initialize + 3)->hasBreakpoint = true;
    Document().ReplaceLine (initialize + 3, "      int kept = 1;", false);

    CCodeEditor exported (nullptr);
    module->AddInitialModuleSourceToEditor (&exported, nullptr, true);
    // The opener is given a tab, spaces and other words after the tag, so the import must go by
    // the tag alone. The line breaks are converted last, which turns the inserted lines into CRLF
    // too.
    auto text = exported.document.getAllContent()
                    .replace ("//[user-imports]   Add your own imports here",
                              "\t  //[user-imports] edited outside\nimport java.util.List;")
                    .replace ("   //[/user-Initialize]", "      int a = 1;\n      int b = 2;\n      int c = 3;\n"
                                                         "   //[/user-Initialize]")
                    .replace ("\n", "\r\n");

    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Imported.java");
    file.replaceWithText (text);
    module->ImportModuleSourceFromExternalFile (file, false);

    auto imports = Line ("user imports");
    // The comment comes back in its own wording: what was changed on the marker line outside is
    // not taken over.
    EXPECT_EQ (LineText (imports), "// Add your own imports here");
    EXPECT_EQ (LineText (imports + 1), "import java.util.List;");
    // The imported section holds just its one line here and is not filled up to the three empty
    // lines of a new module.
    EXPECT_TRUE (Document().getLineObject (Line ("user imports") + 2)->readOnly);

    // The breakpoint stays on the third line of the section.
    initialize = Line ("Initialize.pre-user");
    // The exported section begins with its three empty lines, so the first inserted statement is
    // the fourth. The line typed before the import is replaced.
    EXPECT_EQ (LineText (initialize + 1), "   ");
    EXPECT_EQ (LineText (initialize + 4), "      int a = 1;");
    EXPECT_TRUE (Document().getLineObject (initialize + 3)->hasBreakpoint);
    // Markers exist in the outside file alone and must not reach the editor.
    EXPECT_FALSE (Text().contains ("//[user-"));
    file.deleteFile();
}

TEST_F (ModuleSourceTest, ImportFailuresNameTheMarkerAndLeaveTheSourceAlone)
{
    Generate();
    auto before = Text();
    CapturingLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Broken.java");

    struct Case
    {
        juce::String text;
        juce::String message;
    };

    // The first file has no tags at all. The other two begin with a correct imports pair, so the
    // check has to go on to the next section, where the closing tag stands before the opening one
    // or is absent.
    const Case cases[] = {
        { "public class Plain {}\n", ", missing marker tag \"//[user-imports]\"" },
        { "//[user-imports]\n//[/user-imports]\n//[/user-inheritance]\n//[user-inheritance]\n",
          ", invalid marker tag set \"//[user-inheritance]\"" },
        { "//[user-imports]\n//[/user-imports]\n//[user-inheritance]\n",
          ", missing marker tag \"//[/user-inheritance]\"" },
    };

    for (auto& c : cases)
    {
        file.replaceWithText (c.text);
        module->ImportModuleSourceFromExternalFile (file, false);
        // Guards the read of the last message below.
        ASSERT_FALSE (logger.messages.isEmpty());
        EXPECT_EQ (logger.messages.strings.getLast(),
                   "Can't import source from file \"" + file.getFullPathName() + "\"" + c.message);
        // Even the sections that were in order are not taken over, so a file with one broken pair
        // changes nothing.
        EXPECT_EQ (Text(), before);
    }

    // The logger is a local of this test, so the global pointer to it is cleared before it goes.
    juce::Logger::setCurrentLogger (nullptr);
    file.deleteFile();
}

TEST_F (ModuleSourceTest, ExternalSourceIsImportedOnceWhenItIsNewerToTheMillisecond)
{
    Generate();
    CCodeEditor exported (nullptr);
    module->AddInitialModuleSourceToEditor (&exported, nullptr, true);
    auto file = home.GetFolder().getChildFile ("Module.java");
    // The extra field is placed just before the closing tag of its user section, so its presence
    // in the editor shows that the import ran.
    ASSERT_TRUE (file.replaceWithText (exported.document.getAllContent().replace (
        "//[/user-code-and-variables]", "   int outside;\n//[/user-code-and-variables]")));

    auto setFileTime = [&file] (juce::int64 ms)
    {
        // Splits milliseconds into seconds and nanoseconds: 40123 becomes 40 s and 123000000 ns.
        // The access time is left as it is.
        const timespec times[2] = { { 0, UTIME_OMIT }, { (time_t) (ms / 1000), (long) (ms % 1000) * 1000000 } };
        ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
    };
    // The leading line break ties the search to the start of a line.
    auto imported = [this] { return Text().contains ("\n   int outside;"); };

    // A stored time with a millisecond part, as a save stores it.
    const juce::int64 saved = (juce::Time::getCurrentTime().toMilliseconds() / 1000 - 60) * 1000 + 123;
    // The stored time lies about a minute back and ends in 123 ms: a clock at 100456 ms gives (100
    // - 60) * 1000 + 123 = 40123. One millisecond more, 40124, is still in the same second, so a
    // comparison in whole seconds would miss the difference.
    module->SetModuleExternalSourceFileLastModTime (juce::Time (saved), false);
    hub.externalSource = file.getFullPathName();
    hub.SetShouldAutoImportModuleSource (true);

    // Not newer: the same millisecond.
    setFileTime (saved);
    // Equal times do not count as newer, otherwise a module's own save would be read back in.
    module->CheckAndUpdateModuleSourceFromExternalFile();
    EXPECT_FALSE (imported());

    // Newer, but the preference is off, the module was never saved, or there is no project file.
    setFileTime (saved + 1);
    // From here one condition at a time is taken away and put back before the next, so each call
    // is stopped by a single cause while the file is newer throughout.
    hub.SetShouldAutoImportModuleSource (false);
    module->CheckAndUpdateModuleSourceFromExternalFile();
    hub.SetShouldAutoImportModuleSource (true);
    // An empty write date is how a module that was never saved looks.
    module->moduleTree.setProperty (CEditableModule::idModuleSourceFileWriteDate, "", nullptr);
    module->CheckAndUpdateModuleSourceFromExternalFile();
    module->SetModuleExternalSourceFileLastModTime (juce::Time (saved), false);
    hub.externalSource = {};
    module->CheckAndUpdateModuleSourceFromExternalFile();
    EXPECT_FALSE (imported());

    // One millisecond later than the save, in the same second: imported, and the file's time stored.
    hub.externalSource = file.getFullPathName();
    module->CheckAndUpdateModuleSourceFromExternalFile();
    EXPECT_TRUE (imported());
    // The file's own time is stored, not the time of the import, and with its milliseconds, so
    // that the next comparison finds the two equal.
    EXPECT_EQ (module->moduleTree[CEditableModule::idModuleSourceFileWriteDate].toString(),
               juce::Time (saved + 1).toISO8601 (true));

    // The same file is not taken again.
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    // The new editor starts without the outside line, so the line could come back only through a
    // second import.
    Generate();
    module->CheckAndUpdateModuleSourceFromExternalFile();
    EXPECT_FALSE (imported());
}
