/*
 * Checks the text label control in its plain and its editable kind: the block of code each writes,
 * the handling of edits and colour dialogs, the number editor's range and the loading of trees in
 * an older form. Direct writes to controlTree prepare a state, while Edit goes through validation,
 * correction and undo. The checks compare the tree with the label component, because a change has
 * to reach both. Code tests find the block by its start and end keys, so its line count and order
 * matter.
 */
#include "ControlSourceTest.h"
#include "designer_controls/ControlCodeFormat.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/EditableTextLabel.h"

using C = CEditableControl;

using TL = CEditableTextLabel;

namespace
{
// Adds shortcuts for creating either kind of label and for putting one into a known number editor
// state.
class LabelTest : public ControlSourceTest
{
protected:
    // Both control types are served by one class, so the cast works for either and the flag just
    // picks the type.
    TL* AddLabel (bool editable)
    {
        return dynamic_cast<TL*> (Add (editable ? kControlTypeEditableText : kControlTypeTextLabel));
    }

    // The order matters: switching the mode or changing a limit may correct the text, so the text
    // is entered last, against the final range.
    void SetNumberEditor (TL* label, const char* minimum, const char* maximum, const char* text)
    {
        Edit (label, TL::idIsNumberEditor, true);
        Edit (label, TL::idNumberEditorMinValue, minimum);
        Edit (label, TL::idNumberEditorMaxValue, maximum);
        Edit (label, TL::idText, text);
    }
};
} // namespace

TEST_F (LabelTest, BothKindsStartWithTheirDefaultsAndWriteTheirBlocks)
{
    auto* label = AddLabel (false);
    auto* editable = AddLabel (true);
    ASSERT_NE (label, nullptr);
    ASSERT_NE (editable, nullptr);

    EXPECT_EQ (label->getBounds().getWidth(), 80);
    EXPECT_EQ (label->getBounds().getHeight(), 30);
    EXPECT_EQ (label->controlTree[TL::idText].toString(), "default text label");
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_TRUE (editable->getWantsKeyboardFocus());
    // A new editable label opens on a double click, which is the second argument in the
    // SetEditable( false, true ) line checked below.
    EXPECT_TRUE (editable->isEditableOnDoubleClick());
    EXPECT_FALSE (label->CanEditAspectRatioFlag());

    label->controlTree.setProperty (C::idVariableName, "t", nullptr);
    label->controlTree.setProperty (C::idControlName, "label", nullptr);
    label->controlTree.setProperty (C::idDisplayName, "Label", nullptr);
    // Quotes inside the text have to be escaped, or the generated string literal would end early.
    label->controlTree.setProperty (TL::idText, "say \"hi\"", nullptr);
    EXPECT_EQ (label->GenerateNewStatement(),
               "t = new KorvaleLabel( \"label\", \"Label\", this, \"say \\\"hi\\\"\" );");

    auto lines = CustomLines (*label);
    ASSERT_EQ (lines.size(), 15);
    EXPECT_EQ (lines[0], "t.SetEditable( false, false );");
    EXPECT_EQ (lines[1], "t.SetJustificationFlags( KorvaleLabel.Justification.HorizCentered );");
    EXPECT_EQ (lines[2], "t.SetJustificationFlags( KorvaleLabel.Justification.VertCentered );");
    EXPECT_EQ (lines[3], "t.SetColor( new Color( 0, 0, 0, 255 ) );");
    // The fourth number is the alpha value: 0 makes the background fully transparent although it
    // has a colour.
    EXPECT_EQ (lines[4], "t.SetBkColor( new Color( 65, 65, 65, 0 ) );");
    EXPECT_EQ (lines[5], "t.SetBorderColor( new Color( 0, 0, 0, 0 ) );");
    EXPECT_EQ (lines[6], "t.SetBorderSize( 1 );");
    EXPECT_EQ (lines[9], "t.SetNumberEditorRange( 0, 100 );");
    EXPECT_EQ (lines[14], "t.SetFont( \"<Sans-Serif>\", 14, false, false );");

    editable->controlTree.setProperty (C::idVariableName, "e", nullptr);
    // The edit text colour is written without alpha: the leading 80 is dropped and 10, 20, 30 hex
    // become 16, 32, 48.
    editable->controlTree.setProperty (TL::idEditModeTextColor, "80102030", nullptr);
    // The stored value 7 matches no orientation, so the line falls back to centred.
    editable->controlTree.setProperty (TL::idHorizontalOrientation, 7, nullptr);
    auto editableLines = CustomLines (*editable);
    // The editable kind writes three lines more than the 15 of the plain one. They follow the
    // border size, which moves the multi-line setting to index 10.
    ASSERT_EQ (editableLines.size(), 18);
    EXPECT_EQ (editableLines[0], "e.SetEditable( false, true );");
    EXPECT_EQ (editableLines[1], "e.SetJustificationFlags( KorvaleLabel.Justification.HorizCentered );");
    EXPECT_EQ (editableLines[7], "e.SetEditTextColor( new Color( 16, 32, 48 ) );");
    EXPECT_TRUE (editableLines[9].startsWith ("e.SetEditOutlineColor("));
    EXPECT_EQ (editableLines[10], "e.SetMultiLineEdit( false );");

    // The edit-mode rows belong to the editable kind alone.
    auto rows = RowTooltips (*label);
    EXPECT_FALSE (rows.contains ("props.tooltip.editTrigger"));
    EXPECT_FALSE (rows.contains ("props.tooltip.minNumberEditorValue"));
    auto editableRows = RowTooltips (*editable);
    // A missing row has index -1, which can't equal another index plus one, so this proves that
    // the edit trigger row exists as well as its place.
    EXPECT_EQ (editableRows.indexOf ("props.tooltip.editTrigger"),
               editableRows.indexOf ("props.tooltip.multiLine") + 1);
    EXPECT_EQ (editableRows.indexOf ("props.tooltip.editModeTextColor"),
               editableRows.indexOf ("props.tooltip.borderWidth") + 1);
}

TEST_F (LabelTest, TheBlockIsReplacedAsAWholeAndEditsAreOneStepEach)
{
    auto* label = AddLabel (true);
    auto* other = AddLabel (true);
    label->controlTree.setProperty (C::idVariableName, "e", nullptr);
    Generate (*label);
    auto start = hub.GetSourceCodeLineNumberForControl (label, TL::codeStartKey);
    ASSERT_GE (start, 0);
    // Eighteen lines lie between the keys when both ends are counted, so the end is 17 lines after
    // the start.
    EXPECT_EQ (hub.GetSourceCodeLineNumberForControl (label, TL::codeEndKey), start + 17);
    auto count = SourceLines().size();

    // Both labels are selected, so the edit of one has to change the other in the same step.
    module->SelectControl (label, false);
    module->SelectControl (other, true);
    hub.undoManager.clearUndoHistory();
    Edit (label, TL::idSingleClickEdit, true);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("textLabel.editTrigger.multi"));
    EXPECT_TRUE ((bool) other->controlTree[TL::idSingleClickEdit]);
    EXPECT_TRUE (label->isEditableOnSingleClick());

    // Updating twice shows that the block is replaced and not added again: the total number of
    // lines must stay as it was.
    label->UpdateCustomInitializationCode (hub.codeEditor.get(), true);
    label->UpdateCustomInitializationCode (hub.codeEditor.get(), true);
    EXPECT_EQ (SourceLines().size(), count);
    EXPECT_EQ (TaggedLine (*label, TL::codeStartKey), "e.SetEditable( true, false );");

    // A font height that is no whole number is refused with its message.
    module->SelectControl (label, false);
    hub.undoManager.clearUndoHistory();
    responder.Clear();
    Edit (label, TL::idFontHeight, "1 2");
    EXPECT_EQ (label->controlTree[TL::idFontHeight].toString(), "14");
    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (responder.GetLastRequest().title, "invalid font size title");
    // Blanks around the number are trimmed, unlike the blank inside "1 2". The refused entry
    // leaves no step, so the history holds just this one.
    Edit (label, TL::idFontHeight, " 20 ");
    EXPECT_EQ (label->getFont().getHeight(), 20.0f);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("textLabel.fontHeight.1"));

    // A colour dialog is one step from the colour before it opened; the canvas follows at once.
    hub.undoManager.clearUndoHistory();
    // The dialog must be opened before the updates, since the undo has to return to the black from
    // before and not to the green preview.
    label->OnColorDialogOpen (label->colourRowIds[0], juce::Colours::black);
    label->OnColorUpdate (label->colourRowIds[0], juce::Colour (0xff00ff00u));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xff00ff00u));
    label->OnColorUpdate (label->colourRowIds[0], juce::Colour (0xffff0000u));
    label->OnColorDialogClose (label->colourRowIds[0], juce::Colour (0xffff0000u));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("textLabel.textColor.1"));
    EXPECT_EQ (label->controlTree[TL::idTextColor].toString(), "ffff0000");
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (label->controlTree[TL::idTextColor].toString(), "ff000000");
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::black);

    // The edit-mode colour has no preview.
    label->OnColorUpdate (label->colourRowIds[3], juce::Colour (0xff00ff00u));
    EXPECT_EQ (label->controlTree[TL::idEditModeTextColor].toString(), "ff000000");
}

TEST_F (LabelTest, ANumberEditorKeepsItsTextInsideItsRange)
{
    auto* label = AddLabel (true);

    struct Case
    {
        // The first three set up the editor; value is then entered under key, and expected is the
        // text that must result.
        const char *minimum, *maximum, *text;
        const juce::Identifier* key;
        const char *value, *expected;
    };

    // An entered text goes to the limit it crosses: 150 becomes 100 and -5 becomes 0. If a new
    // maximum of 20 shuts out the text 50, the text becomes the minimum 0 and not 20. Limits in
    // reverse order still span 10 to 50: 30 stays, while 60 becomes 10, the value entered as
    // maximum.
    for (auto& c :
         { Case{ "0", "100", "50", &TL::idText, "150", "100" }, Case{ "0", "100", "50", &TL::idText, "-5", "0" },
           Case{ "0", "100", "50", &TL::idNumberEditorMaxValue, "20", "0" },
           Case{ "50", "10", "30", &TL::idText, "60", "10" }, Case{ "50", "10", "30", &TL::idText, "30", "30" } })
    {
        SCOPED_TRACE (juce::String (c.text) + " / " + c.key->toString() + " = " + c.value);
        SetNumberEditor (label, c.minimum, c.maximum, c.text);
        Edit (label, *c.key, c.value);
        EXPECT_EQ (label->controlTree[TL::idText].toString(), c.expected);
        // The component has to show the corrected text, not the one that was typed.
        EXPECT_EQ (label->getText(), c.expected);
        // The same label serves all rows, so the mode is switched off to let the next row switch
        // it on afresh.
        Edit (label, TL::idIsNumberEditor, false);
    }

    // The range correction joins the range's undo step.
    SetNumberEditor (label, "0", "100", "50");
    hub.undoManager.clearUndoHistory();
    Edit (label, TL::idNumberEditorMaxValue, "20");
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("textLabel.numberEditorMaxValue.1"));
    // One undo has to bring back both the maximum of 100 and the text 50 that the smaller range
    // had turned into 0.
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (label->controlTree[TL::idText].toString(), "50");
    // Compared as a number, so it does not matter whether the limit is stored as text or as an
    // integer.
    EXPECT_EQ (ControlCode::IntOf (label->controlTree, TL::idNumberEditorMaxValue), 100);

    // A text with letters becomes the minimum when the label turns into a number editor.
    Edit (label, TL::idIsNumberEditor, false);
    Edit (label, TL::idText, "abc");
    Edit (label, TL::idIsNumberEditor, true);
    EXPECT_EQ (label->controlTree[TL::idText].toString(), "0");
}

TEST_F (LabelTest, OlderTreesLoadWithTheirOpacityFoldedIntoTheColours)
{
    auto* source = AddLabel (false);
    auto saved = source->controlTree.createCopy();

    // Without these properties the tree has gaps that loading must fill: border width 1, maximum
    // 100 and multi-line off.
    for (auto* key : { &TL::idMultiline, &TL::idBorderWidth, &TL::idIsNumberEditor, &TL::idNumberEditorMaxValue })
        saved.removeProperty (*key, nullptr);

    // These colours have six digits and no alpha; the opacity sits beside them as a percentage.
    saved.setProperty (TL::idBgColor, "ff0000", nullptr);
    saved.setProperty (TL::idBgOpacity, 50, nullptr);
    saved.setProperty (TL::idBorderColor, "414141", nullptr);
    saved.setProperty (TL::idBorderOpacity, 100, nullptr);
    // A vertical orientation of -1 is not kept: after loading it reads as 1.
    saved.setProperty (TL::idVerticalOrientation, -1, nullptr);

    std::unique_ptr<CEditableControl> owner (CControlFactory::CreateControl (nullptr, kControlTypeTextLabel, &hub));
    auto* loaded = dynamic_cast<TL*> (owner.get());
    ASSERT_NE (loaded, nullptr);
    loaded->CopyValuesFromTree (saved, nullptr);

    auto& tree = loaded->controlTree;
    // Fifty percent of 255 is 127.5, which is cut to 127, or 7f, and put in front of the colour.
    // One hundred percent gives ff for the border.
    EXPECT_EQ (tree[TL::idBgColor].toString(), "7fff0000");
    // The separate opacity has to go once it is part of the colour, or it could be applied a
    // second time on the next load.
    EXPECT_FALSE (tree.hasProperty (TL::idBgOpacity));
    EXPECT_EQ (tree[TL::idBorderColor].toString(), "ff414141");
    EXPECT_FALSE (tree.hasProperty (TL::idBorderOpacity));
    EXPECT_EQ ((int) tree[TL::idBorderWidth], 1);
    EXPECT_EQ ((int) tree[TL::idNumberEditorMaxValue], 100);
    EXPECT_FALSE ((bool) tree[TL::idMultiline]);
    EXPECT_EQ (loaded->GetVerticalOrientation(), 1);
    // Loading must also colour the component itself, not just convert the tree.
    EXPECT_EQ (loaded->findColour (juce::Label::backgroundColourId), juce::Colour (0x7fff0000u));
}
