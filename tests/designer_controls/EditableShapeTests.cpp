/*
 * Checks how the two shape controls turn stored properties into generated source lines, undo steps
 * and pixels. Each test adds controls through the fixture, changes them by writing controlTree
 * directly or through Edit, and reads back the result. Direct writes pass a null undo manager and
 * so record no step; the step names checked here come from Edit and the colour dialog calls.
 */
#include "ControlSourceTest.h"
#include "designer_controls/EditableEllipse.h"
#include "designer_controls/EditableRectangle.h"

using R = CEditableRectangle;

TEST_F (ControlSourceTest, RectangleAndEllipseWriteTheirLinesUnderTheirKeys)
{
    auto* rect = dynamic_cast<CEditableRectangle*> (Add (kControlTypeRectangle, 10, 10));
    ASSERT_NE (rect, nullptr);
    EXPECT_TRUE ((bool) rect->controlTree[C::idIsBackgroundObject]);
    EXPECT_EQ (rect->getBounds(), juce::Rectangle<int> (10, 10, 50, 50));

    rect->controlTree.setProperty (C::idVariableName, "rect", nullptr);
    rect->controlTree.setProperty (R::idBorderSize, 2, nullptr);
    // The corner size goes in as text and the border size as a number, yet both must come out as
    // plain numbers in the generated lines.
    rect->controlTree.setProperty (R::idCornerSize, "5", nullptr);
    EXPECT_EQ (CustomLines (*rect), juce::StringArray ({ "rect.SetRectangleColor( new Color( 165, 165, 165, 255 ) );",
                                                         "rect.SetBorderColor( new Color( 0, 0, 0, 255 ) );",
                                                         "rect.SetBorderSize( 2 );", "rect.SetCornerSize( 5 );" }));
    EXPECT_GE (hub.GetSourceCodeLineNumberForControl (rect, "retangle.setCornerSize"), 0);
    EXPECT_EQ (rect->GenerateNewStatement(), "rect = new KorvaleRectangle( \"" +
                                                 rect->controlTree[C::idControlName].toString() + "\", \"" +
                                                 rect->controlTree[C::idDisplayName].toString() + "\", this );");

    auto* ellipse = dynamic_cast<CEditableEllipse*> (Add (kControlTypeEllipse, 70, 10));
    ASSERT_NE (ellipse, nullptr);
    ellipse->controlTree.setProperty (C::idVariableName, "oval", nullptr);
    EXPECT_EQ (CustomLines (*ellipse),
               juce::StringArray ({ "oval.SetEllipseColor( new Color( 165, 165, 165, 255 ) );",
                                    "oval.SetBorderColor( new Color( 0, 0, 0, 255 ) );", "oval.SetBorderSize( 0 );" }));
    // The ellipse wrote three lines where the rectangle wrote four: without a corner size, neither
    // the line nor the grid row may appear.
    EXPECT_FALSE (RowTooltips (*ellipse).contains ("props.tooltip.cornerSize"));
    EXPECT_TRUE (RowTooltips (*rect).contains ("props.tooltip.cornerSize"));
}

TEST_F (ControlSourceTest, ShapeEditsAndColourDialogsAreOneStepAndStoredShapesGetTheirDefaults)
{
    auto* rect = dynamic_cast<CEditableRectangle*> (Add (kControlTypeRectangle, 10, 10));
    hub.undoManager.clearUndoHistory();

    Edit (rect, R::idCornerSize, "12");
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("rectangle.cornerSize.1"));
    ASSERT_TRUE (hub.undoManager.undo());
    EXPECT_EQ (rect->GetCornerSize(), 0);
    EXPECT_EQ ((int) rect->propertyPanelTree[R::idCornerSize], 0);

    // Two previews lie between opening and closing, but one undo has to return to the colour
    // passed at opening (a5 hex is 165), not to the blue preview.
    rect->OnColorDialogOpen (rect->backgroundRowId, rect->GetBackgroundColor());
    rect->OnColorUpdate (rect->backgroundRowId, juce::Colour (0xff0000ffu));
    rect->OnColorUpdate (rect->backgroundRowId, juce::Colour (0xff00ff00u));
    rect->OnColorDialogClose (rect->backgroundRowId, juce::Colour (0xff00ff00u));
    EXPECT_EQ (hub.GetUndoName(), "rectangle.bgColor.1");
    EXPECT_EQ (hub.GetUndoNames().size(), 1);
    ASSERT_TRUE (hub.undoManager.undo());
    EXPECT_EQ (rect->controlTree[R::idBackgroundColor].toString(), "ffa5a5a5");

    // The background flag's step is named by the way it moves the shape.
    hub.undoManager.clearUndoHistory();
    Edit (rect, C::idIsBackgroundObject, false);
    // Ends the first step, so that two edits of the same flag stay apart. The names run from
    // newest to oldest: the last edit set true, hence background first.
    hub.CloseTransaction();
    Edit (rect, C::idIsBackgroundObject, true);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ({ "control.backgroundObject.1", "control.foregroundObject.1" }));

    // The runtime drawing reads the tree: a 3-pixel black border round a grey fill.
    Edit (rect, R::idBorderSize, "3");
    module->ClearSelections();
    auto image = rect->createComponentSnapshot (rect->getLocalBounds());
    // The shape is 50 by 50, so x = 1 at half height lies inside the 3-pixel left border, and (25,
    // 25) lies in the fill.
    EXPECT_EQ (image.getPixelAt (1, 25).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (25, 25).getARGB(), 0xffa5a5a5u);

    // This tree holds nothing but an ID, so the values checked below are the ones filled in on
    // loading.
    juce::ValueTree old ("control");
    old.setProperty (C::UUID, juce::Uuid().toString(), nullptr);
    auto* loaded = dynamic_cast<CEditableRectangle*> (
        module->AddControl (kControlTypeRectangle, {}, true, &old, false, false, true));
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->GetBorderSize(), 1);
    EXPECT_EQ (loaded->GetCornerSize(), 0);
    EXPECT_TRUE ((bool) loaded->controlTree[C::idIsBackgroundObject]);
    EXPECT_EQ (loaded->controlTree[R::idBackgroundColor].toString(), "ffa5a5a5");
}
