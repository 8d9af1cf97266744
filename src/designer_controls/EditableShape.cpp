/*
 * Implements the drawn shapes as one class steered by a TShapeKind record, whose corner identifier
 * decides between an ellipse (null) and a rectangle with optional rounding. Colours and sizes live
 * in the control tree, and both painting and code generation read them through the getters. A
 * panel edit is written under an undo key built from the skin type and then repainted. A change of
 * the background flag also sends the rebuild message, which comes back to actionListenerCallback
 * and refills the rows, since that flag decides which rows exist.
 */
#include "EditableShape.h"
#include "ControlCodeFormat.h"
#include "designer_ui/PropertyPanel.h"

// The kind is held by reference and must outlive the control; the rectangle's record is a static
// member for that reason.
CEditableShape::CEditableShape (const TShapeKind& shapeKind, CGlobalsServer* server)
    : CRoutedControl (server, shapeKind.type), kind (shapeKind)
{
    controlTree.setProperty (idIsBackgroundObject, true, nullptr);
    // The control listens to itself. JUCE delivers action messages asynchronously, so the rows are
    // refilled after the edit handler has returned and not while the panel is still reporting the
    // change.
    addActionListener (this);
    SetDefaultSize (50, 50, nullptr, true);
    setSize (50, 50);
    controlTree.setProperty (kind.backgroundColor, "ffa5a5a5", nullptr);
    controlTree.setProperty (kind.borderColor, "ff000000", nullptr);
    // Zero means no border at first, since PaintRuntime draws one from a width of 1 upwards.
    controlTree.setProperty (kind.borderSize, 0, nullptr);

    if (kind.cornerSize != nullptr)
        controlTree.setProperty (*kind.cornerSize, 0, nullptr);

    setInterceptsMouseClicks (true, true);
    InitializePropertyPanelValueTree();
}

juce::Colour CEditableShape::GetBackgroundColor() const
{
    return ControlCode::ColourFromText (controlTree.getProperty (kind.backgroundColor));
}

juce::Colour CEditableShape::GetBorderColor() const
{
    return ControlCode::ColourFromText (controlTree.getProperty (kind.borderColor));
}

int CEditableShape::GetBorderSize() const
{
    return ControlCode::ReadInt (controlTree.getProperty (kind.borderSize, 0));
}

int CEditableShape::GetCornerSize() const
{
    // A shape without a corner identifier reports 0, which also avoids dereferencing the null
    // pointer.
    return kind.cornerSize != nullptr ? ControlCode::ReadInt (controlTree.getProperty (*kind.cornerSize, 0)) : 0;
}

//==============================================================================
void CEditableShape::PaintRuntime (juce::Graphics& g)
{
    auto w = (float) getWidth(), h = (float) getHeight();
    auto b = (float) GetBorderSize(), c = (float) GetCornerSize();
    auto fill = GetBackgroundColor(), border = GetBorderColor();
    // A fully transparent colour or a width below 1 means there is no border to draw.
    auto drawBorder = border.getAlpha() != 0 && b >= 1.0f;

    if (kind.cornerSize == nullptr)
    {
        if (fill.getAlpha() != 0)
        {
            g.setColour (fill);
            g.fillEllipse (0.0f, 0.0f, w, h);
        }

        if (drawBorder)
        {
            g.setColour (border);
            // JUCE centres a stroke on its path, so the ellipse is moved in by half the border. At
            // 100 by 60 with a border of 4 it starts at 2, 2 and measures 96 by 56, which puts the
            // outer edge of the stroke exactly on the bounds.
            g.drawEllipse (b / 2.0f, b / 2.0f, w - b, h - b, b);
        }

        return;
    }

    if (fill.getAlpha() != 0)
    {
        g.setColour (fill);

        if (c < 1.0f)
        {
            g.fillRect (getLocalBounds());
        }
        else
        {
            juce::Path outline;
            outline.addRoundedRectangle (0.0f, 0.0f, w, h, c);
            // The clip is not undone afterwards, so it also trims the border drawn below to the
            // same rounded outline.
            g.reduceClipRegion (outline);
            g.fillRoundedRectangle (b / 2.0f, b / 2.0f, w - b, h - b, c);
        }
    }

    if (drawBorder)
    {
        g.setColour (border);

        // drawRoundedRectangle strokes along the middle of its path and needs the inset, whereas
        // drawRect draws inside the rectangle it is given and gets the full bounds.
        if (c >= 1.0f)
            g.drawRoundedRectangle (b / 2.0f, b / 2.0f, w - b, h - b, c, b);
        else
            g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), b);
    }
}

//==============================================================================
void CEditableShape::actionListenerCallback (const juce::String& message)
{
    if (message == kind.rebuildMessage || message == "rebuild property panel")
        RefillPropertyPanel();
}

void CEditableShape::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    // A background object shows neither the name rows nor the mouse notification row, so the panel
    // must be rebuilt when this flag changes.
    auto background = (bool) controlTree.getProperty (idIsBackgroundObject, false);

    if (! background)
        AddBasicComponentPropertiesToPropertyPanel (rows, kRowsNames);

    AddBooleanRow (rows, idIsBackgroundObject, "props.isBackground", "props.tooltip.isBackground");
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsPlace);
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsLocks);
    AddColourRow (rows, kind.backgroundColor, "props.textBGColor", "props.tooltip.textBGColor", backgroundRowId);
    AddColourRow (rows, kind.borderColor, "props.textBorderColor", "props.tooltip.textBorderColor", borderRowId);
    AddTextRow (rows, kind.borderSize, "props.borderWidth", "props.tooltip.borderWidth", 1, 3, "0123456789", false);

    if (kind.cornerSize != nullptr)
        AddTextRow (rows, *kind.cornerSize, "props.cornerSize", "props.tooltip.cornerSize", 1, 3, "0123456789", false);

    if (! background)
        AddBooleanRow (rows, idWantsMouseNotifications, "props.wantMouseNotify", "props.tooltip.wantMouseNotify");

    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

//==============================================================================
bool CEditableShape::IsOwnProperty (const juce::Identifier& key) const
{
    // The background flag is left out although UndoKeyOf knows it: its reset has to go through the
    // base class and may need new rows.
    return key == kind.backgroundColor || key == kind.borderColor || key == kind.borderSize ||
           (kind.cornerSize != nullptr && key == *kind.cornerSize);
}

juce::String CEditableShape::UndoKeyOf (const juce::Identifier& key) const
{
    // The key is the skin type plus a suffix. An empty result tells the edit handler that the
    // property is not one of the shape's.
    auto root = GetPreferredSkinType();

    if (key == kind.backgroundColor)
        return root + ".bgColor";

    if (key == kind.borderColor)
        return root + ".borderColor";

    if (key == kind.borderSize)
        return root + ".borderWidth";

    if (kind.cornerSize != nullptr && key == *kind.cornerSize)
        return root + ".cornerSize";

    if (key == idIsBackgroundObject)
        return BackgroundFlagUndoKey();

    return {};
}

void CEditableShape::TellShapeChanged()
{
    CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, kind.changedText); });
}

bool CEditableShape::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    if (CEditableControl::HandlePropertyPanelValueTreePropertyChange (key))
    {
        // The base class may have taken the flag already, but the rows still depend on it.
        if (key == idIsBackgroundObject)
            sendActionMessage (kind.rebuildMessage);

        return true;
    }

    auto undoKey = UndoKeyOf (key);

    if (undoKey.isEmpty())
        return false;

    WriteEditWithUndo (key, undoKey);
    repaint();

    // Edits of a background object are not reported, except for the flag itself. The tree already
    // holds the new value here, so without the second test switching the flag on would go
    // unannounced.
    if (! (bool) controlTree.getProperty (idIsBackgroundObject, false) || key == idIsBackgroundObject)
        TellShapeChanged();

    if (key == idIsBackgroundObject)
        sendActionMessage (kind.rebuildMessage);

    return true;
}

void CEditableShape::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key)
{
    // The shape's own values need no more than a copy into the panel's tree and a redraw.
    if (IsOwnProperty (key))
    {
        propertyPanelTree.setProperty (key, source.getProperty (key), nullptr);
        repaint();
        return;
    }

    CEditableControl::ResetPropertyPaneValueTreeToValueTree (source, key);

    // Rows are rebuilt just when the panel is showing this very control; otherwise they belong to
    // another one.
    if (key == idIsBackgroundObject && globalsServer != nullptr &&
        globalsServer->GetCurrentPropertyPanelControlID() == GetUUID())
        sendActionMessage (kind.rebuildMessage);
}

void CEditableShape::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    CEditableControl::CopyValuesFromTree (saved, undo);

    const std::pair<const juce::Identifier*, juce::var> defaults[] = {
        { &kind.backgroundColor, "ffa5a5a5" },
        { &kind.borderColor, "ff000000" },
        { &kind.borderSize, 1 },
        { kind.cornerSize, 0 },
    };

    // The control tree is tested after the base copy, so a value already present wins over the
    // default. The null test skips the corner entry of a shape that has none.
    for (auto& [key, value] : defaults)
        if (key != nullptr && ! controlTree.hasProperty (*key))
            controlTree.setProperty (*key, value, undo);

    // Here the stored tree is tested instead, so a stored shape without the flag becomes a
    // background object whatever the control held before.
    if (! saved.hasProperty (idIsBackgroundObject))
        controlTree.setProperty (idIsBackgroundObject, true, undo);

    repaint();
}

//==============================================================================
const juce::Identifier* CEditableShape::ColourPropertyOf (juce::Uuid rowId) const
{
    if (rowId == backgroundRowId)
        return &kind.backgroundColor;

    if (rowId == borderRowId)
        return &kind.borderColor;

    return nullptr;
}

void CEditableShape::OnColorUpdate (juce::Uuid rowId, juce::Colour colour)
{
    if (auto* key = ColourPropertyOf (rowId))
        PreviewDialogColour (*key, colour);
}

void CEditableShape::OnColorDialogClose (juce::Uuid rowId, juce::Colour colour)
{
    auto* key = ColourPropertyOf (rowId);

    if (key == nullptr)
        return;

    // The undo key comes from the same lookup as for panel edits, so both ways of changing a
    // colour are recorded under one key.
    CommitDialogColour (*key, UndoKeyOf (*key), colour);
    repaint();
    TellShapeChanged();
}

//==============================================================================
juce::String CEditableShape::GenerateNewStatement() const
{
    return ControlCode::FillNames (
        "%VARIABLE_NAME% = new " + GetJavaClassName() + "( \"%NAME%\", \"%DISPLAY_NAME%\", this );", *this);
}

int CEditableShape::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    using namespace ControlCode;
    auto named = [this] (const juce::String& lineTemplate) { return WithVariableName (lineTemplate, *this); };
    // This tail closes the bracket that the fill and border templates leave open, giving
    // "SetRectangleColor( new Color( ... ) );" for a rectangle's fill.
    auto colourLine = " new Color( %RED%, %GREEN%, %BLUE%, %ALPHA% ) );";

    std::vector<TCodeLine> lines = {
        { kind.lineKeys[0], FillColour (named (juce::String (kind.fillTemplate) + colourLine), GetBackgroundColor()) },
        { kind.lineKeys[1],
          FillColour (named (juce::String ("%VARIABLE_NAME%.SetBorderColor(") + colourLine), GetBorderColor()) },
        { kind.lineKeys[2],
          named ("%VARIABLE_NAME%.SetBorderSize( %SIZE% );").replace ("%SIZE%", IntText (GetBorderSize())) },
    };

    // The fourth line key is read just for a kind with corners, so other kinds may leave it null.
    if (kind.cornerSize != nullptr)
        lines.push_back (
            { kind.lineKeys[3],
              named ("%VARIABLE_NAME%.SetCornerSize( %SIZE% );").replace ("%SIZE%", IntText (GetCornerSize())) });

    return WriteLines (*this, editor, line, lines);
}

void CEditableShape::DeleteCustomInitializationCode (CCodeEditor* editor)
{
    juce::StringArray keys;

    // Null entries stand for lines the shape does not have and must not reach the key list.
    for (auto* key : kind.lineKeys)
        if (key != nullptr)
            keys.add (key);

    ControlCode::RemoveLines (*this, editor, keys);
}

void CEditableShape::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    DeleteCustomInitializationCode (editor);
    // The start is asked for after the removal, because deleting lines shifts the ones below and
    // an earlier number could be out of date.
    AddCustomInitializationCodeToEditor (editor, GetLineNumberWhereCustomInitializationCodeShouldStart());
}
