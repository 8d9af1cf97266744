/*
 * Draws and edits a Bezier curve between a start and an end value, quadratic with one control
 * point or cubic with two. Values are kept in the units of a settable range; Normalised maps them
 * to 0 to 1 and PointAt maps those to pixels, in a horizontal or a vertical layout. A mouse press
 * records what was hit and a snapshot of its value, each drag event computes the new value from
 * that snapshot, and the release compares against it to report a change. Edits go out to Java
 * through TellJava, while the native setters called from Java post their changes to the message
 * thread, where painting and mouse handling run too.
 */
#include "KorvaleCurveControl.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "java/JavaEngine.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleComponentUndo.h"
#include "prefs/KorvalePrefs.h"

KorvaleCurveControl::KorvaleCurveControl (KorvaleObjects* objects) : KorvaleComponent (objects, this)
{
    // Creates the shared holder behind weak references now, while the control is being
    // constructed; otherwise the framework would create it lazily when the first weak reference is
    // taken.
    masterReference.getSharedPointer (this);
}

KorvaleCurveControl::~KorvaleCurveControl()
{
    // Weak references to this control turn null here, before its members and base classes are torn
    // down.
    masterReference.clear();
}

//==============================================================================
void KorvaleCurveControl::SaveToPresetTree (juce::ValueTree& tree)
{
    // Only the two control points are stored; the start and end values and the range are not part
    // of the preset.
    tree.setProperty (GetControlPoint1XPropertyName(), (double) controlPoint1.x, nullptr);
    tree.setProperty (GetControlPoint1YPropertyName(), (double) controlPoint1.y, nullptr);
    tree.setProperty (GetControlPoint2XPropertyName(), (double) controlPoint2.x, nullptr);
    tree.setProperty (GetControlPoint2YPropertyName(), (double) controlPoint2.y, nullptr);
}

void KorvaleCurveControl::LoadFromPresetTree (const juce::ValueTree& tree)
{
    // A property missing from the tree leaves its coordinate as it was, so a partial preset
    // changes only what it names.
    for (auto& property : { GetControlPoint1XPropertyName(), GetControlPoint1YPropertyName(),
                            GetControlPoint2XPropertyName(), GetControlPoint2YPropertyName() })
        if (tree.hasProperty (property))
            thread_safe_SetDoublePropertyValue ((double) tree[property], property, true, true, false);

    // Sent even when the tree held none of the four properties, so Java hears the coordinates
    // after every load.
    TellJava();
}

void KorvaleCurveControl::SetDoublePropertyValue (double value, const juce::String& property, bool updateGui, bool)
{
    // Off the message thread the call changes nothing; other threads have to go through
    // thread_safe_SetDoublePropertyValue.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Stays null for an unknown property name, in which case nothing is stored, sent or repainted.
    float* coordinate = nullptr;

    if (property == GetControlPoint1XPropertyName())
        coordinate = &controlPoint1.x;
    else if (property == GetControlPoint1YPropertyName())
        coordinate = &controlPoint1.y;
    else if (property == GetControlPoint2XPropertyName())
        coordinate = &controlPoint2.x;
    else if (property == GetControlPoint2YPropertyName())
        coordinate = &controlPoint2.y;

    if (coordinate == nullptr)
        return;

    *coordinate = (float) value;
    // Java is told whatever the caller passed as the last argument. The value is stored unclamped;
    // Normalised clamps it when it is drawn.
    TellJava();

    if (updateGui)
        repaint();
}

// Sets the one coordinate that stands for the control's value: x in edit type 2, y otherwise. In
// types 1 and 2 the other coordinate is its mirror within the range: with a range of 2 to 10, a
// free value of 3 gives 9. In type 0 the x coordinate stays where it was. Nothing is clamped here.
void KorvaleCurveControl::SetFreeCoordinate (double value)
{
    // The followed coordinate moves with the free one, as a drag moves it.
    if (controlPointEditType == 2)
    {
        controlPoint1.x = (float) value;
        controlPoint1.y = rangeMinimum + rangeMaximum - controlPoint1.x;
    }
    else
    {
        controlPoint1.y = (float) value;

        if (controlPointEditType == 1)
            controlPoint1.x = rangeMinimum + rangeMaximum - controlPoint1.y;
    }
}

void KorvaleCurveControl::SetComponentValue (double value, bool updateGui, bool notifyJava)
{
    SetFreeCoordinate (value);

    if (updateGui)
        repaint();

    if (notifyJava)
        TellJava();
}

// The value is passed on as it is, without scaling to the range, and the last flag is not used.
void KorvaleCurveControl::SetComponentNormalized (double value, bool updateGui, bool notifyJava, bool)
{
    SetComponentValue (value, updateGui, notifyJava);
}

// Does nothing until both the Java object and the method id are present. It sends the stored
// control points rather than EffectiveControlPoint1, and the start and end values are not among
// the arguments, even when a drag of their handles caused the call.
void KorvaleCurveControl::TellJava()
{
    if (javaOnValueEditedMethod != nullptr && javaObject != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, javaOnValueEditedMethod, (jdouble) controlPoint1.x,
                                                   (jdouble) controlPoint1.y, (jdouble) controlPoint2.x,
                                                   (jdouble) controlPoint2.y);
}

// Each link from the record to the tooltip manager may be missing; the tip is then skipped and the
// edit goes on.
void KorvaleCurveControl::ShowTip (bool whileDragging, bool untilMouseMoves)
{
    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr &&
        korvaleObjects->cabinetMgr->toolTipManager != nullptr)
        korvaleObjects->cabinetMgr->toolTipManager->DoTipFor (this, whileDragging, untilMouseMoves);
}

//==============================================================================
float KorvaleCurveControl::Clamp (float v) const
{
    // NaN fails both comparisons and is returned unchanged.
    return v < rangeMinimum ? rangeMinimum : (v > rangeMaximum ? rangeMaximum : v);
}

// Maps a value to its place in the range: with 2 to 10, 4 gives 0.25 and 12 is first clamped to 10
// and gives 1. An empty range would divide by zero, so the clamped value itself is returned.
float KorvaleCurveControl::Normalised (float v) const
{
    auto span = rangeMaximum - rangeMinimum;
    return span > 0.0f ? (Clamp (v) - rangeMinimum) / span : Clamp (v);
}

// The control point as it is drawn. In edit types 1 and 2 the dependent coordinate is computed
// afresh and its stored value ignored, so the curve obeys the mirror rule even after Java stored
// an arbitrary pair: with a range of 0 to 1 and type 1, a y of 0.2 is drawn at x 0.8.
juce::Point<float> KorvaleCurveControl::EffectiveControlPoint1() const
{
    if (controlPointEditType == 1)
        return { rangeMinimum + rangeMaximum - controlPoint1.y, controlPoint1.y };

    if (controlPointEditType == 2)
        return { controlPoint1.x, rangeMinimum + rangeMaximum - controlPoint1.x };

    return controlPoint1;
}

// Takes both arguments as 0 to 1. The drawing area is inset by the curve thickness on every side
// to leave room for the stroke, and never gets negative in a tiny control. Horizontally, time runs
// to the right and value upwards, hence the flip; vertically, time runs down and value to the
// right. At 104 by 54 pixels with thickness 2, time 0.5 and value 0.25 give (52, 39.5)
// horizontally and (27, 27) vertically.
juce::Point<float> KorvaleCurveControl::PointAt (float time, float value) const
{
    auto t = curveThickness;
    auto width = juce::jmax ((float) getWidth() - 2.0f * t, 0.0f);
    auto height = juce::jmax ((float) getHeight() - 2.0f * t, 0.0f);

    if (horizontal)
        return { t + width * time, t + height * (1.0f - value) };

    return { t + width * value, t + height * time };
}

juce::Path KorvaleCurveControl::CurvePath() const
{
    // In a control point x is the time and y the value, the same order that PointAt takes.
    auto effective = EffectiveControlPoint1();
    juce::Path path;
    path.startNewSubPath (PointAt (0.0f, Normalised (startValue)));
    auto end = PointAt (1.0f, Normalised (endValue));
    auto first = PointAt (Normalised (effective.x), Normalised (effective.y));

    if (curveType == 1)
        path.quadraticTo (first, end);
    else
        path.cubicTo (first, PointAt (Normalised (controlPoint2.x), Normalised (controlPoint2.y)), end);

    return path;
}

// True when the curve itself is the only thing to grab. The mouse handlers then skip hit testing
// and treat a press anywhere in the control as a press on the curve, like a slider.
bool KorvaleCurveControl::IsSingleValue() const
{
    return curveType == 1 && controlPointEditType != 0 && ! startHandleEnabled && ! endHandleEnabled;
}

// The top left corner of the handle's square. Its travel is shortened by the handle size so that
// the square stays inside: at height 60 and size 10, value 1 gives y 0 and value 0 gives y 50.
// PointAt insets by the curve thickness instead, so handle and curve end need not meet exactly.
juce::Point<int> KorvaleCurveControl::StartHandle() const
{
    auto n = Normalised (startValue);

    if (horizontal)
        return { 0, (int) ((1.0f - n) * (float) (getHeight() - handleSize)) };

    return { (int) (n * (float) (getWidth() - handleSize)), 0 };
}

juce::Point<int> KorvaleCurveControl::EndHandle() const
{
    auto n = Normalised (endValue);

    if (horizontal)
        return { getWidth() - handleSize, (int) ((1.0f - n) * (float) (getHeight() - handleSize)) };

    return { (int) (n * (float) (getWidth() - handleSize)), getHeight() - handleSize };
}

// Like StartHandle, but placed on both axes; in the vertical layout x and y swap roles, as in
// PointAt. Painting and hit testing both use it, so the outline seen is the area that can be
// grabbed.
juce::Point<int> KorvaleCurveControl::ControlPointHandle (float x, float y) const
{
    if (horizontal)
        return { (int) (Normalised (x) * (float) (getWidth() - handleSize)),
                 (int) ((1.0f - Normalised (y)) * (float) (getHeight() - handleSize)) };

    return { (int) (Normalised (y) * (float) (getWidth() - handleSize)),
             (int) (Normalised (x) * (float) (getHeight() - handleSize)) };
}

// The left and top edges count as inside, the right and bottom ones do not: corner 10 with size 8
// covers 10 to 17.
bool KorvaleCurveControl::HandleContains (juce::Point<int> corner, int size, juce::Point<int> point)
{
    return corner.x <= point.x && point.x < corner.x + size && corner.y <= point.y && point.y < corner.y + size;
}

// The order of the tests decides between overlapping handles: control point 1 wins, then control
// point 2, the start and the end. The curve comes last and is a target only for a quadratic curve
// in edit type 1 or 2, where control point 1 has no handle of its own.
KorvaleCurveControl::TCurveHitType KorvaleCurveControl::GetHitType (juce::Point<float> point) const
{
    juce::Point<int> p ((int) point.x, (int) point.y);
    auto quadraticSingle = curveType == 1 && controlPointEditType != 0;

    if (! quadraticSingle)
    {
        if (HandleContains (ControlPointHandle (controlPoint1.x, controlPoint1.y), handleSize, p))
            return hitControlPoint1;

        if (curveType == 0 && HandleContains (ControlPointHandle (controlPoint2.x, controlPoint2.y), handleSize, p))
            return hitControlPoint2;
    }

    if (startHandleEnabled && HandleContains (StartHandle(), handleSize, p))
        return hitStartPoint;

    if (endHandleEnabled && HandleContains (EndHandle(), handleSize, p))
        return hitEndPoint;

    if (quadraticSingle)
    {
        // A short diagonal through the mouse position stands for the pointer, reaching half the
        // thickness each way on both axes. The 2.0 passed to intersectsLine is the tolerance for
        // flattening the path into lines, not extra reach.
        auto half = curveThickness / 2.0f;
        juce::Line<float> across (point.x - half, point.y - half, point.x + half, point.y + half);

        if (CurvePath().intersectsLine (across, 2.0f))
            return hitCurve;
    }

    return hitNothing;
}

// The resize arrows follow the screen axis of the free coordinate: in edit type 1 that is the
// value, which runs up and down when horizontal and sideways when vertical.
juce::MouseCursor KorvaleCurveControl::EditCursor() const
{
    if (controlPointEditType == 1)
        return horizontal ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::LeftRightResizeCursor;

    if (controlPointEditType == 2)
        return horizontal ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor;

    return juce::MouseCursor::DraggingHandCursor;
}

//==============================================================================
void KorvaleCurveControl::paint (juce::Graphics& g)
{
    // The state indexes colour arrays of four entries, so it is limited to 0 to 3 before use.
    auto state = juce::jlimit (0, 3, visualState);
    auto t = curveThickness;
    auto bounds = getLocalBounds().toFloat();
    auto rounded = roundedCorners && cornerSize > 0.0f;

    g.setColour (backgroundColours[state]);

    if (rounded)
        g.fillRoundedRectangle (bounds, cornerSize);
    else
        g.fillRect (bounds);

    auto start = PointAt (0.0f, Normalised (startValue));
    auto end = PointAt (1.0f, Normalised (endValue));
    const float dashes[] = { 5.0f, 5.0f };
    // The dashed line goes down first, so the curve covers it where they meet.
    g.setColour (dottedLineColours[state]);
    g.drawDashedLine ({ start, end }, dashes, 2, t);

    // Control point 1 in the middle of both axes bends nothing: the curve is a straight line.
    auto effective = EffectiveControlPoint1();
    g.setColour (curveColours[state]);

    if (std::abs ((double) Normalised (effective.x) - 0.5) < straightLineTolerance &&
        std::abs ((double) Normalised (effective.y) - 0.5) < straightLineTolerance)
        g.drawLine ({ start, end }, t);
    else
        g.strokePath (CurvePath(), juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (borderSize > 0.0f)
    {
        g.setColour (borderColours[state]);

        if (rounded)
            g.drawRoundedRectangle (bounds, cornerSize, borderSize);
        else
            g.drawRect (bounds, borderSize);
    }

    // Handles show only while the mouse is over the control or pressing it, and only when it can
    // be edited.
    if ((visualState != 1 && visualState != 2) || ! editable)
        return;

    auto quadraticSingle = curveType == 1 && controlPointEditType != 0;

    // The curve is the whole handle here, so there is no square to outline.
    if (quadraticSingle && ! startHandleEnabled && ! endHandleEnabled)
        return;

    // Unlike the other colour arrays, handleColours is indexed by handle, not by visual state: 0
    // and 1 for the control points, 2 for the start and 3 for the end.
    auto outline = [&] (juce::Point<int> corner, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawRect (corner.x, corner.y, handleSize, handleSize, 1);
    };

    if (startHandleEnabled)
        outline (StartHandle(), handleColours[2]);

    if (endHandleEnabled)
        outline (EndHandle(), handleColours[3]);

    if (quadraticSingle)
        return;

    outline (ControlPointHandle (controlPoint1.x, controlPoint1.y), handleColours[0]);

    if (curveType == 0)
        outline (ControlPointHandle (controlPoint2.x, controlPoint2.y), handleColours[1]);
}

//==============================================================================
void KorvaleCurveControl::mouseEnter (const juce::MouseEvent& e)
{
    visualState = 1;
    // The conditional binds last: a control that is not editable, or that has a single value,
    // counts as hit on the curve without a test.
    hoverHit = editable && ! IsSingleValue() ? GetHitType (e.position) : hitCurve;
    repaint();
    setMouseCursor (EditCursor());
}

void KorvaleCurveControl::mouseMove (const juce::MouseEvent& e)
{
    // In edit types 1 and 2 the hit test runs only when hoverHitTestAlways is set; otherwise any
    // position counts as the curve.
    auto hit = hoverHitTestAlways || controlPointEditType == 0 ? GetHitType (e.position) : hitCurve;

    if (editable && curveType == 1 && controlPointEditType != 0 && (hit == hitCurve || ! hoverHitTestAlways))
        setMouseCursor (EditCursor());

    if ((visualState == 1 || visualState == 2) && editable && ! IsSingleValue())
    {
        // Compared before hoverHit is overwritten, so that moving within one target causes no
        // repaint.
        auto changed = hit != hoverHit;
        hoverHit = hit;

        if (hit == hitNothing)
            setMouseCursor (juce::MouseCursor::NormalCursor);
        else if (hit == hitCurve)
            setMouseCursor (EditCursor());
        else
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);

        if (changed)
            repaint();
    }

    ProcessMouseMoveForNotifications (e);
}

void KorvaleCurveControl::mouseExit (const juce::MouseEvent& e)
{
    visualState = 0;
    repaint();
    ProcessMouseExitForNotifications (e);
}

void KorvaleCurveControl::mouseDown (const juce::MouseEvent& e)
{
    // The undo step of a drag is named after the control's name.
    if (ModuleWantsUndo())
        korvaleObjects->cabinetMgr->undoManager.beginNewTransaction (TRANS ("Set") + " " + name);

    // Taken before the hit test, so control point 1 and the curve need no case below. For the
    // start and end handles only x is replaced, and it holds the value at the press.
    dragSnapshot = controlPoint1;

    if (editable)
    {
        dragHit = IsSingleValue() ? hitCurve : GetHitType (e.position);

        if (dragHit == hitControlPoint2)
            dragSnapshot = controlPoint2;
        else if (dragHit == hitStartPoint)
            dragSnapshot.x = startValue;
        else if (dragHit == hitEndPoint)
            dragSnapshot.x = endValue;
    }
    else
    {
        // Nothing will be dragged, but the pressed look and the notification to Java still follow.
        dragHit = hitNothing;
    }

    visualState = 2;
    repaint();
    setMouseCursor (EditCursor());
    ProcessMouseDownForNotifications (e);
}

// Works from the distance to the press position and the snapshot, not from the previous event, so
// rounding does not add up and a drag beyond the limit has to come back the same way. Moving 50
// pixels right and 30 up gives dx 0.25 and up 0.15; from (0.5, 0.5) a control point goes to (0.75,
// 0.65) horizontally. Vertically, where time runs down, it goes to (0.35, 0.75). The step depends
// on neither the size of the control nor the span of the range.
void KorvaleCurveControl::mouseDrag (const juce::MouseEvent& e)
{
    // 200 pixels move one unit of value.
    auto offset = e.position - e.mouseDownPosition;
    auto dx = juce::roundToInt (offset.x) / 200.0;
    auto up = -juce::roundToInt (offset.y) / 200.0;

    if (dragHit == hitControlPoint1 || dragHit == hitControlPoint2)
    {
        auto& point = dragHit == hitControlPoint1 ? controlPoint1 : controlPoint2;
        auto before = point;
        point.x = Clamp ((float) (horizontal ? dragSnapshot.x + dx : dragSnapshot.x - up));
        point.y = Clamp ((float) (horizontal ? dragSnapshot.y + up : dragSnapshot.y + dx));
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);

        // A point held at the limit of the range stays equal, so Java gets no repeated calls.
        if (point != before)
            TellJava();
    }
    else if (dragHit == hitStartPoint || dragHit == hitEndPoint)
    {
        auto& end = dragHit == hitStartPoint ? startValue : endValue;
        auto before = end;
        end = Clamp ((float) (dragSnapshot.x + (horizontal ? up : dx)));
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);

        if (end != before)
            TellJava();
    }
    else if (dragHit == hitCurve)
    {
        auto before = controlPoint1;

        // Only the free coordinate is clamped; its mirror then falls within the range by itself.
        if (controlPointEditType == 1)
        {
            controlPoint1.y = Clamp ((float) (dragSnapshot.y + (horizontal ? up : dx)));
            controlPoint1.x = rangeMinimum + rangeMaximum - controlPoint1.y;
        }
        else if (controlPointEditType == 2)
        {
            controlPoint1.x = Clamp ((float) (dragSnapshot.x + (horizontal ? dx : -up)));
            controlPoint1.y = rangeMinimum + rangeMaximum - controlPoint1.x;
        }

        setMouseCursor (EditCursor());

        if (controlPoint1 != before)
            TellJava();
    }

    // These follow for every drag event, also when the value did not move or nothing was hit.
    repaint();
    ShowTip (true, true);
    sendChangeMessage();
    ProcessMouseMoveForNotifications (e);
}

void KorvaleCurveControl::mouseUp (const juce::MouseEvent& e)
{
    // Read before the state goes back to hover, since a release counts as the end of an edit only
    // after a press.
    auto wasPushed = visualState == 2;
    visualState = 1;
    repaint();

    if (wasPushed && dragHit == hitCurve)
    {
        // The free coordinate at the press. It is compared with GetComponentValue and both go into
        // the undo step, so the two must mean the same coordinate.
        double before = controlPointEditType == 2 ? dragSnapshot.x : dragSnapshot.y;
        auto after = GetComponentValue();

        if (after != before)
        {
            sendChangeMessage();
            OnValueChangedViaDrag (hitCurve);

            // perform takes ownership of the action and runs it at once, within the transaction
            // that mouseDown began. Only drags of the curve record a step; drags of the handles do
            // not.
            if (ModuleWantsUndo())
                korvaleObjects->cabinetMgr->undoManager.perform (
                    new KorvaleComponentUndo (korvaleObjects, this, before, after, true));
        }
    }
    else if (wasPushed && (dragHit == hitControlPoint1 || dragHit == hitControlPoint2))
    {
        if ((dragHit == hitControlPoint1 ? controlPoint1 : controlPoint2) != dragSnapshot)
        {
            sendChangeMessage();
            OnValueChangedViaDrag (dragHit);
        }
    }
    else if (wasPushed && (dragHit == hitStartPoint || dragHit == hitEndPoint))
    {
        // Only x of the snapshot holds the old start or end value; y still belongs to control
        // point 1.
        if ((dragHit == hitStartPoint ? startValue : endValue) != dragSnapshot.x)
        {
            sendChangeMessage();
            OnValueChangedViaDrag (dragHit);
        }
    }

    ProcessMouseUpForNotifications (e);
}

void KorvaleCurveControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
    {
        // The preference chooses between typing a value into the tip and resetting both control
        // points to the default; the start and end values are kept either way. Without a cabinet
        // manager neither happens, but the notification below still goes out.
        if (KorvalePrefs::GetInstance()->settings.DoubleClickToEdit)
        {
            if (auto* tips = korvaleObjects->cabinetMgr->toolTipManager.get())
                tips->EditTip (this);
        }
        else
        {
            controlPoint1 = controlPoint2 = { defaultControlPointValue, defaultControlPointValue };
            ShowTip (false, true);
        }
    }

    repaint();
    ProcessMouseDoubleClickForNotifications (e);
}

void KorvaleCurveControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&)
{
    // The wheel edits nothing; it only reaches Java as the double-click notification.
    ProcessMouseDoubleClickForNotifications (e);
}

//==============================================================================
void KorvaleCurveControl::SetColours (JNIEnv* env, jobject object, ColourSet KorvaleCurveControl::*colours, int red,
                                      int green, int blue, int alpha, int state)
{
    auto colour = ColourFromJava (red, green, blue, alpha);
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [colours, colour, state] (KorvaleCurveControl& c)
                                            {
                                                // Any state but the four sets all of them.
                                                for (int i = 0; i < 4; ++i)
                                                    if (state == i || ! juce::isPositiveAndBelow (state, 4))
                                                        (c.*colours)[i] = colour;
                                            });
}

void KorvaleCurveControl::SetBackgroundColorNative (JNIEnv* env, jobject object, int red, int green, int blue,
                                                    int alpha, int state)
{
    SetColours (env, object, &KorvaleCurveControl::backgroundColours, red, green, blue, alpha, state);
}

void KorvaleCurveControl::SetBorderColorNative (JNIEnv* env, jobject object, int red, int green, int blue, int alpha,
                                                int state)
{
    SetColours (env, object, &KorvaleCurveControl::borderColours, red, green, blue, alpha, state);
}

void KorvaleCurveControl::SetCurveColorNative (JNIEnv* env, jobject object, int red, int green, int blue, int alpha,
                                               int state)
{
    SetColours (env, object, &KorvaleCurveControl::curveColours, red, green, blue, alpha, state);
}

void KorvaleCurveControl::SetDottedLineColorNative (JNIEnv* env, jobject object, int red, int green, int blue,
                                                    int alpha, int state)
{
    SetColours (env, object, &KorvaleCurveControl::dottedLineColours, red, green, blue, alpha, state);
}

// A size of zero or less makes paint leave the border out.
void KorvaleCurveControl::SetBorderSizeNative (JNIEnv* env, jobject object, float size)
{
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [size] (KorvaleCurveControl& c)
                                            {
                                                c.borderSize = size;
                                                c.repaint();
                                            });
}

// The thickness also sets the inset in PointAt and the reach of the curve's hit test, so changing
// it moves the curve as well.
void KorvaleCurveControl::SetCurveThicknessNative (JNIEnv* env, jobject object, float thickness)
{
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [thickness] (KorvaleCurveControl& c)
                                            {
                                                c.curveThickness = thickness;
                                                c.repaint();
                                            });
}

// Stored as given, even outside the range; Normalised clamps it for drawing.
void KorvaleCurveControl::SetStartValueNative (JNIEnv* env, jobject object, float value)
{
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [value] (KorvaleCurveControl& c)
                                            {
                                                c.startValue = value;
                                                c.repaint();
                                            });
}

void KorvaleCurveControl::SetEndValueNative (JNIEnv* env, jobject object, float value)
{
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [value] (KorvaleCurveControl& c)
                                            {
                                                c.endValue = value;
                                                c.repaint();
                                            });
}

void KorvaleCurveControl::SetRangeNative (JNIEnv* env, jobject object, float a, float b)
{
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [a, b] (KorvaleCurveControl& c)
                                            {
                                                // The bounds may come in either order: 1 and 0 give
                                                // the range 0 to 1. Both must be set before the
                                                // loop, because Clamp reads them.
                                                c.rangeMinimum = juce::jmin (a, b);
                                                c.rangeMaximum = juce::jmax (a, b);

                                                // The clamping is lasting: a value of 0.8 cut to 0.5
                                                // by a narrower range does not return when the range
                                                // is widened again.
                                                for (auto* v :
                                                     { &c.startValue, &c.endValue, &c.controlPoint1.x,
                                                       &c.controlPoint1.y, &c.controlPoint2.x, &c.controlPoint2.y })
                                                    *v = c.Clamp (*v);
                                            });
}

void KorvaleCurveControl::SetEditableNative (JNIEnv* env, jobject object, bool isEditable)
{
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [isEditable] (KorvaleCurveControl& c)
                                            {
                                                c.editable = isEditable;
                                                // Asked after the flag is stored, so that an answer
                                                // depending on it is up to date. It is passed twice
                                                // because child components follow the same rule.
                                                auto takesClicks = c.NeedsMouseEvents();
                                                c.setInterceptsMouseClicks (takesClicks, takesClicks);
                                            });
}

void KorvaleCurveControl::SetHorizontalNative (JNIEnv* env, jobject object, bool isHorizontal)
{
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [isHorizontal] (KorvaleCurveControl& c)
                                            {
                                                c.horizontal = isHorizontal;
                                                c.repaint();
                                            });
}

void KorvaleCurveControl::SetHasRoundedCornersNative (JNIEnv* env, jobject object, bool rounded)
{
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [rounded] (KorvaleCurveControl& c)
                                            {
                                                c.roundedCorners = rounded;
                                                c.repaint();
                                            });
}

void KorvaleCurveControl::SetCurveTypeNative (JNIEnv* env, jobject object, int type)
{
    // Type 0 is the cubic curve with two control points; any other number becomes 1, the quadratic
    // one.
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [type] (KorvaleCurveControl& c) { c.curveType = type == 0 ? 0 : 1; });
}

void KorvaleCurveControl::SetControlPointEditTypeNative (JNIEnv* env, jobject object, int type)
{
    // Anything but 1 or 2 becomes 0, where both coordinates move freely. The stored point is not
    // adjusted; EffectiveControlPoint1 applies the mirror rule when drawing, and the next edit
    // stores it.
    PostControlChange<KorvaleCurveControl> (
        env, object, [type] (KorvaleCurveControl& c) { c.controlPointEditType = type == 1 || type == 2 ? type : 0; });
}

// Takes the pair unclamped and does not call TellJava, so a change made by Java is not echoed back
// to it.
void KorvaleCurveControl::SetControlPoint1Native (JNIEnv* env, jobject object, float x, float y)
{
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [x, y] (KorvaleCurveControl& c)
                                            {
                                                c.controlPoint1 = { x, y };
                                                c.repaint();
                                            });
}

// The second point is drawn and can be grabbed only while the curve is cubic, but it is kept in
// the other type too.
void KorvaleCurveControl::SetControlPoint2Native (JNIEnv* env, jobject object, float x, float y)
{
    PostControlChange<KorvaleCurveControl> (env, object,
                                            [x, y] (KorvaleCurveControl& c)
                                            {
                                                c.controlPoint2 = { x, y };
                                                c.repaint();
                                            });
}
