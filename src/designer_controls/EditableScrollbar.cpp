/*
 * Keeps a designer scroll bar's settings in its control tree and derives the canvas appearance,
 * the property rows and the Java lines from them. A panel edit passes through
 * HandlePropertyPanelValueTreePropertyChange into the control tree, and UpdateDesignModeAppearance
 * then applies the whole tree to the component. One table supplies both the undo keys for edits
 * and the defaults, which serve a new control and fill the gaps of a stored tree. While those
 * values are written in bulk, the busy flag holds back ResetPropertyPaneValueTreeToValueTree.
 */
#include "EditableScrollbar.h"
#include "ControlCodeFormat.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"

// CopyValuesFromTree looks for these exact names in a stored tree, so a renamed identifier would
// find nothing there and fall back to its default.
const juce::Identifier CEditableScrollbar::idIsVertical ("scrollbar.Is Vertical");
const juce::Identifier CEditableScrollbar::idAutoHide ("scrollbar.Auto Hide");
const juce::Identifier CEditableScrollbar::idInitialThumbSize ("scrollbar.initial thumb size");
const juce::Identifier CEditableScrollbar::idInitialScrollPosition ("scrollbar.initial scroll position");
const juce::Identifier CEditableScrollbar::idSingleStepSize ("scrollbar.single step size");
const juce::Identifier CEditableScrollbar::idThumbColor ("scrollbar.thumb color");
const juce::Identifier CEditableScrollbar::idBackgroundColor ("scrollbar.background color");
const juce::Identifier CEditableScrollbar::idThumbCornerSize ("scrollbar.thumb corner size");

namespace
{
// The order matters: the first key marks where the block begins, and
// UpdateCustomInitializationCode removes the five after it by position. A further key needs a
// larger count there and a matching entry in AddCustomInitializationCodeToEditor.
const char* const scrollbarCodeKeys[] = { "scrollbar.range",      "scrollbar.thumbSize", "scrollbar.initialPos",
                                          "scrollbar.thumbColor", "scrollbar.bgColor",   "scrollbar.cornerSize" };

/** The scroll bar's own properties with their defaults (in the order they are written) and undo keys. */
struct TScrollbarProperty
{
    const juce::Identifier* key;
    juce::var defaultValue;
    // Null keeps the property out of this class's edit handler. lockAspectRatio is in the table
    // for the sake of its default value.
    const char* undoKey;
};

const std::vector<TScrollbarProperty>& ScrollbarProperties()
{
    static const std::vector<TScrollbarProperty> properties = {
        { &CEditableScrollbar::idIsVertical, true, "scrollbar.vertical" },
        { &CEditableScrollbar::idAutoHide, false, "scrollbar.autoHide" },
        { &CEditableControl::minValue, 0, "control.min" },
        { &CEditableControl::maxValue, 100, "control.max" },
        { &CEditableScrollbar::idInitialThumbSize, 20, "scrollbar.thumbSize" },
        { &CEditableScrollbar::idSingleStepSize, 20, "scrollbar.stepSize" },
        { &CEditableScrollbar::idInitialScrollPosition, 0, "scrollbar.scrollPos" },
        { &CEditableControl::lockAspectRatio, false, nullptr },
        { &CEditableScrollbar::idThumbColor, "ff7a7a7a", "scrollbar.thumbColor" },
        { &CEditableScrollbar::idBackgroundColor, "ff141414", "scrollbar.bgColor" },
        { &CEditableScrollbar::idThumbCornerSize, "4.0", "scrollbar.cornerSize" },
    };
    return properties;
}
} // namespace

CEditableScrollbar::CEditableScrollbar (CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeScrollbar, server != nullptr ? server->GetKorvaleObjectStuff() : nullptr,
                      true, false)
{
    // Until the flag is cleared, ResetPropertyPaneValueTreeToValueTree returns at once, so no
    // refresh works on a half-filled tree.
    busy = true;
    WriteDefaults();
    busy = false;

    setAutoHide (false);
    SetDefaultSize (12, 100, nullptr, true);
    setBounds (getX(), getY(), defaultWidth, defaultHeight);
    // Takes size and position from the control tree, not from the bounds set above, so the tree
    // must be filled by now.
    UpdateDesignModeAppearance();
    // Clicks go to the control itself and not to its child components, so selecting and dragging
    // on the canvas work over its whole area.
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
}

void CEditableScrollbar::WriteDefaults()
{
    // Passing no undo manager keeps the defaults of a new control out of the undo history.
    for (auto& property : ScrollbarProperties())
        controlTree.setProperty (*property.key, property.defaultValue, nullptr);
}

//==============================================================================
void CEditableScrollbar::UpdateDesignModeAppearance()
{
    auto& tree = controlTree;
    setOrientation ((bool) tree.getProperty (idIsVertical, true));
    setSize (ControlCode::IntOf (tree, idWidth), ControlCode::IntOf (tree, idHeight));
    CEditableControl::SetTopLeftPos (ControlCode::IntOf (tree, idLeft), ControlCode::IntOf (tree, idTop), nullptr);
    auto low = (double) ControlCode::IntOf (tree, minValue);
    // A maximum below the minimum is raised to it, because juce::ScrollBar asserts that its limits
    // are in order: 50 and 20 become 50 to 50.
    setRangeLimits (low, juce::jmax (low, (double) ControlCode::IntOf (tree, maxValue)));
    // The second argument is a length, not an end. JUCE fits the range into the limits, which must
    // therefore be set first: in 0 to 100, position 90 with a thumb of 20 is moved back to 80 to
    // 100.
    setCurrentRange ((double) ControlCode::IntOf (tree, idInitialScrollPosition),
                     (double) juce::jmax (0, ControlCode::IntOf (tree, idInitialThumbSize)));
    scrollbarLookAndFeel.setColour (juce::ScrollBar::thumbColourId,
                                    ControlCode::ColourFromText (tree.getProperty (idThumbColor)));
    scrollbarLookAndFeel.setColour (juce::ScrollBar::backgroundColourId,
                                    ControlCode::ColourFromText (tree.getProperty (idBackgroundColor)));
    scrollbarLookAndFeel.thumbCornerSize =
        juce::jmax (0.0f, (float) ControlCode::ReadDouble (tree.getProperty (idThumbCornerSize)));
    // Changing colours on the look-and-feel object does not redraw the component, so it is asked
    // for here.
    repaint();
}

void CEditableScrollbar::SwapSize()
{
    // Turns a 12 by 100 bar into a 100 by 12 one. The swap is skipped while a project opens, so
    // the size that is already set stays as it is.
    if (globalsServer == nullptr || ! globalsServer->isOpeningProject)
        SetDimensions (getHeight(), getWidth(), nullptr, false);
}

void CEditableScrollbar::TellSettingChanged()
{
    CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "scrollbar setting"); });
}

//==============================================================================
bool CEditableScrollbar::ValidateInput (const juce::Identifier& key, const juce::String& text, juce::Uuid rowId,
                                        juce::String& messageBody, juce::String& messageTitle)
{
    if (! CEditableControl::ValidateInput (key, text, rowId, messageBody, messageTitle))
        return false;

    // The corner size gets a number test on top of the base check. A refusal here leaves the
    // message texts as the base check left them.
    return key != idThumbCornerSize || StringIsPositiveNumber (text);
}

void CEditableScrollbar::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    // Rows are collected first, in display order, and handed to the panel as one section.
    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);
    AddBooleanRow (rows, idIsVertical, "props.isVertical", "props.scrollbar.tooltip.isVertical");
    AddBooleanRow (rows, idAutoHide, "props.autoHide", "props.scrollbar.tooltip.autoHide");
    // The minus sign is let through for both limits, so the range may lie below zero.
    AddTextRow (rows, minValue, "props.minValue", "props.scrollbar.tooltip.minValue", 1, 15, "0123456789-", false);
    AddTextRow (rows, maxValue, "props.maxValue", "props.scrollbar.tooltip.maxValue", 1, 15, "0123456789-", false);
    AddTextRow (rows, idInitialThumbSize, "props.scrollThumbSize", "props.scrollbar.tooltip.scrollThumbSize", 1, 15,
                "0123456789", false);
    AddTextRow (rows, idInitialScrollPosition, "props.scrollValue", "props.scrollbar.tooltip.initialScrollValue", 1, 15,
                "0123456789", false);
    AddColourRow (rows, idThumbColor, "props.scrollbar.thumbColor", "props.scrollbar.tooltip.thumbColor",
                  thumbColourRowId);
    AddColourRow (rows, idBackgroundColor, "props.scrollbar.bgColor", "props.scrollbar.tooltip.bgColor",
                  backgroundColourRowId);
    // The character filter alone would let "1.2.3" through, so this row also names the control as
    // its input checker.
    AddTextRow (rows, idThumbCornerSize, "props.cornerSize", "props.scrollbar.tooltip.cornerSize", 1, 5, "0123456789.",
                false)
        ->SetInputChecker (this, idThumbCornerSize, GetUUID(), {}, {});
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

bool CEditableScrollbar::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    // Shared properties are dealt with by the base class first; true tells the caller that the key
    // has been handled.
    if (CEditableControl::HandlePropertyPanelValueTreePropertyChange (key))
        return true;

    const TScrollbarProperty* property = nullptr;

    for (auto& p : ScrollbarProperties())
        if (*p.key == key && p.undoKey != nullptr)
            property = &p;

    // Keys outside the table and those with a null undo key are reported as not handled.
    if (property == nullptr)
        return false;

    if (key == idIsVertical)
    {
        // A repeated value must stop here, because a second pass would swap width and height back
        // again.
        if ((bool) controlTree.getProperty (key) == (bool) propertyPanelTree.getProperty (key))
            return true;

        SwapSize();

        // With no undo manager the flag is written straight into the tree; otherwise the write is
        // recorded under the table's undo key.
        if (GetUndoManager (false) == nullptr)
            controlTree.setProperty (key, propertyPanelTree.getProperty (key), nullptr);
        else
            WriteEditWithUndo (key, property->undoKey);

        UpdateDesignModeAppearance();
        resized();
        TellSettingChanged();
        return true;
    }

    WriteEditWithUndo (key, property->undoKey);
    TellSettingChanged();
    UpdateDesignModeAppearance();
    return true;
}

void CEditableScrollbar::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key)
{
    // Both bulk writers, the constructor and CopyValuesFromTree, refresh the appearance themselves
    // afterwards.
    if (busy)
        return;

    if (key == idIsVertical)
    {
        // Equal flags mean that the panel already agrees with the control tree, so the bar has
        // been turned and must not be swapped a second time.
        if ((bool) controlTree.getProperty (key) == (bool) propertyPanelTree.getProperty (key))
            return;

        SwapSize();
    }

    UpdateDesignModeAppearance();
    resized();
    // Comes after the comparison above, which needs the panel's value from before it is brought
    // into line with the control tree.
    CEditableControl::ResetPropertyPaneValueTreeToValueTree (source, key);
}

void CEditableScrollbar::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    busy = true;
    CEditableControl::CopyValuesFromTree (saved, undo);

    // The test looks at the stored tree, so a missing key gets its default even if this control
    // held another value. These writes bypass the caller's undo manager.
    for (auto& property : ScrollbarProperties())
        if (! saved.hasProperty (*property.key))
            controlTree.setProperty (*property.key, property.defaultValue, nullptr);

    busy = false;
    // One refresh covers the whole copy, now that the tree is complete.
    UpdateDesignModeAppearance();
    resized();
}

//==============================================================================
const juce::Identifier* CEditableScrollbar::ColourPropertyOf (juce::Uuid rowId, const char*& undoKey) const
{
    // The dialogs identify themselves by row id. undoKey is set on a match and left untouched when
    // null is returned, so callers start it at null.
    if (rowId == thumbColourRowId)
    {
        undoKey = "scrollbar.thumbColor";
        return &idThumbColor;
    }

    if (rowId == backgroundColourRowId)
    {
        undoKey = "scrollbar.bgColor";
        return &idBackgroundColor;
    }

    return nullptr;
}

void CEditableScrollbar::OnColorUpdate (juce::Uuid rowId, juce::Colour colour)
{
    const char* undoKey = nullptr;

    if (auto* key = ColourPropertyOf (rowId, undoKey))
    {
        // While the dialog is open the colour is shown on the canvas, and listeners are not told
        // from here until OnColorDialogClose.
        PreviewDialogColour (*key, colour);
        UpdateDesignModeAppearance();
    }
}

void CEditableScrollbar::OnColorDialogClose (juce::Uuid rowId, juce::Colour colour)
{
    const char* undoKey = nullptr;
    auto* key = ColourPropertyOf (rowId, undoKey);

    if (key == nullptr)
        return;

    CommitDialogColour (*key, undoKey, colour);
    UpdateDesignModeAppearance();
    TellSettingChanged();
}

//==============================================================================
juce::String CEditableScrollbar::GenerateNewStatement() const
{
    return ControlCode::FillNames ("%VARIABLE_NAME% = new KorvaleScrollbar( \"%NAME%\", \"%DISPLAY_NAME%\", this, "
                                   "%VERTICAL%, %AUTOHIDE% );",
                                   *this)
        .replace ("%VERTICAL%", ControlCode::BoolText (controlTree.getProperty (idIsVertical, true)))
        .replace ("%AUTOHIDE%", ControlCode::BoolText (controlTree.getProperty (idAutoHide, false)));
}

int CEditableScrollbar::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    using namespace ControlCode;
    auto named = [this] (const char* lineTemplate) { return WithVariableName (lineTemplate, *this); };
    auto colourLine = "%VARIABLE_NAME%.%METHOD%( %RED%, %GREEN%, %BLUE%, %ALPHA% );";

    // The order here is the order in the source. Orientation and auto hide are absent because the
    // "new" statement passes them as constructor arguments.
    const std::vector<TCodeLine> lines = {
        { scrollbarCodeKeys[0], named ("%VARIABLE_NAME%.SetRange( %LOW%, %HIGH% );")
                                    .replace ("%LOW%", IntText (ControlCode::IntOf (controlTree, minValue)))
                                    .replace ("%HIGH%", IntText (ControlCode::IntOf (controlTree, maxValue))) },
        { scrollbarCodeKeys[1],
          named ("%VARIABLE_NAME%.SetThumbSize( %SIZE% );")
              .replace ("%SIZE%", IntText (ControlCode::IntOf (controlTree, idInitialThumbSize))) },
        { scrollbarCodeKeys[2],
          named ("%VARIABLE_NAME%.ScrollTo( %POS% );")
              .replace ("%POS%", IntText (ControlCode::IntOf (controlTree, idInitialScrollPosition))) },
        { scrollbarCodeKeys[3], FillColour (named (colourLine).replace ("%METHOD%", "SetThumbColor"),
                                            ColourFromText (controlTree.getProperty (idThumbColor))) },
        { scrollbarCodeKeys[4], FillColour (named (colourLine).replace ("%METHOD%", "SetBackgroundColor"),
                                            ColourFromText (controlTree.getProperty (idBackgroundColor))) },
        { scrollbarCodeKeys[5],
          named ("%VARIABLE_NAME%.SetThumbCornerSize( %SIZE% );")
              .replace ("%SIZE%", FixedNumber (ReadDouble (controlTree.getProperty (idThumbCornerSize)), 2)) },
    };

    return WriteLines (*this, editor, line, lines);
}

void CEditableScrollbar::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    if (editor == nullptr)
        return;

    // The new lines take the place of the old ones when the first of them is still there.
    auto start =
        globalsServer != nullptr ? globalsServer->GetSourceCodeLineNumberForControl (this, scrollbarCodeKeys[0]) : -1;

    // The first line is removed once its number is known, which then serves as the insertion point
    // for the whole new block.
    if (start >= 0)
        ControlCode::RemoveLines (*this, editor, { scrollbarCodeKeys[0] });
    else
        start = GetLineNumberWhereCustomInitializationCodeShouldStart();

    // Skipping one entry and taking five covers the keys at index 1 to 5.
    ControlCode::RemoveLines (*this, editor, juce::StringArray (scrollbarCodeKeys + 1, 5));

    // A negative start means no place was found, and nothing is inserted.
    if (start >= 0)
        AddCustomInitializationCodeToEditor (editor, start);
}
