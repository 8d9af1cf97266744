/*
 * Runs the designer's text label, plain or editable, from a control tree holding its text, font,
 * colours and number-editor settings. The table in LabelProperties gives those properties their
 * defaults and undo keys, for the constructor, the loader and the edit handler. A panel edit
 * changes the working copy propertyPanelTree, is checked and written to the control tree with
 * undo, and UpdateParentComponentTextProperties then sets the runtime label from that tree.
 * Loading fills gaps and folds separate opacities into the colours. The Java lines come from the
 * same tree, as one block bounded by a start key and an end key.
 */
#include "EditableTextLabel.h"
#include "ControlCodeFormat.h"
#include "code_editor/CodeEditor.h"
#include "designer_ui/BooleanPropertyComponent.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"

using L = CEditableTextLabel;

// These strings are the property names inside the control tree, which CopyValuesFromTree fills
// from a saved tree. Changing one would make the label miss the value that saved trees hold under
// the former name.
const juce::Identifier L::idText ("the text");
const juce::Identifier L::idTypeface ("typeface");
const juce::Identifier L::idFontHeight ("font height");
const juce::Identifier L::idBold ("bold");
const juce::Identifier L::idItalic ("italic");
const juce::Identifier L::idHorizontalOrientation ("horizontal orientation");
const juce::Identifier L::idVerticalOrientation ("vertical orientation");
const juce::Identifier L::idSingleClickEdit ("single click edit");
const juce::Identifier L::idTextColor ("text color");
const juce::Identifier L::idMultiline ("multiline");
const juce::Identifier L::idBgColor ("bg color");
// The opacity properties are not written for a new label. They exist so that a loaded tree
// carrying them can be read, after which FoldOpacity moves the value into the colour's alpha and
// removes the property.
const juce::Identifier L::idBgOpacity ("bg opacity");
const juce::Identifier L::idBorderColor ("border color");
const juce::Identifier L::idBorderWidth ("border width");
const juce::Identifier L::idBorderOpacity ("border opacity");
const juce::Identifier L::idEditModeTextColor ("edit mode text color");
const juce::Identifier L::idEditModeBgColor ("edit mode bg color");
const juce::Identifier L::idEditModeBgOpacity ("edit mode bg opacity");
const juce::Identifier L::idEditModeBorderColor ("edit mode border color");
const juce::Identifier L::idEditModeBorderOpacity ("edit mode border opacity");
const juce::Identifier L::idIsNumberEditor ("CEditableTextLabel.idIsNumberEditor");
const juce::Identifier L::idNumberEditorMinValue ("CEditableTextLabel.idNumberEditorMinValue");
const juce::Identifier L::idNumberEditorMaxValue ("CEditableTextLabel.idNumberEditorMaxValue");
const juce::Identifier L::idNumberEditorInterval ("CEditableTextLabel.idNumberEditorInterval");
const juce::Identifier L::idHasCustomTextHoverColor ("CEditableTextLabel.idHasCustomTextHoverColor");
const juce::Identifier L::idTextHoverColor ("CEditableTextLabel.idTextHoverColor");
const juce::Identifier L::idNumberEditorUsesMouseWheel ("CEditableTextLabel.idNumberEditorUsesMouseWheel");

namespace
{
/** One property of the label: its value for a new label (void: not written), the value a load
    fills in when the stored tree lacks it (void: nothing), and its undo key. */
struct TLabelProperty
{
    // Points at the static identifier itself, so the constructor can pick out the text entry by
    // address, while FindLabelProperty compares by value and so accepts a key from anywhere.
    const juce::Identifier* key;
    juce::var initial, filledOnLoad;
    const char* undoKey;
};

const std::vector<TLabelProperty>& LabelProperties()
{
    // Built once, on the first call, and shared by the labels. An empty pair of braces gives a
    // void var, which the constructor takes as "do not write this one".
    static const std::vector<TLabelProperty> properties = {
        { &L::idText, {}, {}, "textLabel.text" }, // the translated default text, written by the constructor
        { &L::idTypeface, "<Sans-Serif>", {}, "textLabel.typeface" },
        { &L::idFontHeight, 14, {}, "textLabel.fontHeight" },
        { &L::idBold, false, {}, "textLabel.bold" },
        { &L::idItalic, false, {}, "textLabel.italic" },
        { &L::idHorizontalOrientation, 1, {}, "undo.horzOrient" },
        { &L::idVerticalOrientation, 1, {}, "undo.vertOrient" },
        { &L::idSingleClickEdit, false, {}, "textLabel.editTrigger" },
        { &L::idTextColor, "ff000000", {}, "textLabel.textColor" },
        { &L::idMultiline, false, false, "textLabel.multiLine" },
        { &L::idBgColor, "414141", "414141", "textLabel.bgColor" },
        { &L::idBgOpacity, {}, {}, "textLabel.bgOpacity" },
        { &L::idBorderColor, "0", "0", "textLabel.borderColor" },
        { &L::idBorderWidth, 1, 1, "textLabel.borderWidth" },
        { &L::idBorderOpacity, {}, {}, "textLabel.borderOpacity" },
        { &L::idEditModeTextColor, "ff000000", "ff000000", "textLabel.editModeTextColor" },
        { &L::idEditModeBgColor, "414141", "414141", "textLabel.editModeBGColor" },
        { &L::idEditModeBgOpacity, {}, {}, "textLabel.editModeBGOpacity" },
        { &L::idEditModeBorderColor, "0", "0", "textLabel.editModeBorderColor" },
        { &L::idEditModeBorderOpacity, {}, {}, "textLabel.editModeBorderOpacity" },
        { &L::idIsNumberEditor, false, false, "textLabel.isNumberEditor" },
        { &L::idNumberEditorMinValue, 0, 0, "textLabel.numberEditorMinValue" },
        { &L::idNumberEditorMaxValue, 100, 100, "textLabel.numberEditorMaxValue" },
        { &L::idNumberEditorInterval, 1, 1, "textLabel.numberEditorInterval" },
        { &L::idHasCustomTextHoverColor, false, false, "textLabel.hasCustomTextHoverColor" },
        { &L::idTextHoverColor, "ff000000", "ff000000", "textLabel.textHoverColor" },
        { &L::idNumberEditorUsesMouseWheel, false, false, "textLabel.numberEditorUsesMouseWheel" },
    };
    return properties;
}

// Returns null for a key that is not a label property. The edit handler relies on that to reject
// unknown keys.
const TLabelProperty* FindLabelProperty (const juce::Identifier& key)
{
    for (auto& p : LabelProperties())
        if (*p.key == key)
            return &p;

    return nullptr;
}

/** The colour rows' properties and undo keys, in the order of the rows' ids. */
const juce::Identifier* const colourRowProperties[7] = { &L::idTextColor,       &L::idBgColor,
                                                         &L::idBorderColor,     &L::idEditModeTextColor,
                                                         &L::idEditModeBgColor, &L::idEditModeBorderColor,
                                                         &L::idTextHoverColor };

/** The properties that decide which rows the section shows. */
bool ShapesTheSection (const juce::Identifier& key)
{
    // The typeface counts too, although it adds no row: "Arial Black" disables the bold and italic
    // rows, and that state is set only while the section is being filled.
    return key == L::idIsNumberEditor || key == L::idHasCustomTextHoverColor || key == L::idTypeface;
}
} // namespace

//==============================================================================
CEditableTextLabel::CEditableTextLabel (bool editable, KorvaleObjects* objects, CGlobalsServer* server)
    : CRoutedControl (server, editable ? kControlTypeEditableText : kControlTypeTextLabel, objects)
{
    SetDefaultSize (80, 30, nullptr, true);
    setSize (defaultWidth, defaultHeight);

    for (auto& p : LabelProperties())
    {
        // The text is translated here for each new label, not in the table, which is built once
        // and would keep the first translation.
        if (p.key == &idText)
            controlTree.setProperty (idText, juce::translate ("default text label"), nullptr);
        else if (! p.initial.isVoid())
            controlTree.setProperty (*p.key, p.initial, nullptr);
    }

    setText (controlTree.getProperty (idText).toString(), juce::dontSendNotification);
    // The working copy is initialised after the defaults are in the control tree. ready is set
    // last, so ResetPropertyPaneValueTreeToValueTree does nothing for a half-built label.
    InitializePropertyPanelValueTree();
    UpdateParentComponentTextProperties();
    ready = true;
}

bool CEditableTextLabel::IsLabelProperty (const juce::Identifier& key)
{
    return FindLabelProperty (key) != nullptr;
}

void CEditableTextLabel::actionListenerCallback (const juce::String& message)
{
    if (message == "rebuild property panel")
        RefillPropertyPanel();
}

int CEditableTextLabel::GetHorizontalOrientation() const
{
    // Accepts 0 to 3, zero included, and turns anything else into 1, centred. The result indexes
    // tables of four entries here and in the Java writer, so a stray stored number such as 7 must
    // not get through.
    auto value = ControlCode::IntOf (controlTree, idHorizontalOrientation);
    return juce::isPositiveAndNotGreaterThan (value, 3) ? value : 1;
}

int CEditableTextLabel::GetVerticalOrientation() const
{
    // The same rule with 0 to 2, for top, centred and bottom; the Java writer indexes a table of
    // three with it.
    auto value = ControlCode::IntOf (controlTree, idVerticalOrientation);
    return juce::isPositiveAndNotGreaterThan (value, 2) ? value : 1;
}

// Sets the runtime label from the control tree alone, so it can be called again at any time and
// gives the same result. It runs after construction, edits, loads and colour choices. The
// edit-mode colours and the number range are not applied here; they reach the module through the
// Java lines.
void CEditableTextLabel::UpdateParentComponentTextProperties()
{
    auto& tree = controlTree;
    // No notification is sent, so setting the text from the tree is not announced to the label's
    // listeners as a text change.
    setText (tree.getProperty (idText).toString(), juce::dontSendNotification);
    SetZeFont (tree.getProperty (idTypeface).toString(), ControlCode::IntOf (tree, idFontHeight),
               (bool) tree.getProperty (idBold, false), (bool) tree.getProperty (idItalic, false));

    if (IsEditableText())
    {
        // Exactly one of the two click modes is on for an editable label. The last argument,
        // false, means that losing the keyboard focus keeps the typed text and does not discard
        // it.
        auto single = (bool) tree.getProperty (idSingleClickEdit, false);
        setEditable (single, ! single, false);
        setWantsKeyboardFocus (true);
    }
    else
    {
        setEditable (false, false, false);
        setWantsKeyboardFocus (false);
    }

    setColour (juce::Label::textColourId, ControlCode::ColourOf (tree, idTextColor));
    setColour (juce::Label::backgroundColourId, ControlCode::ColourOf (tree, idBgColor));
    setColour (juce::Label::outlineColourId, ControlCode::ColourOf (tree, idBorderColor));
    mNormalTextColor = ControlCode::ColourOf (tree, idTextColor);

    auto width = ControlCode::IntOf (tree, idBorderWidth);

    if (getBorderSize() != juce::BorderSize<int> (width))
    {
        setBorderSize (juce::BorderSize<int> (width));
        repaint();
    }

    // Indexed by the stored orientation: 0 left, 1 centred, 2 right, 3 justified. The name table
    // in AddCustomInitializationCodeToEditor uses the same order; reordering only one of them
    // would make the canvas and the Java code disagree.
    static const int horizontal[] = { juce::Justification::left, juce::Justification::horizontallyCentred,
                                      juce::Justification::right, juce::Justification::horizontallyJustified };
    auto vertical = GetVerticalOrientation() == 0   ? juce::Justification::top
                    : GetVerticalOrientation() == 2 ? juce::Justification::bottom
                                                    : juce::Justification::verticallyCentred;
    juce::Justification justification (horizontal[GetHorizontalOrientation()] | vertical);

    if (getJustificationType() != justification)
    {
        setJustificationType (justification);
        repaint();
    }

    SetZeMultiline ((bool) tree.getProperty (idMultiline, false));
    mbHasCustomTextHoverColor = (bool) tree.getProperty (idHasCustomTextHoverColor, false);
    mTextHoverColor = ControlCode::ColourOf (tree, idTextHoverColor);
    setInterceptsMouseClicks (true, true);
    repaint();
}

void CEditableTextLabel::TellTextChanged()
{
    // The message is the same whichever label property changed, so a listener cannot tell from it
    // whether the text, a colour or the font was edited.
    CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "text changed"); });
}

//==============================================================================
void CEditableTextLabel::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    auto editable = IsEditableText();
    auto& tree = controlTree;
    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);
    // For a number editor the row takes only digits and the minus sign. That does not keep the
    // number in range, so the edit handler still passes the text through ClampedNumberText.
    AddTextRow (rows, idText, editable ? "props.textLabelInitialText" : "props.textLabelText",
                editable ? "props.tooltip.textLabelInitialText" : "props.tooltip.textLabelText", 0, 10192,
                (bool) tree.getProperty (idIsNumberEditor, false) ? "-0123456789" : "", false);
    AddTypefacesToPropertyPanel (rows, propertyPanelTree.getPropertyAsValue (idTypeface, nullptr));
    AddTextRow (rows, idFontHeight, "props.fontHeight", "props.tooltip.fontHeight", 1, 4, "0123456789", false);

    // "Arial Black" leaves the bold and italic rows visible but disabled. Their stored values are
    // not changed, so they apply again once another typeface is chosen.
    auto plainFace = ! propertyPanelTree.getProperty (idTypeface).toString().equalsIgnoreCase ("Arial Black");

    for (auto [key, label, tooltipKey] : { std::tuple (&idBold, "props.bold", "props.tooltip.bold"),
                                           std::tuple (&idItalic, "props.italic", "props.tooltip.italic") })
    {
        AddBooleanRow (rows, *key, label, tooltipKey);
        rows.getLast()->setEnabled (plainFace);
    }

    AddHorizontalOrientationsToPropertyPanel (rows,
                                              propertyPanelTree.getPropertyAsValue (idHorizontalOrientation, nullptr),
                                              true, juce::translate ("props.text.tooltip.horzOrient"));
    AddVerticalOrientationsToPropertyPanel (rows, propertyPanelTree.getPropertyAsValue (idVerticalOrientation, nullptr),
                                            juce::translate ("props.text.tooltip.vertOrient"));
    AddBooleanRow (rows, idMultiline, "props.multiLine", "props.tooltip.multiLine");

    if (editable)
        rows.add (new CChoicePropertyComponent (
            propertyPanelTree.getPropertyAsValue (idSingleClickEdit, nullptr), juce::translate ("props.editTrigger"),
            { juce::translate ("props.editOnSingleClick"), juce::translate ("props.editOnDoubleClick") },
            { true, false }, juce::translate ("props.tooltip.editTrigger")));

    // The index into colourRowIds must match the position of the same property in
    // colourRowProperties. The dialog callbacks find the property by that index, so a mismatch
    // would write the chosen colour to another property.
    AddColourRow (rows, idTextColor, "props.textColor", "props.tooltip.textColor", colourRowIds[0]);
    AddColourRow (rows, idBgColor, "props.textBGColor", "props.tooltip.textBGColor", colourRowIds[1]);
    AddColourRow (rows, idBorderColor, "props.textBorderColor", "props.tooltip.textBorderColor", colourRowIds[2]);
    AddTextRow (rows, idBorderWidth, "props.borderWidth", "props.tooltip.borderWidth", 1, 3, "0123456789", false);

    if (editable)
    {
        AddColourRow (rows, idEditModeTextColor, "props.editModeTextColor", "props.tooltip.editModeTextColor",
                      colourRowIds[3], false);
        AddColourRow (rows, idEditModeBgColor, "props.editModeTextBGColor", "props.tooltip.editModeTextBGColor",
                      colourRowIds[4]);
        AddColourRow (rows, idEditModeBorderColor, "props.editModeTextBorderColor",
                      "props.tooltip.editModeTextBorderColor", colourRowIds[5]);
    }

    AddBooleanRow (rows, idHasCustomTextHoverColor, "props.hasCustomTextHoverColor",
                   "props.tooltip.hasCustomTextHoverColor");

    // The row exists only while the flag is set. ShapesTheSection lists the flag, so toggling it
    // rebuilds the section and makes this row appear or vanish. The number-editor rows below work
    // the same way.
    if ((bool) tree.getProperty (idHasCustomTextHoverColor, false))
        AddColourRow (rows, idTextHoverColor, "props.textHoverColor", "props.tooltip.textHoverColor", colourRowIds[6],
                      false);

    AddBooleanRow (rows, idIsNumberEditor, "props.isNumberEditor", "props.tooltip.isNumberEditor");

    if ((bool) tree.getProperty (idIsNumberEditor, false))
    {
        AddTextRow (rows, idNumberEditorMinValue, "props.numberEditorMinValue", "props.tooltip.minNumberEditorValue", 1,
                    4, "0123456789-", false);
        AddTextRow (rows, idNumberEditorMaxValue, "props.numberEditorMaxValue", "props.tooltip.maxNumberEditorValue", 1,
                    4, "0123456789-", false);
        AddTextRow (rows, idNumberEditorInterval, "props.numberEditorInterval", "props.tooltip.numberEditorInterval", 1,
                    4, "0123456789", false);
        AddBooleanRow (rows, idNumberEditorUsesMouseWheel, "props.usesMouseWheel", "props.tooltip.usesMouseWheel");
    }

    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

//==============================================================================
juce::String CEditableTextLabel::ClampedNumberText (const juce::String& text, int minimum, int maximum,
                                                    bool minimumForOutside) const
{
    // The bounds are sorted for the comparisons, so the accepted span stays the same when the
    // minimum is larger than the maximum.
    auto low = juce::jmin (minimum, maximum), high = juce::jmax (minimum, maximum);

    // The strict mode, used after the range or the flag has changed: an integer inside the range
    // is kept and anything else becomes the minimum. With 0 to 100, "42" stays, while "150", "abc"
    // and an empty text give "0".
    if (minimumForOutside)
    {
        if (CNumberEditor::IsValidIntegerString (text))
            if (auto n = text.getLargeIntValue(); n >= low && n <= high)
                return juce::String (n);

        return juce::String (minimum);
    }

    // The lenient mode, used while an edit comes in, goes to the nearer bound. With 0 to 100,
    // "150" gives "100" and "-5" gives "0"; an empty text or one with other characters gives the
    // minimum. Text in range is returned as typed, not reformatted.
    if (text.isEmpty() || ! text.containsOnly ("0123456789-"))
        return juce::String (minimum);

    auto n = (juce::int64) ControlCode::ReadInt (text);

    if (n < low)
        return juce::String (minimum);

    if (n > high)
        return juce::String (maximum);

    return text;
}

// Returns true when the key was dealt with, even if the edit was refused, and false for a key that
// neither the base class nor the label knows. An accepted edit is corrected in the working copy
// first, then written to the control tree with undo, then shown on the label and told to the
// listeners.
bool CEditableTextLabel::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    if (CEditableControl::HandlePropertyPanelValueTreePropertyChange (key))
        return true;

    auto* property = FindLabelProperty (key);

    if (property == nullptr)
        return false;

    if (key == idFontHeight)
    {
        auto text = propertyPanelTree.getProperty (idFontHeight).toString().trim();

        // A font height that is empty or holds anything but digits is refused before it reaches
        // the control tree: the row goes back to its former value. The warning is left out while
        // undo is suspended.
        if (text.isEmpty() || ! text.containsOnly ("0123456789"))
        {
            PutBack (idFontHeight);

            if (! IsUndoSuspended())
                ShowWarning ("invalid font size title", juce::translate ("invalid font size body"));

            return true;
        }
    }

    // A lambda and not a stored bool, because the flag is read on both sides of the write below.
    // When the edit turns the number editor on, the first check sees false and the second sees
    // true.
    auto isNumberEditor = [this] { return (bool) controlTree.getProperty (idIsNumberEditor, false); };
    auto minimum = ControlCode::IntOf (controlTree, idNumberEditorMinValue);
    auto maximum = ControlCode::IntOf (controlTree, idNumberEditorMaxValue);

    // A number editor's text is checked against the range as it stood before the change.
    if (isNumberEditor() && (key == idText || key == idNumberEditorMinValue || key == idNumberEditorMaxValue))
    {
        auto text = propertyPanelTree.getProperty (idText).toString();
        // With a range of 0 to 100, a typed 150 is replaced by 100 in the working copy before the
        // write, so the control tree does not receive the 150.
        auto corrected = ClampedNumberText (text, minimum, maximum, false);

        if (! corrected.equalsIgnoreCase (text))
            propertyPanelTree.setProperty (idText, corrected, nullptr);
    }

    WriteEditWithUndo (key, property->undoKey);

    // After a change of the range or of the flag, an integer outside the range or a text that is
    // no integer becomes the minimum, in the same undo step.
    if ((key == idIsNumberEditor || key == idNumberEditorMinValue || key == idNumberEditorMaxValue) &&
        isNumberEditor() && ! IsUndoSuspended())
    {
        // The range is read again here, now with the new value. With text "50" and 0 to 100,
        // raising the minimum to 60 gives "60", but lowering the maximum to 40 gives "0", because
        // this mode falls back to the minimum. Turning the flag on for a label reading "Volume"
        // also gives "0".
        auto text = controlTree.getProperty (idText).toString();
        auto corrected = ClampedNumberText (text, ControlCode::IntOf (controlTree, idNumberEditorMinValue),
                                            ControlCode::IntOf (controlTree, idNumberEditorMaxValue), true);

        if (corrected != text)
        {
            // The group must be open while the correction is made, or undoing the range change
            // would leave the corrected text behind. The correction goes into the working copy, so
            // it passes this handler as an edit of the text. That key is not among those tested
            // above, so the correction does not start another one.
            const ScopedTransactionGroup sameStep (globalsServer);
            propertyPanelTree.setProperty (idText, corrected, nullptr);
        }
    }

    UpdateParentComponentTextProperties();
    TellTextChanged();

    // The message is posted, not delivered at once, so the section is refilled after this handler
    // has returned and not while the edited row is still being processed.
    if (ShapesTheSection (key))
        sendActionMessage ("rebuild property panel");

    return true;
}

void CEditableTextLabel::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key)
{
    // While ready is false, during construction and the bulk copy of a load, neither the base
    // handling nor the refresh runs for single keys. The constructor and CopyValuesFromTree
    // refresh the label once at their end.
    if (! ready)
        return;

    CEditableControl::ResetPropertyPaneValueTreeToValueTree (source, key);

    if (ShapesTheSection (key))
        sendActionMessage ("rebuild property panel");

    if (IsLabelProperty (key))
        UpdateParentComponentTextProperties();
}

// Replaces the alpha of a colour with a separately stored opacity in percent, and does nothing
// when no opacity is stored. The colour must already be in the tree, so the loader fills it in
// before calling this.
void CEditableTextLabel::FoldOpacity (const juce::Identifier& colourKey, const juce::Identifier& opacityKey,
                                      juce::UndoManager* undo)
{
    if (! controlTree.hasProperty (opacityKey))
        return;

    auto old = ControlCode::ColourOf (controlTree, colourKey).getARGB();
    // Integer arithmetic rounds down: an opacity of 50 gives 50 * 255 / 100 = 127, or 0x7f, so
    // 414141 becomes 7f414141. 100 gives 255, fully opaque. The colour's former alpha is dropped,
    // not multiplied in.
    auto alpha = (juce::uint32) ((ControlCode::IntOf (controlTree, opacityKey) * 255) / 100) & 0xffu;
    controlTree.setProperty (colourKey, ControlCode::ColourText (juce::Colour ((alpha << 24) | (old & 0xffffffu))),
                             undo);
    // Removing the opacity makes the fold happen once. If it stayed, the next load would overwrite
    // an alpha chosen later in the colour dialog.
    controlTree.removeProperty (opacityKey, undo);
}

void CEditableTextLabel::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    // Keeps the per-key handler quiet while the base class copies, so the label is not refreshed
    // from a tree that is only partly loaded.
    ready = false;
    CEditableControl::CopyValuesFromTree (saved, undo);
    ready = true;

    auto fill = [this] (const juce::Identifier& key, juce::UndoManager* um)
    {
        // A stored value wins; only a missing one is filled in. The lookup result is used without
        // a check, so the key must be in the table. A new property with a load value also needs
        // its own call below, because the table is not walked here.
        if (! controlTree.hasProperty (key))
            controlTree.setProperty (key, FindLabelProperty (key)->filledOnLoad, um);
    };

    // The order matters within each pair: a colour is filled in before its opacity is folded, so
    // that the fold has a colour to work on.
    fill (idMultiline, undo);
    fill (idBgColor, undo);
    FoldOpacity (idBgColor, idBgOpacity, undo);
    fill (idBorderColor, undo);
    fill (idBorderWidth, undo);
    FoldOpacity (idBorderColor, idBorderOpacity, undo);
    fill (idEditModeTextColor, undo);
    fill (idEditModeBgColor, undo);
    FoldOpacity (idEditModeBgColor, idEditModeBgOpacity, undo);
    fill (idEditModeBorderColor, undo);
    fill (idIsNumberEditor, undo);
    fill (idNumberEditorMinValue, undo);
    fill (idNumberEditorMaxValue, undo);

    // These four are filled in without the undo manager, so undoing the load does not take them
    // out again.
    for (auto* key :
         { &idHasCustomTextHoverColor, &idTextHoverColor, &idNumberEditorUsesMouseWheel, &idNumberEditorInterval })
        fill (*key, nullptr);

    FoldOpacity (idEditModeBorderColor, idEditModeBorderOpacity, undo);
    UpdateParentComponentTextProperties();
}

//==============================================================================
void CEditableTextLabel::OnColorDialogOpen (juce::Uuid, juce::Colour colour)
{
    // One field serves the colour rows together, so it holds the starting colour of the dialog
    // opened last. OnColorDialogClose needs it as the start of the undo step.
    colourAtDialogOpen = colour.getARGB();
}

// Previews go straight into the control tree without undo, so dragging through many colours leaves
// no trail of steps. OnColorDialogClose later rewinds the tree to the starting colour.
void CEditableTextLabel::OnColorUpdate (juce::Uuid rowId, juce::Colour colour)
{
    // Only the colours the canvas shows have a live preview.
    for (int i = 0; i < 3; ++i)
        if (rowId == colourRowIds[i])
            controlTree.setProperty (*colourRowProperties[i], ControlCode::ColourText (colour), nullptr);
}

void CEditableTextLabel::OnColorDialogClose (juce::Uuid rowId, juce::Colour colour)
{
    for (int i = 0; i < 7; ++i)
    {
        if (rowId != colourRowIds[i])
            continue;

        auto& key = *colourRowProperties[i];

        // With undo suspended there is no step to build, so the final colour is written directly
        // to the control tree.
        if (IsUndoSuspended())
        {
            controlTree.setProperty (key, ControlCode::ColourText (colour), nullptr);
        }
        else
        {
            // The step runs from the colour before the dialog, not from the last preview; the
            // edit handler records it.
            controlTree.setProperty (key, ControlCode::ColourText (juce::Colour (colourAtDialogOpen)), nullptr);
            // If the dialog opened on black, previewed green and closed on red, the control tree
            // is back at black by now, and this write makes a single step from black to red.
            propertyPanelTree.setProperty (key, ControlCode::ColourText (colour), nullptr);
        }

        // Needed for the direct write above, which does not pass through the edit handler and so
        // would neither refresh the label nor tell the listeners.
        UpdateParentComponentTextProperties();
        TellTextChanged();
        return;
    }
}

//==============================================================================
juce::String CEditableTextLabel::GenerateNewStatement() const
{
    // The text is put in after the names, so a label text that itself contains "%NAME%" is kept as
    // typed. It is escaped because it lands inside a Java string literal.
    return ControlCode::FillNames (
               "%VARIABLE_NAME% = new KorvaleLabel( \"%NAME%\", \"%DISPLAY_NAME%\", this, \"%TEXT%\" );", *this)
        .replace ("%TEXT%", EscapeJavaStringText (controlTree.getProperty (idText).toString()));
}

int CEditableTextLabel::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    using namespace ControlCode;

    // Without an editor or a valid line nothing is written, and the caller gets its line number
    // back unchanged.
    if (editor == nullptr || line < 0)
        return line;

    auto& tree = controlTree;
    auto named = [this] (const char* lineTemplate) { return WithVariableName (lineTemplate, *this); };
    auto colourLine = [&] (const char* lineTemplate, const juce::Identifier& key)
    { return FillColour (named (lineTemplate), ColourOf (tree, key)); };
    auto boolOf = [&tree] (const juce::Identifier& key) { return BoolText (tree.getProperty (key, false)); };
    auto intOf = [&tree] (const juce::Identifier& key) { return IntText (IntOf (tree, key)); };

    static const char* const horizontal[] = { "Left", "HorizCentered", "Right", "HorizJustified" };
    static const char* const vertical[] = { "Top", "VertCentered", "Bottom" };
    auto justify = "%VARIABLE_NAME%.SetJustificationFlags( %justificationFlags% );";
    auto editable = IsEditableText();
    // An editable label gets "false, true" or "true, false" for single and double click. A plain
    // label gets "false, false", even if its tree holds a true single-click flag.
    auto single = editable && (bool) tree.getProperty (idSingleClickEdit, false);

    // Each entry pairs a line key with its Java text. The entry with codeStartKey must stay first,
    // since DeleteCustomInitializationCode takes it as the top of the block.
    std::vector<TCodeLine> lines = {
        { codeStartKey, named ("%VARIABLE_NAME%.SetEditable( %SingleClick%, %DoubleClick% );")
                            .replace ("%SingleClick%", BoolText (single))
                            .replace ("%DoubleClick%", BoolText (editable && ! single)) },
        { "text label horz justify",
          named (justify).replace ("%justificationFlags%", juce::String ("KorvaleLabel.Justification.") +
                                                               horizontal[GetHorizontalOrientation()]) },
        { "text label vert justify",
          named (justify).replace ("%justificationFlags%",
                                   juce::String ("KorvaleLabel.Justification.") + vertical[GetVerticalOrientation()]) },
        { "text label text color",
          colourLine ("%VARIABLE_NAME%.SetColor( new Color( %RED%, %GREEN%, %BLUE%, %ALPHA% ) );", idTextColor) },
        { "text label bg color",
          colourLine ("%VARIABLE_NAME%.SetBkColor( new Color( %RED%, %GREEN%, %BLUE%, %ALPHA% ) );", idBgColor) },
        { "text label border color",
          colourLine ("%VARIABLE_NAME%.SetBorderColor( new Color( %RED%, %GREEN%, %BLUE%, %ALPHA% ) );",
                      idBorderColor) },
        { "text label border width",
          named ("%VARIABLE_NAME%.SetBorderSize( %WIDTH% );").replace ("%WIDTH%", intOf (idBorderWidth)) },
    };

    if (editable)
    {
        // The edit-mode text colour is written without alpha, unlike the other colour lines.
        lines.push_back ({ "text label edit-mode text color",
                           colourLine ("%VARIABLE_NAME%.SetEditTextColor( new Color( %RED%, %GREEN%, %BLUE% ) );",
                                       idEditModeTextColor) });
        lines.push_back (
            { "text label edit-mode bg color",
              colourLine ("%VARIABLE_NAME%.SetEditBackColor( new Color( %RED%, %GREEN%, %BLUE%, %ALPHA% ) );",
                          idEditModeBgColor) });
        lines.push_back (
            { "text label border color",
              colourLine ("%VARIABLE_NAME%.SetEditOutlineColor( new Color( %RED%, %GREEN%, %BLUE%, %ALPHA% ) );",
                          idEditModeBorderColor) });
    }

    // From here on the lines are written for both kinds of label and whatever the flags say. The
    // number range, for example, goes out even when the number editor is off.
    lines.push_back (
        { "text label multi-line",
          named ("%VARIABLE_NAME%.SetMultiLineEdit( %MULTI% );").replace ("%MULTI%", boolOf (idMultiline)) });
    lines.push_back (
        { "text label number editor",
          named ("%VARIABLE_NAME%.SetIsNumberEditor( %BOOL% );").replace ("%BOOL%", boolOf (idIsNumberEditor)) });
    lines.push_back ({ "text label number editor range", named ("%VARIABLE_NAME%.SetNumberEditorRange( %MIN%, %MAX% );")
                                                             .replace ("%MIN%", intOf (idNumberEditorMinValue))
                                                             .replace ("%MAX%", intOf (idNumberEditorMaxValue)) });
    lines.push_back (
        { "text label number editor interval", named ("%VARIABLE_NAME%.SetNumberEditorInterval( %INTERVAL% );")
                                                   .replace ("%INTERVAL%", intOf (idNumberEditorInterval)) });
    lines.push_back (
        { "text label number editor mouse wheel", named ("%VARIABLE_NAME%.SetNumberEditorUsesMouseWheel( %WHEEL% );")
                                                      .replace ("%WHEEL%", boolOf (idNumberEditorUsesMouseWheel)) });
    lines.push_back ({ "text label has hover color", named ("%VARIABLE_NAME%.SetHasCustomTextHoverColor( %COLOR% );")
                                                         .replace ("%COLOR%", boolOf (idHasCustomTextHoverColor)) });
    lines.push_back ({ "text label hover color",
                       colourLine ("%VARIABLE_NAME%.SetTextHoverColor( new Color( %RED%, %GREEN%, %BLUE%, %ALPHA% ) );",
                                   idTextHoverColor) });
    // This entry carries codeEndKey and must stay last. A line added after it would lie outside
    // the block that DeleteCustomInitializationCode removes and would be left behind.
    lines.push_back (
        { codeEndKey, named ("%VARIABLE_NAME%.SetFont( \"%TYPEFACE%\", %fontSize%, %bBold%, %bItalic% );")
                          .replace ("%TYPEFACE%", EscapeJavaStringText (tree.getProperty (idTypeface).toString()))
                          .replace ("%fontSize%", intOf (idFontHeight))
                          .replace ("%bBold%", boolOf (idBold))
                          .replace ("%bItalic%", boolOf (idItalic)) });

    return WriteLines (*this, editor, line, lines);
}

void CEditableTextLabel::DeleteCustomInitializationCode (CCodeEditor* editor)
{
    if (editor == nullptr || globalsServer == nullptr)
        return;

    auto start = globalsServer->GetSourceCodeLineNumberForControl (this, codeStartKey);
    auto end = globalsServer->GetSourceCodeLineNumberForControl (this, codeEndKey);

    // A missing key or an end above the start leaves the code untouched, because the block's
    // extent is then unknown.
    if (start < 0 || end < start)
        return;

    // Runs from the bottom up, because removing a line moves the ones below it. With 10 to 12 it
    // removes 12, 11 and 10, and the remaining numbers stay right. Whatever else stands between
    // the two keys is removed as well.
    for (int i = end; i >= start; --i)
        editor->document.RemoveLine (i, true);
}

void CEditableTextLabel::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    // The flag argument is not used: the label rewrites its lines in the same way for either
    // value.
    RewriteCustomInitializationCode (editor);
}
