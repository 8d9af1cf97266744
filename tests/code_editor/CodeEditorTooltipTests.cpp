/*
 * Checks the tooltips shown for code under the mouse and the text inserted when library items are
 * dropped on the editor. The fixture loads and parses two small classes; a helper then moves the
 * pointer over a character and reads the tooltip. Flags and values in the shared globals decide
 * whether a tooltip appears and whether it shows a declaration or a debugger value. The drop test
 * selects an item in a real tree view and passes that view to the editor as the drag source.
 */
#include "EditorTestRig.h"
#include "code_editor/LibraryDropItem.h"

namespace
{
/** A library tree item to drag from. */
class DropItem : public juce::TreeViewItem, public CLibraryDropItem
{
public:
    // A ValueTree refers to shared data, so the item sees the same node as the test that made it.
    explicit DropItem (juce::ValueTree t) : tree (t) {}
    bool mightContainSubItems() override { return false; }
    juce::ValueTree GetDropItemTree() const override { return tree; }
    juce::ValueTree tree;
};

class Root : public juce::TreeViewItem
{
public:
    bool mightContainSubItems() override { return true; }
};
} // namespace

class TooltipTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the lines after it use the editor and globals.
        EditorTest::SetUp();
        globals.typeTooltips = true;
        // Class B declares Get(int index) twice, so the signature tooltip has a duplicate to
        // remove. Field obj is declared below its use in f().
        Load ("class B { int Get(int index) { return 0; } int Get(int index) { return 1; } int Get(int a, int b) {} }\n"
              "class A {\n"
              "  int count;\n"
              "  void f() { count = obj.Get(1);\n"
              "    int later = 0; }\n"
              "  B obj;\n"
              "}\n");
        // Parsed directly, so the class outline is ready before a test asks for a tooltip.
        Comp().ParseClassesAndFunctions (nullptr, nullptr);
    }

    juce::String TooltipAt (int line, int index)
    {
        juce::Desktop::setMousePosition (Comp().localPointToGlobal (PointAt (line, index)));
        // The pointer move may reach the component late, so this waits up to a second for it. The
        // result is not checked: on a timeout the tooltip is read anyway and the caller's
        // comparison decides.
        PumpUntil ([&] { return Comp().getMouseXYRelative() == PointAt (line, index); }, 1000);
        return Comp().getTooltip();
    }
};

TEST_F (TooltipTest, TypesAndMethodSignatures)
{
    auto outline = Comp().GetParseResults();
    ASSERT_EQ (outline.classes.size(), 2u);
    EXPECT_EQ (outline.classes[0].name, "B");
    EXPECT_EQ (outline.classes[1].name, "A");

    EXPECT_EQ (TooltipAt (2, 7), "int count");
    // Index 27 is the "t" of Get. The call is resolved through obj to class B, whose three
    // declarations leave two distinct signatures.
    EXPECT_EQ (TooltipAt (3, 27), "int Get(int index)\nint Get(int a, int b)") << "duplicates removed";
    EXPECT_EQ (TooltipAt (3, 70), "") << "right of the text";

    // Either condition alone must hide the tooltip: tooltips not armed, or the completion list
    // showing. Each is restored before the next check.
    globals.tooltipsArmed = false;
    EXPECT_EQ (TooltipAt (2, 7), "");
    globals.tooltipsArmed = true;
    globals.autoCompleteVisible = true;
    EXPECT_EQ (TooltipAt (2, 7), "");
    globals.autoCompleteVisible = false;

    // Typing hides tooltips until the mouse moves again.
    CaretTo (5, 1);
    Type (" ");
    EXPECT_FALSE (globals.tooltipsArmed);
    // The event is built by hand and passed straight to the component, so arming does not depend
    // on the real pointer moving.
    Comp().mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 3.0f, 3.0f }, {}, 0.0f,
                                        0.0f, 0.0f, 0.0f, 0.0f, &Comp(), &Comp(), juce::Time::getCurrentTime(),
                                        { 3.0f, 3.0f }, juce::Time::getCurrentTime(), 1, false));
    EXPECT_TRUE (globals.tooltipsArmed);
}

TEST_F (TooltipTest, DebuggerValues)
{
    globals.debuggerTooltips = true;
    globals.debugging = true;
    globals.fieldValues.set ("count", "5");

    TLocation location;
    location.codeIndex = 10;
    Comp().UpdateDebugInfo (location, "A.f", 3);

    struct FakeLink : public CCodeEditorDebugLink
    {
        bool GetMethodSignatures (const juce::String&, const juce::String&, juce::StringArray&) override
        {
            return false;
        }
        bool GetValueOfLocalVariable (const TLocation&, juce::int64, CJavaVariable* v) override
        {
            v->objectID = 42;
            return true;
        }
        bool GetVariablesForClass (juce::int64, juce::OwnedArray<CJavaVariable>&, bool) override { return true; }
    } link;

    globals.debugLink = &link;
    EXPECT_EQ (TooltipAt (2, 7), "count: 5") << "a field of this";
    EXPECT_EQ (TooltipAt (4, 9), "later: out of scope") << "a local declared below the paused line";

    globals.localValues.set ("count", "7");
    // Called again after the local value is set, so the tooltip is read against refreshed debug
    // state.
    Comp().UpdateDebugInfo (location, "A.f", 3);
    EXPECT_EQ (TooltipAt (2, 7), "count: 7") << "a local in scope wins";
}

TEST_F (TooltipTest, DropsOfLibraryItems)
{
    juce::TreeView tree;
    auto* root = new Root();
    tree.setRootItem (root);

    auto drop = [&] (juce::ValueTree item, int line, int index)
    {
        // Deletes the item of the previous drop, so the newly selected one is the only candidate
        // in the tree.
        root->clearSubItems();
        auto* dropItem = new DropItem (item);
        root->addSubItem (dropItem);
        dropItem->setSelected (true, true);
        EXPECT_TRUE (Comp().isInterestedInDragSource (
            { item.hasProperty ("code") ? "enum" : "library function", &tree, PointAt (line, index) }));
        // The description is "library function" even for an enum item, so the inserted text has to
        // come from the item's own tree.
        Comp().itemDropped ({ "library function", &tree, PointAt (line, index) });
    };

    juce::ValueTree function ("item");
    function.setProperty ("signature", "Play()", nullptr);
    function.setProperty ("prefix", "sound", nullptr);

    Load ("    {\n\n    if (a) {\nx\nGEN\n");
    SetReadOnly ({ 4 });
    drop (function, 1, 0);
    EXPECT_EQ (Doc().getLine (1), "        sound.Play()\n") << "one unit more under an opening brace";
    drop (function, 3, 0);
    EXPECT_EQ (Doc().getLine (3), "    sound.Play()x\n");
    // Index 1 is inside the leading spaces: one stays before the inserted call and the other three
    // follow it.
    drop (function, 3, 1);
    EXPECT_EQ (Doc().getLine (3), " sound.Play()   sound.Play()x\n") << "mid-line drops are not indented";

    juce::ValueTree value ("item");
    value.setProperty ("itemType", "ENUM", nullptr);
    value.setProperty ("code", "Shape.Sine", nullptr);
    drop (value, 0, 4);
    EXPECT_EQ (Doc().getLine (0), "    Shape.Sine{\n");

    // The helper still expects the editor to show interest in the drag over this line, so the
    // refusal happens at the drop itself.
    auto before = Text();
    drop (function, 4, 0);
    EXPECT_EQ (Text(), before) << "generated lines take no drops";

    juce::ValueTree ctor ("item");
    ctor.setProperty ("signature", "KorvaleKnob()", nullptr);
    ctor.setProperty ("functionID", "ctor1", nullptr);
    ctor.setProperty ("parent", "KorvaleKnob", nullptr);
    Load ("x\n");
    // A constructor drops as a whole declaration, with its placeholder name left selected so that
    // typing replaces it.
    drop (ctor, 0, 1);
    EXPECT_EQ (Text(), "xKorvaleKnob <name> = new KorvaleKnob();\n");
    EXPECT_EQ (Comp().getTextInRange (Comp().getHighlightedRegion()), "<name>");
    Type ("knob");
    EXPECT_EQ (Text(), "xKorvaleKnob knob = new KorvaleKnob();\n");
    // The view does not own its root item, so the root is detached before it is deleted; otherwise
    // the view would keep a dangling pointer.
    tree.setRootItem (nullptr);
    delete root;
}
