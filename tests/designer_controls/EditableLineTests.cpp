/*
 * Checks the designer's line control from its stored properties to its bounds, generated Java,
 * undo steps, mouse handling and drawing. The end points are the source of truth:
 * UpdateSizeAndPosition derives the component's bounds from them, adding a margin or half the
 * thickness or arrow width where that is larger. After changing line properties directly in
 * controlTree, the tests call it before they check bounds. Loose lines from MakeLine serve the
 * geometry and drawing checks, while lines placed with Add serve the tests that need selection,
 * undo or a window.
 */
#include "ControlSourceTest.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/EditableLine.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

using L = CEditableLine;

namespace
{
// Makes a line that belongs to no module. Ownership is released from the factory's base pointer
// and taken up again by the returned one, which is null if the control is not a line.
std::unique_ptr<CEditableLine> MakeLine (CGlobalsServer* hub)
{
    return std::unique_ptr<CEditableLine> (
        dynamic_cast<CEditableLine*> (CControlFactory::CreateControl (nullptr, kControlTypeLine, hub).release()));
}

// Stores all four coordinates before the one size update, so the bounds are derived from a
// complete pair of end points and not from a half-moved line.
void SetEnds (CEditableLine& line, int sx, int sy, int ex, int ey)
{
    for (auto [key, value] :
         { std::pair (&L::idStartX, sx), { &L::idStartY, sy }, { &L::idEndX, ex }, { &L::idEndY, ey } })
        line.controlTree.setProperty (*key, value, nullptr);

    line.UpdateSizeAndPosition (nullptr);
}

// End points are in the module's coordinates, not the component's: a default line starts at (10,
// 10) while its component sits at (5, 5).
juce::Point<int> Start (const CEditableLine& line)
{
    return { line.GetStartXPosition(), line.GetStartYPosition() };
}
juce::Point<int> End (const CEditableLine& line)
{
    return { line.GetEndXPosition(), line.GetEndYPosition() };
}
} // namespace

TEST_F (ControlSourceTest, NewLineRunsFromTenTenToFiftyTenAndWritesItsSevenLines)
{
    auto line = MakeLine (&hub);
    ASSERT_NE (line, nullptr);
    EXPECT_TRUE ((bool) line->controlTree[C::idIsBackgroundObject]);
    // A fresh line already has its size but still sits at the origin; the first
    // UpdateSizeAndPosition moves it to (5, 5).
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (0, 0, 50, 10));
    EXPECT_EQ ((int) line->controlTree[C::idWidth], 50);
    EXPECT_EQ ((int) line->controlTree[C::idHeight], 10);
    // The text is hex with alpha first: ff, ff, ff, 14. Java takes red, green, blue, alpha, which
    // gives 255, 255, 20, 255 in the colour line below.
    EXPECT_EQ (line->controlTree[L::idLineColor].toString(), "ffffff14");
    EXPECT_EQ (line->margin, 5.0f);

    line->controlTree.setProperty (C::idVariableName, "line1", nullptr);
    line->controlTree.setProperty (C::idControlName, "line \"one\"", nullptr);
    line->controlTree.setProperty (C::idDisplayName, "Line", nullptr);
    EXPECT_EQ (line->GenerateNewStatement(), "line1 = new KorvaleLine( \"line \\\"one\\\"\", \"Line\", this );");
    // The whole array is compared, so the order of the statements is checked along with their
    // text.
    EXPECT_EQ (CustomLines (*line),
               juce::StringArray ({ "line1.SetLineColor( new Color( 255, 255, 20, 255 ) );",
                                    "line1.SetLineWidth( (float)2 );", "line1.SetStartPosition( 10, 10 );",
                                    "line1.SetEndPosition( 50, 10 );", "line1.SetHasArrow( false );",
                                    "line1.SetArrowWidth( (float)8 );", "line1.SetArrowLength( (float)12 );" }));

    // The thickness is stored as text here. A fraction is kept in the Java line, while the whole
    // number above is written without a decimal point.
    line->controlTree.setProperty (L::idLineThickness, "2.5", nullptr);
    EXPECT_TRUE (CustomLines (*line).contains ("line1.SetLineWidth( (float)2.5 );"));

    // A null editor or a negative index writes nothing.
    EXPECT_EQ (line->AddCustomInitializationCodeToEditor (nullptr, 3), 3);
    EXPECT_EQ (line->AddCustomInitializationCodeToEditor (hub.codeEditor.get(), -1), -1);
}

TEST_F (ControlSourceTest, LineBoundsFollowTheEndPointsThicknessAndArrow)
{
    auto line = MakeLine (&hub);
    line->UpdateSizeAndPosition (nullptr);
    // The end points' corner (10, 10) less the margin of 5 gives (5, 5). The length of 40 plus two
    // margins gives 50, and a flat line is two margins high.
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (5, 5, 50, 10));

    line->controlTree.setProperty (L::idLineThickness, 15.0, nullptr);
    line->UpdateSizeAndPosition (nullptr);
    // Half of 15 is more than the margin, so it takes the margin's place: 10 - 7.5 is cut to 2,
    // the width is 40 + 15 and the height is 15.
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (2, 2, 55, 15));

    line->controlTree.setProperty (L::idLineThickness, 2.0, nullptr);
    line->controlTree.setProperty (L::idHasArrow, true, nullptr);
    line->controlTree.setProperty (L::idArrowWidth, 20, nullptr);
    line->controlTree.setProperty (L::idArrowLength, 90, nullptr);
    line->UpdateSizeAndPosition (nullptr);
    // Half the arrow's width, 10, now sets the border on every side. The arrow length of 90
    // exceeds the line itself and still adds nothing to the bounds.
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (0, 0, 60, 20));
    // The derived bounds are stored back in the tree as well as set on the component.
    EXPECT_EQ ((int) line->controlTree[C::idLeft], 0);
    EXPECT_EQ ((int) line->controlTree[C::idWidth], 60);

    // Moving takes the component's corner; first placement the end points' corner.
    line->controlTree.setProperty (L::idHasArrow, false, nullptr);
    line->UpdateSizeAndPosition (nullptr);
    line->SetTopLeftPos (100, 50, nullptr);
    // The component's corner goes to (100, 50), so the start lies one margin further in, and the
    // end keeps its distance of 40.
    EXPECT_EQ (Start (*line), juce::Point<int> (105, 55));
    EXPECT_EQ (End (*line), juce::Point<int> (145, 55));
    EXPECT_EQ (line->getPosition(), juce::Point<int> (100, 50));

    line->SetInitialTopLeftPos (200, 100, nullptr);
    EXPECT_EQ (Start (*line), juce::Point<int> (200, 100));
    EXPECT_EQ (End (*line), juce::Point<int> (240, 100));
    EXPECT_EQ (line->getPosition(), juce::Point<int> (195, 95));

    // Here the end is the upper left point, so it lands on (200, 100) and the start keeps its
    // offset of (40, 30) from it.
    SetEnds (*line, 50, 40, 10, 10);
    line->SetInitialTopLeftPos (200, 100, nullptr);
    EXPECT_EQ (Start (*line), juce::Point<int> (240, 130));
    EXPECT_EQ (End (*line), juce::Point<int> (200, 100));
}

// The undo history is cleared before each group of edits, so the names compared afterwards belong
// to that group alone.
TEST_F (ControlSourceTest, LineEditsAreNamedUndoStepsAndOlderLinesLoadWithDefaults)
{
    auto* line = dynamic_cast<CEditableLine*> (Add (kControlTypeLine, 10, 10));
    ASSERT_NE (line, nullptr);
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (5, 5, 50, 10));
    hub.undoManager.clearUndoHistory();

    // Placed without a position check, the bounds still follow the end points, not the default size.
    auto* unchecked = dynamic_cast<CEditableLine*> (
        module->AddControl (kControlTypeLine, { 100, 100 }, true, nullptr, false, false, false));
    EXPECT_EQ (unchecked->getBounds(), juce::Rectangle<int> (95, 95, 50, 10));
    EXPECT_EQ ((int) unchecked->controlTree[C::idHeight], 10);
    hub.CloseTransaction();
    hub.undoManager.clearUndoHistory();

    Edit (line, L::idStartX, "200");
    EXPECT_EQ (hub.GetUndoName(), "line.pos.1");
    EXPECT_EQ (Start (*line), juce::Point<int> (200, 10));
    // The start has passed the end at x 50, so the left edge now comes from the end: 50 - 5 = 45,
    // with a width of 150 + 10.
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (45, 5, 160, 10));

    ASSERT_TRUE (hub.undoManager.undo());
    // Undo must bring back the property panel's copy and the derived bounds too, not just the end
    // point in the tree.
    EXPECT_EQ (line->propertyPanelTree[L::idStartX].toString(), "10");
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (5, 5, 50, 10));
    EXPECT_EQ ((int) line->controlTree[C::idWidth], 50);

    // A colour dialog moved through several colours leaves one step from the colour before it.
    line->OnColorDialogOpen (line->colourRowId, juce::Colour (0xffffff14));

    for (auto colour : { 0xff102030u, 0xff405060u, 0x80112233u })
    {
        // Each update shows at once in the line's colour but records nothing; the single step
        // appears when the dialog closes.
        line->OnColorUpdate (line->colourRowId, juce::Colour (colour));
        EXPECT_EQ (line->GetLineColor(), juce::Colour (colour));
    }

    // A new Uuid matches no colour row of this line.
    line->OnColorUpdate (juce::Uuid(), juce::Colour (0xff000000u));
    EXPECT_EQ (line->GetLineColor(), juce::Colour (0x80112233u)) << "another dialog's id changes nothing";
    EXPECT_TRUE (hub.GetUndoNames().isEmpty());

    line->OnColorDialogClose (line->colourRowId, juce::Colour (0x80112233u));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ({ "line.color.1" }));
    EXPECT_EQ (line->controlTree[L::idLineColor].toString(), "80112233");
    ASSERT_TRUE (hub.undoManager.undo());
    EXPECT_EQ (line->controlTree[L::idLineColor].toString(), "ffffff14");
    EXPECT_EQ (line->propertyPanelTree[L::idLineColor].toString(), "ffffff14");

    // The arrow rows come and go with the arrow; a background line has no name rows.
    auto rows = ControlSourceTest::RowTooltips (*line);
    EXPECT_FALSE (rows.contains ("props.tooltip.arrowWidth"));
    EXPECT_FALSE (rows.contains ("props.tooltip.wantMouseNotify"));
    EXPECT_TRUE (rows.contains ("props.tooltip.lineStartX"));
    Edit (line, L::idHasArrow, true);
    EXPECT_EQ (hub.GetUndoName(), "line.arrow.1");
    // The row list is read again because the edit has changed it. If both rows were missing,
    // indexOf would give -1 twice and -1 == 0 would still fail the check.
    rows = ControlSourceTest::RowTooltips (*line);
    EXPECT_EQ (rows.indexOf ("props.tooltip.arrowLength"), rows.indexOf ("props.tooltip.arrowWidth") + 1);

    // An older line without its own properties loads as the default background line.
    juce::ValueTree old ("control");
    old.setProperty (C::controlType, (int) kControlTypeLine, nullptr);
    old.setProperty (C::UUID, juce::Uuid().toString(), nullptr);
    old.setProperty (C::idVariableName, "oldLine", nullptr);
    auto* loaded =
        dynamic_cast<CEditableLine*> (module->AddControl (kControlTypeLine, {}, true, &old, false, false, true));
    ASSERT_NE (loaded, nullptr);
    EXPECT_TRUE ((bool) loaded->controlTree[C::idIsBackgroundObject]);
    EXPECT_EQ (Start (*loaded), juce::Point<int> (10, 10));
    EXPECT_EQ (End (*loaded), juce::Point<int> (50, 10));
    EXPECT_EQ (loaded->GetLineThickness(), 2.0f);
    EXPECT_EQ (loaded->controlTree[L::idLineColor].toString(), "ffffff14");
    EXPECT_FALSE (loaded->HasArrow());
    EXPECT_EQ (loaded->GetArrowWidth(), 8.0f);
    EXPECT_EQ (loaded->GetArrowLength(), 12.0f);
    EXPECT_EQ (loaded->getBounds(), juce::Rectangle<int> (5, 5, 50, 10));
}

namespace
{
/** The module on screen, a line on it driven by real mouse events. */
class LineMouseTest : public ControlSourceTest
{
protected:
    LineMouseTest() { window = std::make_unique<UiDriver::TestWindow> (*module, 300, 200); }
    // The window shows the fixture's module, so it is taken down first, while the module still
    // exists.
    ~LineMouseTest() override { window.reset(); }

    // Sends a press, four moves and a release. Multiplying before dividing keeps the integer
    // rounding from adding up, so the last move lands on the target: (50, 10) to (60, 15) passes
    // (52, 11), (55, 12) and (57, 13).
    void DragInModule (juce::Point<int> from, juce::Point<int> to)
    {
        UiDriver::MouseDown (*module, from);

        for (int step = 1; step <= 4; ++step)
            UiDriver::MouseDrag (*module, from + (to - from) * step / 4);

        UiDriver::MouseUp (*module, to);
        // Lets pending messages be handled before the caller checks the result.
        PumpFor (10);
    }

    std::unique_ptr<UiDriver::TestWindow> window;
};
} // namespace

TEST_F (LineMouseTest, EndPointHandlesDragOneStepEachAndTheBodyMovesTheWholeLine)
{
    auto* line = dynamic_cast<CEditableLine*> (Add (kControlTypeLine, 10, 10));
    ASSERT_NE (line, nullptr);
    // The line is selected first because the handles belong to a selected line.
    module->SelectControl (line, false);
    hub.undoManager.clearUndoHistory();

    DragInModule ({ 50, 10 }, { 60, 15 });
    EXPECT_EQ (End (*line), juce::Point<int> (60, 15));
    EXPECT_EQ (Start (*line), juce::Point<int> (10, 10));
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (5, 5, 60, 15));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("line.pos.1"));

    ASSERT_TRUE (hub.undoManager.undo());
    EXPECT_EQ (End (*line), juce::Point<int> (50, 10));
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (5, 5, 50, 10));

    // The start handle wins where the two overlap; a drag of it moves the start only.
    DragInModule ({ 11, 9 }, { 21, 29 });
    EXPECT_EQ (Start (*line), juce::Point<int> (20, 30));
    EXPECT_EQ (End (*line), juce::Point<int> (50, 10));
    hub.CloseTransaction();

    // The body moves both ends.
    auto before = line->getPosition();
    // (35, 20) is the middle of the line from (20, 30) to (50, 10), well away from both handles.
    DragInModule ({ 35, 20 }, { 45, 40 });
    EXPECT_EQ (line->getPosition(), before + juce::Point<int> (10, 20));
    EXPECT_EQ (Start (*line), juce::Point<int> (30, 50));
    EXPECT_EQ (End (*line), juce::Point<int> (60, 30));
}

TEST_F (ControlSourceTest, LineHitsAndRubberBandsFollowTheBodyNotTheBounds)
{
    auto* line = dynamic_cast<CEditableLine*> (Add (kControlTypeLine, 10, 10));
    ASSERT_NE (line, nullptr);
    module->ClearSelections();

    // Local points: the line runs from (5, 5) to (45, 5).
    EXPECT_TRUE (line->hitTest (25, 5));
    // The line is 2 pixels thick, so its body reaches about one pixel to each side, although the
    // component's bounds include this point.
    EXPECT_FALSE (line->hitTest (25, 9)) << "4 pixels beside a thin unselected line";
    EXPECT_FALSE (line->hitTest (0, 0));
    module->SelectControl (line, false);
    EXPECT_TRUE (line->hitTest (0, 0)) << "the start handle of a selected line";
    // The end handle: (49, 9) is 4 pixels from the end at (45, 5) in each direction.
    EXPECT_TRUE (line->hitTest (49, 9));

    SetEnds (*line, 10, 10, 110, 110);
    // The bands are in module coordinates. The second covers x from 50 to 70 and contains neither
    // end point; the third lies near (97, 17), far from a line on which x equals y.
    const std::pair<juce::Rectangle<int>, bool> diagonal[] = {
        { { 0, 0, 200, 200 }, true },  // both end points inside
        { { 50, 0, 20, 200 }, true },  // crosses the body
        { { 90, 10, 15, 15 }, false }, // beside the body, inside the bounds
    };

    for (auto& [band, selects] : diagonal)
        EXPECT_EQ (line->OverlapsSelectionRect (band), selects) << band.toString();

    line->controlTree.setProperty (L::idLineThickness, 40.0, nullptr);
    line->UpdateSizeAndPosition (nullptr);
    // The body reaches 20 pixels to each side, so this small band on its centre touches no edge,
    // and a band has to meet an edge to select the line.
    EXPECT_FALSE (line->OverlapsSelectionRect ({ 55, 55, 4, 4 })) << "wholly inside a thick body";

    SetEnds (*line, 50, 10, 50, 110);
    line->controlTree.setProperty (L::idLineThickness, 4.0, nullptr);
    line->UpdateSizeAndPosition (nullptr);
    // The body spans x 48 to 52. The first band stops at 47 and misses it; the second runs from 47
    // to 50 and crosses the edge.
    EXPECT_FALSE (line->OverlapsSelectionRect ({ 44, 50, 3, 3 })) << "only the margin of a thick vertical line";
    EXPECT_TRUE (line->OverlapsSelectionRect ({ 47, 50, 3, 3 }));
}

TEST_F (ControlSourceTest, TheDesignersLineIsDrawnByTheRuntimeLineWithTheSameGeometry)
{
    auto line = MakeLine (&hub);
    ASSERT_NE (line, nullptr);
    // This compiles only because the designer's line derives publicly from the runtime line, so
    // the drawing code can be shared.
    KorvaleLine* runtimePart = line.get();
    ASSERT_NE (runtimePart, nullptr);

    struct Case
    {
        int sx, sy, ex, ey;
        bool arrow;
        int arrowWidth, arrowLength;
    };

    // Vertical, horizontal, slanted, slanted with an arrow, and an arrow with no width.
    for (auto c : { Case{ 20, 10, 20, 60, false, 8, 12 }, Case{ 10, 30, 70, 30, false, 8, 12 },
                    Case{ 10, 10, 60, 45, false, 8, 12 }, Case{ 10, 50, 70, 15, true, 14, 20 },
                    Case{ 30, 10, 30, 60, true, 0, 20 } })
    {
        line->controlTree.setProperty (L::idLineThickness, 3.0, nullptr);
        line->controlTree.setProperty (L::idLineColor, "ff40c020", nullptr);
        line->controlTree.setProperty (L::idHasArrow, c.arrow, nullptr);
        line->controlTree.setProperty (L::idArrowWidth, c.arrowWidth, nullptr);
        line->controlTree.setProperty (L::idArrowLength, c.arrowLength, nullptr);
        SetEnds (*line, c.sx, c.sy, c.ex, c.ey);
        // Switched on for the snapshot and off again at the end of the pass, so each case is set
        // up in the same mode.
        line->SetPreviewMode (true);

        // The runtime line with its own data, as a module's Java code would set it.
        KorvaleLine runtime (nullptr);
        runtime.lineThickness = 3.0f;
        runtime.lineColor = juce::Colour (0xff40c020);
        runtime.hasArrow = c.arrow;
        runtime.arrowWidth = (float) c.arrowWidth;
        runtime.arrowLength = (float) c.arrowLength;
        runtime.startX = c.sx;
        runtime.startY = c.sy;
        runtime.endX = c.ex;
        runtime.endY = c.ey;
        // The designer keeps a wider margin for its handles.
        runtime.UpdateSizeAndPosition (nullptr);
        // Set after the update, which would otherwise put back bounds based on the runtime line's
        // own margin. Size and margin must both match for a comparison pixel by pixel.
        runtime.setBounds (line->getBounds());
        runtime.margin = line->margin;

        const auto designed = line->createComponentSnapshot (line->getLocalBounds());
        const auto expected = runtime.createComponentSnapshot (runtime.getLocalBounds());
        // The loop below uses one image's size to read both, so a difference in size has to stop
        // the test here.
        ASSERT_EQ (designed.getBounds(), expected.getBounds());
        // Two empty images would also match, so the drawn pixels are counted along with the
        // differing ones.
        int differing = 0, drawn = 0;

        for (int y = 0; y < designed.getHeight(); ++y)
            for (int x = 0; x < designed.getWidth(); ++x)
            {
                differing += designed.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
                drawn += expected.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
            }

        EXPECT_GT (drawn, 0) << c.sx << "," << c.sy;
        EXPECT_EQ (differing, 0) << c.sx << "," << c.sy << " -> " << c.ex << "," << c.ey;
        line->SetPreviewMode (false);
    }
}
