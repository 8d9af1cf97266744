/*
 * Follows one canvas control from painting through its generated statement and property rows to
 * loading from a saved tree. The first canvas serves all but the load checks, so its tree is
 * edited only after the snapshots are taken.
 */
#include "ControlSourceTest.h"
#include "designer_controls/EditableCanvas.h"

TEST_F (ControlSourceTest, CanvasIsAGreyAreaWhoseStatementCarriesItsSize)
{
    auto* canvas = dynamic_cast<CEditableCanvas*> (Add (kControlTypeCanvas, 10, 10));
    ASSERT_NE (canvas, nullptr);
    EXPECT_EQ (canvas->getBounds(), juce::Rectangle<int> (10, 10, 50, 50));

    module->ClearSelections();
    auto image = canvas->createComponentSnapshot (canvas->getLocalBounds());
    // The canvas is 50 by 50, so (25, 25) lies in the middle of the fill and (0, 25) on the left
    // edge, where the frame is drawn.
    EXPECT_EQ (image.getPixelAt (25, 25).getARGB(), CEditableCanvas::fillColour);
    EXPECT_EQ (image.getPixelAt (0, 25).getARGB(), CEditableCanvas::frameColour);

    // In preview mode the canvas paints nothing of its own.
    canvas->SetPreviewMode (true);
    EXPECT_EQ (canvas->createComponentSnapshot (canvas->getLocalBounds()).getPixelAt (25, 25).getAlpha(), 0);
    canvas->SetPreviewMode (false);

    canvas->controlTree.setProperty (C::idVariableName, "c1", nullptr);
    canvas->controlTree.setProperty (C::idControlName, "canvas %DISPLAY_NAME%", nullptr);
    canvas->controlTree.setProperty (C::idDisplayName, "Scope", nullptr);
    // Width is stored as text and height as a number, yet both must reach the statement as bare
    // numbers: 120, 80.
    canvas->controlTree.setProperty (C::idWidth, "120", nullptr);
    canvas->controlTree.setProperty (C::idHeight, 80, nullptr);
    EXPECT_EQ (canvas->GenerateNewStatement(), "c1 = new KorvaleCanvas( \"canvas Scope\", \"Scope\", this, 120, 80 );");
    EXPECT_TRUE (CustomLines (*canvas).isEmpty());

    auto rows = RowTooltips (*canvas);
    EXPECT_EQ (rows.size(), 12);
    EXPECT_FALSE (rows.contains ("props.tooltip.lockAspectRatio"));
    EXPECT_EQ (rows[10], "props.tooltip.highRes");
    EXPECT_FALSE (canvas->PreserveAspectRatio());

    // A saved canvas without the mouse flag wants notifications; a saved false stays false.
    juce::ValueTree saved ("control");
    saved.setProperty (C::UUID, juce::Uuid().toString(), nullptr);
    auto* loaded = module->AddControl (kControlTypeCanvas, {}, true, &saved, false, false, true);
    EXPECT_TRUE ((bool) loaded->controlTree[C::idWantsMouseNotifications]);
    // A new UUID gives the second load an identity of its own while the rest of the tree is
    // reused.
    saved.setProperty (C::UUID, juce::Uuid().toString(), nullptr);
    saved.setProperty (C::idWantsMouseNotifications, false, nullptr);
    loaded = module->AddControl (kControlTypeCanvas, {}, true, &saved, false, false, true);
    EXPECT_FALSE ((bool) loaded->controlTree[C::idWantsMouseNotifications]);
}
