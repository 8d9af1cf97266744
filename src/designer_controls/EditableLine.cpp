/*
 * Turns edits of a line's end points, thickness and arrow into component bounds, painted handles
 * and generated Java statements. An edit from the property grid, a drag or a move first writes the
 * control tree, and UpdateSizeAndPosition then derives the bounds from what the getters read back.
 * The flow also runs the other way: ResetPropertyPaneValueTreeToValueTree copies a tree value to
 * the grid and derives the bounds again. End points are in the parent's coordinates, while
 * handles, hits and mouse events use the component's own, so LocalStart and LocalEnd are right
 * only while the bounds are current.
 */
#include "EditableLine.h"
#include "ControlCodeFormat.h"
#include "designer_ui/PropertyPanel.h"
#include "document/EditableModule.h"

// These strings are the keys of the values within the tree, so a renamed key no longer finds the
// value in a tree that was saved under the old one.
const juce::Identifier CEditableLine::idStartX ("CEditableLine.startX");
const juce::Identifier CEditableLine::idStartY ("CEditableLine.startY");
const juce::Identifier CEditableLine::idEndX ("CEditableLine.endX");
const juce::Identifier CEditableLine::idEndY ("CEditableLine.endY");
const juce::Identifier CEditableLine::idLineThickness ("CEditableLine.lineThickness");
const juce::Identifier CEditableLine::idLineColor ("CEditableLine.lineColor");
const juce::Identifier CEditableLine::idHasArrow ("CEditableLine.hasArrow");
const juce::Identifier CEditableLine::idArrowWidth ("CEditableLine.arrowWidth");
const juce::Identifier CEditableLine::idArrowLength ("CEditableLine.arrowLength");

namespace
{
const char* const lineRebuildMessage = "rebuild line property panel";
const char* const defaultLineColour = "ffffff14";

/** The line's custom lines, in the order they are written and removed. */
const char* const lineCodeKeys[] = { "line.setColor",    "line.setWidth",      "line.setStartPos",   "line.setEndPos",
                                     "line.setHasArrow", "line.setArrowWidth", "line.setArrowLength" };

/** Coordinates are read as integers, sizes as doubles narrowed to floats, whether stored as numbers or text. */
int ReadCoordinate (const juce::ValueTree& tree, const juce::Identifier& key)
{
    return ControlCode::ReadInt (tree.getProperty (key, 0));
}

float ReadSize (const juce::ValueTree& tree, const juce::Identifier& key, double fallback)
{
    // The fallback stands in only for a missing key; a stored 0 is returned as 0.
    return tree.hasProperty (key) ? (float) ControlCode::ReadDouble (tree.getProperty (key)) : (float) fallback;
}
} // namespace

CEditableLine::CEditableLine (CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeLine, server != nullptr ? server->GetKorvaleObjectStuff() : nullptr)
{
    // The designer has no Java object to tell the bounds.
    bNoRectangleCallback = true;
    controlTree.setProperty (idIsBackgroundObject, true, nullptr);
    // The line listens to its own action messages. They are delivered asynchronously, so the
    // property grid is rebuilt after the change callback that asked for it has returned, not while
    // one of its rows is still reporting.
    addActionListener (this);

    // Only the default size itself: the bounds follow the end points.
    defaultWidth = 40;
    defaultHeight = 1;

    // The end points have to be in the tree before UpdateWidthAndHeight, which takes the size from
    // their distance. They lie 40 apart on one height, so the width becomes 40 plus twice the
    // margin and the height is twice the margin alone.
    controlTree.setProperty (idStartX, 10, nullptr);
    controlTree.setProperty (idStartY, 10, nullptr);
    controlTree.setProperty (idEndX, 10 + defaultWidth, nullptr);
    controlTree.setProperty (idEndY, 10, nullptr);
    controlTree.setProperty (idLineThickness, 2.0, nullptr);
    UpdateWidthAndHeight (nullptr);
    controlTree.setProperty (idLineColor, defaultLineColour, nullptr);
    controlTree.setProperty (idHasArrow, false, nullptr);
    controlTree.setProperty (idArrowWidth, 8, nullptr);
    controlTree.setProperty (idArrowLength, 12, nullptr);

    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
    // Until here ResetPropertyPaneValueTreeToValueTree returns at once, so writing the defaults
    // above cannot move the component through it.
    building = false;
}

//==============================================================================
int CEditableLine::GetStartXPosition() const
{
    return ReadCoordinate (controlTree, idStartX);
}
int CEditableLine::GetStartYPosition() const
{
    return ReadCoordinate (controlTree, idStartY);
}
int CEditableLine::GetEndXPosition() const
{
    return ReadCoordinate (controlTree, idEndX);
}
int CEditableLine::GetEndYPosition() const
{
    return ReadCoordinate (controlTree, idEndY);
}
float CEditableLine::GetLineThickness() const
{
    return ReadSize (controlTree, idLineThickness, 2.0);
}
juce::Colour CEditableLine::GetLineColor() const
{
    // There is no fallback colour here, which is why CopyValuesFromTree makes sure that the key
    // exists.
    return ControlCode::ColourFromText (controlTree.getProperty (idLineColor));
}
bool CEditableLine::HasArrow() const
{
    return controlTree.getProperty (idHasArrow, false);
}
float CEditableLine::GetArrowWidth() const
{
    return ReadSize (controlTree, idArrowWidth, 8.0);
}
float CEditableLine::GetArrowLength() const
{
    return ReadSize (controlTree, idArrowLength, 12.0);
}

void CEditableLine::UpdateComponentPosition (juce::UndoManager* undo)
{
    UpdateMargin();
    // The smaller coordinate counts on each axis, so it does not matter which end is the start.
    // With a margin of 5, a line from (10, 10) to (50, 10) puts the component at (5, 5).
    auto x = (int) ((float) juce::jmin (GetStartXPosition(), GetEndXPosition()) - margin);
    auto y = (int) ((float) juce::jmin (GetStartYPosition(), GetEndYPosition()) - margin);
    setTopLeftPosition (x, y);
    // The base version is named explicitly: this class's own SetTopLeftPos calls
    // UpdateSizeAndPosition, which comes back here, and the two would recurse without end.
    CEditableControl::SetTopLeftPos (getX(), getY(), undo);
}

void CEditableLine::UpdateWidthAndHeight (juce::UndoManager* undo)
{
    UpdateMargin();
    auto extra = (int) (2.0f * margin);
    setSize (GetActualControlWidth() + extra, GetActualControlHeight() + extra);
    controlTree.setProperty (idWidth, getWidth(), undo);
    controlTree.setProperty (idHeight, getHeight(), undo);
}

void CEditableLine::UpdateSizeAndPosition (juce::UndoManager* undo)
{
    UpdateMargin();
    UpdateComponentPosition (undo);
    UpdateWidthAndHeight (undo);
    repaint();
}

juce::UndoManager* CEditableLine::GeometryUndoManager() const
{
    auto* undo = IsUndoSuspended() ? nullptr : GetUndoManager (false);
    return undo != nullptr && ! undo->isPerformingUndoRedo() ? undo : nullptr;
}

juce::Point<int> CEditableLine::LocalStart() const
{
    return { GetStartXPosition() - getX(), GetStartYPosition() - getY() };
}

juce::Point<int> CEditableLine::LocalEnd() const
{
    return { GetEndXPosition() - getX(), GetEndYPosition() - getY() };
}

juce::Rectangle<int> CEditableLine::HandleSquare (juce::Point<int> localPoint) const
{
    // Centres the square on the point: with a side of 10, a point at (5, 5) gives the square from
    // (0, 0) to (10, 10), which just fits into a margin of 5.
    return { localPoint.x - handleSize / 2, localPoint.y - handleSize / 2, handleSize, handleSize };
}

//==============================================================================
void CEditableLine::OnPaint (juce::Graphics& g)
{
    if (globalsServer == nullptr || ! globalsServer->AreSelectionRectsEnabled())
        return;

    auto status = globalsServer->GetSelectionStatus (this);

    // Handles are drawn for status 1, the primary selection, and status 2, a secondary one; other
    // values draw nothing.
    if (status != 1 && status != 2)
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.setColour (status == 1 ? primarySelectionColor : secondarySelectionColor);
    // The opacity changes the current colour, so it must follow setColour, which would replace it.
    g.setOpacity (globalsServer->GetSelectionRectOpacity());
    g.drawRect (HandleSquare (LocalStart()).toFloat(), 1.0f);
    g.drawRect (HandleSquare (LocalEnd()).toFloat(), 1.0f);
}

//==============================================================================
void CEditableLine::actionListenerCallback (const juce::String& message)
{
    if (message == lineRebuildMessage || message == "rebuild property panel")
        RefillPropertyPanel();
}

void CEditableLine::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    auto background = IsBackgroundObject();

    // Background lines get neither the name rows nor the mouse notification row further down, so
    // switching idIsBackgroundObject requires the grid to be filled again.
    if (! background)
        AddBasicComponentPropertiesToPropertyPanel (rows, kRowsNames);

    AddBooleanRow (rows, idIsBackgroundObject, "props.isBackground", "props.tooltip.isBackground");

    auto* checker = globalsServer != nullptr ? static_cast<CInputChecker*> (globalsServer->GetModule()) : nullptr;
    auto coordinateRow = [&] (const juce::Identifier& key, const char* label, const char* tooltipKey,
                              const char* titleKey, const char* bodyKey)
    {
        AddTextRow (rows, key, label, tooltipKey, 1, 5, "0123456789", false)
            ->SetInputChecker (checker, key, GetUUID(), juce::translate (titleKey), juce::translate (bodyKey));
    };

    coordinateRow (idStartX, "props.lineStartX", "props.tooltip.lineStartX", "invalid line start X title",
                   "invalid line start X body");
    coordinateRow (idStartY, "props.lineStartY", "props.tooltip.lineStartY", "invalid line start Y title",
                   "invalid line start Y body");
    coordinateRow (idEndX, "props.lineEndX", "props.tooltip.lineEndX", "invalid line end X title",
                   "invalid line end X body");
    coordinateRow (idEndY, "props.lineEndY", "props.tooltip.lineEndY", "invalid line end Y title",
                   "invalid line end Y body");

    AddBasicComponentPropertiesToPropertyPanel (rows, kRowLockSize | kRowLockPosition);
    AddColourRow (rows, idLineColor, "props.lineColor", "props.tooltip.lineColor", colourRowId);
    AddTextRow (rows, idLineThickness, "props.lineThickness", "props.tooltip.lineThickness", 1, 4, "0123456789.",
                false);
    AddBooleanRow (rows, idHasArrow, "props.hasArrow", "props.tooltip.hasArrow");

    // The arrow's size rows exist only while the arrow is on; a change of idHasArrow therefore
    // sends the rebuild message.
    if (HasArrow())
    {
        AddTextRow (rows, idArrowWidth, "props.arrowWidth", "props.tooltip.arrowWidth", 1, 5, "0123456789", false);
        AddTextRow (rows, idArrowLength, "props.arrowLength", "props.tooltip.arrowLength", 1, 5, "0123456789", false);
    }

    if (! background)
        AddBooleanRow (rows, idWantsMouseNotifications, "props.wantMouseNotify", "props.tooltip.wantMouseNotify");

    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

//==============================================================================
bool CEditableLine::IsOwnProperty (const juce::Identifier& key) const
{
    // Width, height and position keys are left out on purpose of the derivation: a change to one
    // of them goes to the base class and does not derive the bounds again.
    for (auto* own : { &idStartX, &idStartY, &idEndX, &idEndY, &idLineThickness, &idLineColor, &idHasArrow,
                       &idArrowWidth, &idArrowLength })
        if (key == *own)
            return true;

    return false;
}

void CEditableLine::TellLineChanged()
{
    CallListeners ([this] (Listener& l) { l.OnPropertyChanged (this, "line changed"); });
}

bool CEditableLine::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    // The base class handles its keys first. The background flag is among those it may take, so
    // the rebuild for it is requested here and not at the end of the method.
    if (CEditableControl::HandlePropertyPanelValueTreePropertyChange (key))
    {
        if (key == idIsBackgroundObject)
            sendActionMessage (lineRebuildMessage);

        return true;
    }

    // Maps a key to the name of its undo step. The four coordinates share one name, which
    // end-point drags use too. A key that is not in the table leaves undoKey null and is reported
    // as not handled.
    static const std::pair<const juce::Identifier*, const char*> undoKeys[] = {
        { &idStartX, positionUndoKey },         { &idStartY, positionUndoKey },         { &idEndX, positionUndoKey },
        { &idEndY, positionUndoKey },           { &idLineThickness, "line.thickness" }, { &idHasArrow, "line.arrow" },
        { &idArrowLength, "line.arrowLength" }, { &idArrowWidth, "line.arrowWidth" },   { &idLineColor, "line.color" },
    };

    const char* undoKey = nullptr;

    for (auto& entry : undoKeys)
        if (*entry.first == key)
            undoKey = entry.second;

    if (undoKey == nullptr)
        return false;

    // The edit is written before the bounds are derived, since the geometry getters read the
    // control tree and not the grid's tree.
    WriteEditWithUndo (key, undoKey);

    // Colour is the one own property that cannot change the bounds, so a repaint is enough for it.
    if (key != idLineColor)
        UpdateSizeAndPosition (GeometryUndoManager());

    repaint();

    if (! IsBackgroundObject())
        TellLineChanged();

    if (key == idHasArrow)
        sendActionMessage (lineRebuildMessage);

    return true;
}

void CEditableLine::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key)
{
    if (building)
        return;

    if (! IsOwnProperty (key) && key != idIsBackgroundObject)
    {
        CEditableControl::ResetPropertyPaneValueTreeToValueTree (source, key);
        return;
    }

    // This copies from the source tree to the grid's tree, the opposite direction of a grid edit.
    // During an undo or redo GeometryUndoManager returns null, so the bounds derived below do not
    // add new actions to the history being replayed.
    propertyPanelTree.setProperty (key, source.getProperty (key), nullptr);
    UpdateSizeAndPosition (GeometryUndoManager());
    repaint();

    // The background flag is handled twice: its new value is mirrored above like an own property,
    // and the base class still gets its turn.
    if (key == idIsBackgroundObject)
        CEditableControl::ResetPropertyPaneValueTreeToValueTree (source, key);

    // The set of rows depends on these two keys, but a rebuild matters only while the grid shows
    // this very line.
    if ((key == idIsBackgroundObject || key == idHasArrow) && globalsServer != nullptr &&
        globalsServer->GetCurrentPropertyPanelControlID() == GetUUID())
        sendActionMessage (lineRebuildMessage);
}

void CEditableLine::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    CEditableControl::CopyValuesFromTree (saved, undo);

    // The saved tree is tested and not the control tree, which already holds a flag from the
    // constructor. A saved line without the flag thus becomes a background line.
    if (! saved.hasProperty (idIsBackgroundObject))
        controlTree.setProperty (idIsBackgroundObject, true, undo);

    if (! controlTree.hasProperty (idLineColor))
        controlTree.setProperty (idLineColor, defaultLineColour, undo);

    // Fills in what is still missing after the copy, with the same values the constructor uses.
    // These writes take no undo manager, so undoing the copy does not remove them.
    const std::pair<const juce::Identifier*, juce::var> defaults[] = {
        { &idStartX, 10 },         { &idStartY, 10 },      { &idEndX, defaultWidth + 10 }, { &idEndY, 10 },
        { &idLineThickness, 2.0 }, { &idHasArrow, false }, { &idArrowWidth, 8 },           { &idArrowLength, 12 },
    };

    for (auto& [key, value] : defaults)
        if (! controlTree.hasProperty (*key))
            controlTree.setProperty (*key, value, nullptr);

    // The bounds are derived last, from the end points now in the tree, and so replace any
    // position or size that came with the saved values.
    UpdateSizeAndPosition (nullptr);
}

//==============================================================================
void CEditableLine::OnColorUpdate (juce::Uuid rowId, juce::Colour colour)
{
    if (rowId == colourRowId)
        PreviewDialogColour (idLineColor, colour);
}

void CEditableLine::OnColorDialogClose (juce::Uuid rowId, juce::Colour colour)
{
    if (rowId != colourRowId)
        return;

    // While the dialog is open OnColorUpdate only previews the colour; the undo step named
    // "line.color" belongs to this final commit.
    CommitDialogColour (idLineColor, "line.color", colour);
    TellLineChanged();
    repaint();
}

//==============================================================================
juce::String CEditableLine::GenerateNewStatement() const
{
    return ControlCode::FillNames ("%VARIABLE_NAME% = new KorvaleLine( \"%NAME%\", \"%DISPLAY_NAME%\", this );", *this);
}

int CEditableLine::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    using namespace ControlCode;
    auto named = [this] (const char* lineTemplate) { return WithVariableName (lineTemplate, *this); };

    // Each entry takes its key from lineCodeKeys by index, and removal uses the same array, so a
    // new statement needs its key there as well. For a line starting at (10, 20) the third entry
    // ends in "SetStartPosition( 10, 20 );".
    const std::vector<TCodeLine> lines = {
        { lineCodeKeys[0],
          FillColour (named ("%VARIABLE_NAME%.SetLineColor( new Color( %RED%, %GREEN%, %BLUE%, %ALPHA% ) );"),
                      GetLineColor()) },
        { lineCodeKeys[1], named ("%VARIABLE_NAME%.SetLineWidth( (float)%WIDTH% );")
                               .replace ("%WIDTH%", GeneralNumber (GetLineThickness())) },
        { lineCodeKeys[2], named ("%VARIABLE_NAME%.SetStartPosition( %X%, %Y% );")
                               .replace ("%X%", IntText (GetStartXPosition()))
                               .replace ("%Y%", IntText (GetStartYPosition())) },
        { lineCodeKeys[3], named ("%VARIABLE_NAME%.SetEndPosition( %X%, %Y% );")
                               .replace ("%X%", IntText (GetEndXPosition()))
                               .replace ("%Y%", IntText (GetEndYPosition())) },
        { lineCodeKeys[4],
          named ("%VARIABLE_NAME%.SetHasArrow( %ARROW% );").replace ("%ARROW%", BoolText (HasArrow())) },
        { lineCodeKeys[5], named ("%VARIABLE_NAME%.SetArrowWidth( (float)%WIDTH% );")
                               .replace ("%WIDTH%", GeneralNumber (GetArrowWidth())) },
        { lineCodeKeys[6], named ("%VARIABLE_NAME%.SetArrowLength( (float)%LENGTH% );")
                               .replace ("%LENGTH%", GeneralNumber (GetArrowLength())) },
    };

    return WriteLines (*this, editor, line, lines);
}

void CEditableLine::DeleteCustomInitializationCode (CCodeEditor* editor)
{
    ControlCode::RemoveLines (*this, editor, juce::StringArray (lineCodeKeys, (int) std::size (lineCodeKeys)));
}

void CEditableLine::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    // All the line's statements are removed and written anew rather than edited in place. The
    // start line is asked for after the removal, so it fits the text as it then stands.
    DeleteCustomInitializationCode (editor);
    AddCustomInitializationCodeToEditor (editor, GetLineNumberWhereCustomInitializationCodeShouldStart());
}

//==============================================================================
void CEditableLine::SetTopLeftPos (int x, int y, juce::UndoManager* undo)
{
    // The offsets and all four targets are computed before the first write, because getX() and
    // getY() change once the bounds are derived again. Moving the component from x 5 to 25 gives
    // dx 20, so ends at 10 and 50 go to 30 and 70; length and slope stay the same.
    auto dx = x - getX(), dy = y - getY();
    const std::pair<const juce::Identifier*, int> moved[] = { { &idStartX, GetStartXPosition() + dx },
                                                              { &idStartY, GetStartYPosition() + dy },
                                                              { &idEndX, GetEndXPosition() + dx },
                                                              { &idEndY, GetEndYPosition() + dy } };

    for (auto& [key, value] : moved)
        if (ReadCoordinate (controlTree, *key) != value)
            controlTree.setProperty (*key, value, undo);

    UpdateSizeAndPosition (undo);
    CEditableControl::SetTopLeftPos (x, y, undo);
}

void CEditableLine::SetInitialTopLeftPos (int x, int y, juce::UndoManager* undo)
{
    // Here x and y are the corner of the box around the end points, not of the component, which
    // ends up a margin further left and higher. The line's direction is kept: start (50, 10) and
    // end (10, 30) placed at (100, 100) become start (140, 100) and end (100, 120).
    auto sx = GetStartXPosition(), sy = GetStartYPosition(), ex = GetEndXPosition(), ey = GetEndYPosition();
    auto dx = std::abs (sx - ex), dy = std::abs (sy - ey);
    auto startLeft = sx <= ex, startTop = sy <= ey;

    controlTree.setProperty (idStartX, startLeft ? x : x + dx, undo);
    controlTree.setProperty (idStartY, startTop ? y : y + dy, undo);
    controlTree.setProperty (idEndX, startLeft ? x + dx : x, undo);
    controlTree.setProperty (idEndY, startTop ? y + dy : y, undo);
    UpdateSizeAndPosition (undo);
}

void CEditableLine::ValidatePosition (int& x, int& y) const
{
    auto m = margin;
    // The base class checks the corner of the line itself, without the margin, and the result is
    // shifted back. With a margin of 5, a component at x -5 is checked as 0, so the empty border
    // may lie outside.
    int cornerX = (int) ((float) x + m), cornerY = (int) ((float) y + m);
    CEditableControl::ValidatePosition (cornerX, cornerY);
    x = (int) ((float) cornerX - m);
    y = (int) ((float) cornerY - m);
}

bool CEditableLine::hitTest (int x, int y)
{
    if (! juce::Component::hitTest (x, y))
        return false;

    // The band reaches t pixels to either side of the line, and t is at least 2 so that thin lines
    // can be caught. Thickness 1 gives a band 4 wide, thickness 6 one of 12.
    auto t = juce::jmax (2, (int) GetLineThickness());
    juce::Path band;
    band.addLineSegment ({ LocalStart().toFloat(), LocalEnd().toFloat() }, (float) (2 * t));

    if (band.contains ((float) x, (float) y, (float) t))
        return true;

    // The handles take clicks only while the line is selected; otherwise a click in their corners,
    // off the band, falls through to what lies below.
    if (globalsServer == nullptr || globalsServer->GetSelectionStatus (this) == 0)
        return false;

    return HandleSquare (LocalStart()).contains (x, y) || HandleSquare (LocalEnd()).contains (x, y);
}

CEditableControl::TEdgeType CEditableLine::GetEdgeTypeFromPosition (const juce::MouseEvent& e) const
{
    auto near = [&e] (juce::Point<int> p)
    { return std::abs (e.x - p.x) <= handleSize / 2 && std::abs (e.y - p.y) <= handleSize / 2; };

    // The start is tested first, so it wins where both handles overlap, as on a very short line.
    if (near (LocalStart()))
        return kLineStartPoint;

    if (near (LocalEnd()))
        return kLineEndPoint;

    return kNoEdge;
}

juce::MouseCursor::StandardCursorType CEditableLine::GetCursorTypeForPosition (const juce::MouseEvent& e)
{
    auto edge = GetEdgeTypeFromPosition (e);
    return edge == kLineStartPoint || edge == kLineEndPoint ? juce::MouseCursor::UpDownLeftRightResizeCursor
                                                            : juce::MouseCursor::NormalCursor;
}

void CEditableLine::OnMouseDrag (const juce::MouseEvent& e)
{
    // Only end-point drags are handled here. Moving the whole line, and an Alt drag that has not
    // yet made its duplicate, go to the base class.
    if ((e.mods.isAltDown() && ! duplicateDragStarted) ||
        (grabbedEdge != kLineStartPoint && grabbedEdge != kLineEndPoint))
    {
        CEditableControl::OnMouseDrag (e);
        return;
    }

    auto delta = e.getPosition() - lastDragPoint;

    if (delta.isOrigin())
        return;

    lastDragPoint = e.getPosition();
    auto corner = getPosition();

    // One undo transaction covers the whole drag. The flag is set only once a transaction has
    // begun, so if that is not possible yet, the next movement tries again.
    if (! resizedDuringThisDrag)
    {
        auto name = GenerateUndoString (positionUndoKey);

        if (globalsServer != nullptr && GetUndoManager (false) != nullptr && globalsServer->CanBeginUndoTransaction())
        {
            globalsServer->BeginUndoTransaction (name);
            resizedDuringThisDrag = true;
        }
    }

    auto* undo = GetUndoManager (false);
    auto& xKey = grabbedEdge == kLineStartPoint ? idStartX : idEndX;
    auto& yKey = grabbedEdge == kLineStartPoint ? idStartY : idEndY;
    controlTree.setProperty (xKey, ReadCoordinate (controlTree, xKey) + delta.x, undo);
    controlTree.setProperty (yKey, ReadCoordinate (controlTree, yKey) + delta.y, undo);
    UpdateSizeAndPosition (undo);

    // Mouse positions are relative to the component, which may just have moved under the pointer,
    // so the stored point is corrected by that shift. Dragging the start 3 to the left moves the
    // component from x 5 to 2; the stored 2 becomes 5, where the resting pointer is now, and the
    // next delta is 0. Without this the end point would jump.
    lastDragPoint += corner - getPosition();
    repaint();
}

bool CEditableLine::OverlapsSelectionRect (juce::Rectangle<int> band) const
{
    // The bounds include the margin, so missing them rules the line out, but touching them is not
    // enough and the line's body is tested below. All coordinates here are the parent's.
    if (! band.intersects (getBounds()))
        return false;

    auto sx = GetStartXPosition(), sy = GetStartYPosition(), ex = GetEndXPosition(), ey = GetEndYPosition();
    auto t = GetLineThickness();

    // An upright line at least 2 thick is tested as a plain rectangle: at x 100 with thickness 4
    // it spans 98 to 102. Level lines follow the same way; thinner or slanted ones go on to the
    // path test.
    if (sx == ex && t >= 2.0f)
        return band.toFloat().intersects (
            juce::Rectangle<float> ((float) sx - t / 2.0f, (float) juce::jmin (sy, ey), t, (float) std::abs (ey - sy)));

    if (sy == ey && t >= 2.0f)
        return band.toFloat().intersects (
            juce::Rectangle<float> ((float) juce::jmin (sx, ex), (float) sy - t / 2.0f, (float) std::abs (ex - sx), t));

    auto inside = [&band] (int x, int y)
    { return band.getX() <= x && x <= band.getRight() && band.getY() <= y && y <= band.getBottom(); };

    // A line wholly inside the band crosses none of its edges, so the edge test below would miss
    // it.
    if (inside (sx, sy) && inside (ex, ey))
        return true;

    juce::Path body;
    body.addLineSegment ({ (float) sx, (float) sy, (float) ex, (float) ey }, t);
    auto r = band.toFloat();

    for (auto& edge : { juce::Line<float> (r.getTopLeft(), r.getTopRight()),
                        juce::Line<float> (r.getBottomLeft(), r.getBottomRight()),
                        juce::Line<float> (r.getTopLeft(), r.getBottomLeft()),
                        juce::Line<float> (r.getTopRight(), r.getBottomRight()) })
        if (body.intersectsLine (edge, 1.0f))
            return true;

    return false;
}
