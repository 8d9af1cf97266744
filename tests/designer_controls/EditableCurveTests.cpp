/*
 * Checks a curve control in three places that have to agree: its stored properties, the live curve
 * drawn from them, and the source lines generated for it. A property change flows from the tree
 * into the live fields, where values outside their range are brought back in. A finished drag goes
 * the other way and writes the live point into the tree. Generated code is read back from the
 * editor, so it has to be generated before its lines can be looked up or deleted.
 */
#include "ControlSourceTest.h"
#include "designer_controls/EditableCurve.h"

using V = CEditableCurve;

TEST_F (ControlSourceTest, NewCurveHoldsItsDefaultsAndTheLiveCurveFollowsTheTree)
{
    auto* curve = dynamic_cast<CEditableCurve*> (Add (kControlTypeCurve, 10, 10));
    ASSERT_NE (curve, nullptr);
    EXPECT_EQ (curve->getBounds(), juce::Rectangle<int> (10, 10, 50, 50));
    // The default is a float widened to double, about 0.200000003, so comparing it with the double
    // 0.2 would fail.
    EXPECT_EQ ((double) curve->controlTree[V::idControlValueX], (double) 0.2f);
    EXPECT_EQ (curve->controlTree[V::idBorderColorHoverState].toString(), "ff2d3741");
    EXPECT_FALSE ((bool) curve->controlTree[C::lockAspectRatio]);
    EXPECT_EQ (curve->curveType, 1);
    EXPECT_EQ (curve->controlPoint1, juce::Point<float> (0.2f, 0.2f));
    EXPECT_EQ (curve->endValue, 1.0f);
    EXPECT_TRUE (curve->startHandleEnabled && curve->endHandleEnabled && curve->hoverHitTestAlways);
    // Twenty fits four kinds of colour, each with one common colour and four for the mouse states.
    EXPECT_EQ (curve->colorCombos.size(), 20);

    // Pairs a stored value with the live field it lands in. An edit type outside the known ones,
    // such as 3 or -1, falls back to 0, while a curve type of 2 becomes 1.
    const std::tuple<const juce::Identifier*, juce::var, int V::*, int> mapped[] = {
        { &V::idControlPt1EditType, 3, &V::controlPointEditType, 0 },
        { &V::idControlPt1EditType, -1, &V::controlPointEditType, 0 },
        { &V::idControlPt1EditType, 2, &V::controlPointEditType, 2 },
        { &V::idCurveType, 2, &V::curveType, 1 },
        { &V::idCurveType, 0, &V::curveType, 0 },
    };

    for (auto& [key, value, field, expected] : mapped)
    {
        curve->controlTree.setProperty (*key, value, nullptr);
        EXPECT_EQ (curve->*field, expected) << key->toString() << " " << value.toString();
    }

    curve->controlTree.setProperty (V::idMinValue, 1.0, nullptr);
    curve->controlTree.setProperty (V::idMaxValue, 0.0, nullptr);
    // The tree now holds a minimum of 1 and a maximum of 0, and the live range is put in order
    // instead of being taken reversed.
    EXPECT_EQ (curve->rangeMinimum, 0.0f);
    EXPECT_EQ (curve->rangeMaximum, 1.0f);

    curve->controlTree.setProperty (V::idUseCustomStateBorderColors, true, nullptr);
    // Slot 1 takes the stored hover colour once custom border colours are switched on.
    EXPECT_EQ (curve->borderColours[1], juce::Colour (0xff2d3741u));
}

TEST_F (ControlSourceTest, CurveBlockHoldsItsFixedLinesAndTheStateGroupsAskedFor)
{
    auto* curve = dynamic_cast<CEditableCurve*> (Add (kControlTypeCurve, 10, 10));
    curve->controlTree.setProperty (C::idVariableName, "env", nullptr);
    curve->controlTree.setProperty (V::idControlValue2X, 0.5, nullptr);
    curve->controlTree.setProperty (V::idStartValue, 0.25, nullptr);
    curve->controlTree.setProperty (V::idDottedLineColor, "#FF808080", nullptr);

    // Decimals differ by statement: the start value 0.25 is written with one, as 0.2, and the
    // control points with two, as 0.50. Colours are stored as alpha, red, green, blue in hex and
    // written as red, green, blue, alpha, so ff2d3741 becomes 45, 55, 65, 255. A leading # is
    // accepted.
    EXPECT_EQ (
        CustomLines (*curve),
        juce::StringArray (
            { "env.SetRange( (float)0.0, (float)1.0 );", "env.SetStartValue( (float)0.2 );",
              "env.SetEndValue( (float)1.0 );", "env.SetControlPoint1( (float)0.20, (float)0.20 );",
              "env.SetControlPoint2( (float)0.50, (float)0.20 );", "env.SetCurveThickness( (float)1.5 );",
              "env.SetBorderSize( (float)1.0 );", "env.SetHasRoundedCorners( true );",
              "env.SetCurveType( KorvaleCurve.CurveType.Quadratic );",
              "env.SetControlPoint1EditType( KorvaleCurve.ControlPt1EditType.BothXAndYEditable );",
              "env.SetBackgroundColor( new Color( 45, 55, 65, 255), KorvaleCurve.MouseState.ALL_Mouse_States );",
              "env.SetCurveColor( new Color( 255, 128, 128, 255), KorvaleCurve.MouseState.ALL_Mouse_States );",
              "env.SetBorderColor( new Color( 0, 0, 0, 255), KorvaleCurve.MouseState.ALL_Mouse_States );",
              "env.SetDottedLineColor( new Color( 128, 128, 128, 255), KorvaleCurve.MouseState.ALL_Mouse_States );",
              "env.SetEditable( true );", "env.SetHorizontal( true );" }));

    curve->controlTree.setProperty (V::idUseCustomStateDottedLineColors, true, nullptr);
    auto lines = CustomLines (*curve);
    // One group adds a line for each of four mouse states: 16 + 4 = 20. It starts at index 14,
    // after the common colours and before SetEditable.
    ASSERT_EQ (lines.size(), 20);
    EXPECT_TRUE (lines[14].endsWith ("KorvaleCurve.MouseState.Normal );") && lines[14].contains ("SetDottedLineColor"));

    for (auto* flag :
         { &V::idUseCustomStateCurveColors, &V::idUseCustomStateBackgroundColors, &V::idUseCustomStateBorderColors })
        curve->controlTree.setProperty (*flag, true, nullptr);

    lines = CustomLines (*curve);
    // All four groups give 16 + 4 * 4 = 32 lines. Their order is fixed and does not follow the
    // order of switching on, since the dotted line group was first and still comes last.
    ASSERT_EQ (lines.size(), 32);
    EXPECT_TRUE (lines[14].contains ("SetCurveColor") && lines[18].contains ("SetBackgroundColor") &&
                 lines[22].contains ("SetBorderColor") && lines[26].contains ("SetDottedLineColor"));

    // Updating twice leaves one block, right after the standard statements.
    Generate (*curve);
    Generate (*curve);
    auto source = SourceLines();
    // indexOf finds the first line with this text, so the check also fails if an earlier copy of
    // the block was left behind.
    EXPECT_EQ (source.indexOf (source[hub.GetSourceCodeLineNumberForControl (curve, "curve.setRange")]),
               hub.GetSourceCodeLineNumberForControl (curve, "control.SetSize") + 1);
    auto count = 0;
    for (auto& line : source)
        count += line.contains ("env.SetRange(") ? 1 : 0;
    EXPECT_EQ (count, 1);
    curve->DeleteCustomInitializationCode (hub.codeEditor.get());
    auto text = SourceLines().joinIntoString ("\n");
    EXPECT_FALSE (text.contains ("env.SetRange") || text.contains ("env.SetCurveColor") ||
                  text.contains ("env.SetHorizontal"));
    // Deleting removes the curve's own block and leaves the standard statements, such as the size,
    // in place.
    EXPECT_TRUE (text.contains ("env.SetSize"));
}

TEST_F (ControlSourceTest, CurveRangeEditsKeepValuesInsideAsOneStepAndRefuseAnEmptyRange)
{
    auto* curve = dynamic_cast<CEditableCurve*> (Add (kControlTypeCurve, 10, 10));
    curve->controlTree.setProperty (V::idStartValue, 0.5, nullptr);
    hub.undoManager.clearUndoHistory();

    // Start value 0.5 and end value 1 lie above the new maximum and are pulled down to 0.25, while
    // the control point at 0.2 already fits and stays. All of it has to sit in one step, as the
    // single undo below shows.
    Edit (curve, V::idMaxValue, "0.25");
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("curve.maxValue.1"));
    EXPECT_EQ ((double) curve->controlTree[V::idStartValue], 0.25);
    EXPECT_EQ ((double) curve->controlTree[V::idEndValue], 0.25);
    EXPECT_EQ ((double) curve->propertyPanelTree[V::idEndValue], 0.25);
    EXPECT_EQ ((double) curve->controlTree[V::idControlValueX], (double) 0.2f);

    ASSERT_TRUE (hub.undoManager.undo());
    EXPECT_EQ ((double) curve->controlTree[V::idMaxValue], 1.0);
    EXPECT_EQ ((double) curve->controlTree[V::idStartValue], 0.5);
    EXPECT_EQ ((double) curve->controlTree[V::idEndValue], 1.0);

    // Queues the answer to the message. After the undo the maximum is 1 again, so a minimum of 1
    // would leave an empty range and is refused, with the grid going back to 0.
    responder.PushResult (1);
    Edit (curve, V::idMinValue, "1");
    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (responder.GetLastRequest().title, "invalid.curve.min.title");
    EXPECT_EQ ((double) curve->propertyPanelTree[V::idMinValue], 0.0);
    EXPECT_TRUE (hub.GetUndoNames() == juce::StringArray ("curve.maxValue.1") || hub.GetUndoNames().isEmpty());

    // A colour dialog through several colours is one step; a finished drag of a point is one step.
    hub.undoManager.clearUndoHistory();
    auto& combo = curve->colorCombos.getReference (3);
    curve->OnColorDialogOpen (combo.dialogID, juce::Colour (0xff808080u));
    curve->OnColorUpdate (combo.dialogID, juce::Colour (0xff112233u));
    curve->OnColorUpdate (combo.dialogID, juce::Colour (0xff445566u));
    // The live curve shows each colour while the dialog is still open, before anything is finally
    // chosen.
    EXPECT_EQ (curve->dottedLineColours[0], juce::Colour (0xff445566u));
    curve->OnColorDialogClose (combo.dialogID, juce::Colour (0xff445566u));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("curve.dottedLineColor.1"));

    hub.CloseTransaction();
    // Stands in for the mouse: the live point is moved first, and the callback then copies it to
    // the tree. Both coordinates belong to one step, so one undo restores them and moves the live
    // point back.
    curve->controlPoint2 = { 0.7f, 0.9f };
    curve->OnValueChangedViaDrag (KorvaleCurveControl::hitControlPoint2);
    EXPECT_EQ ((double) curve->controlTree[V::idControlValue2X], (double) 0.7f);
    EXPECT_EQ ((double) curve->controlTree[V::idControlValue2Y], (double) 0.9f);
    EXPECT_EQ (hub.GetUndoNames()[0], "curve.controlPt2.1");
    ASSERT_TRUE (hub.undoManager.undo());
    EXPECT_EQ ((double) curve->controlTree[V::idControlValue2Y], (double) 0.2f);
    EXPECT_EQ (curve->controlPoint2, juce::Point<float> (0.2f, 0.2f));

    // Rows follow the curve type and the edit type.
    Edit (curve, V::idCurveType, 0);
    auto rows = RowTooltips (*curve);
    EXPECT_TRUE (rows.contains ("props.tooltip.curve.ctrlPt2.y"));
    EXPECT_FALSE (rows.contains ("props.tootlip.curve.editType"));
    Edit (curve, V::idCurveType, 1);
    Edit (curve, V::idControlPt1EditType, 1);
    // The tooltips are a snapshot, so they must be read again after the edits. With curve type 1
    // the second point has no row, and edit type 1 leaves just the y row of the first.
    rows = RowTooltips (*curve);
    EXPECT_FALSE (rows.contains ("props.tooltip.curve.ctrlPt1.x"));
    EXPECT_TRUE (rows.contains ("props.tooltip.curve.ctrlPt1.y"));
    EXPECT_FALSE (rows.contains ("props.tooltip.curve.ctrlPt2.x"));
}

// The stored tree has little more than an id and a start value. Defaults may fill in what is
// missing but must not replace the stored 0.75, which has to reach the live curve as well.
TEST_F (ControlSourceTest, StoredCurveWithoutItsPropertiesLoadsWithTheDefaults)
{
    juce::ValueTree old ("control");
    old.setProperty (C::UUID, juce::Uuid().toString(), nullptr);
    old.setProperty (V::idStartValue, 0.75, nullptr);
    auto* curve =
        dynamic_cast<CEditableCurve*> (module->AddControl (kControlTypeCurve, {}, true, &old, false, false, true));
    ASSERT_NE (curve, nullptr);
    EXPECT_TRUE ((bool) curve->controlTree[C::idIsBackgroundObject]);
    EXPECT_EQ ((double) curve->controlTree[V::idStartValue], 0.75);
    EXPECT_EQ (curve->controlTree[V::idBorderColorNormalState].toString(), "ff000000");
    EXPECT_EQ ((int) curve->controlTree[V::idCurveType], 1);
    EXPECT_EQ (curve->startValue, 0.75f);
}
