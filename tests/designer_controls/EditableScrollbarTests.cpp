/*
 * Checks the designer's scrollbar: its default state, the six Java statements it writes, the size
 * swap that comes with an orientation change, its colour dialogs and the loading of incomplete
 * stored trees. Edits go through the property path and are judged by bounds, undo names and
 * generated text. The tests build on state left by earlier steps, above all the orientation test,
 * where each edit starts from the size the one before it left.
 */
#include "ControlSourceTest.h"
#include "designer_controls/EditableScrollbar.h"

using S = CEditableScrollbar;

TEST_F (ControlSourceTest, NewScrollbarIsVerticalAndWritesItsSixLines)
{
    auto* bar = dynamic_cast<CEditableScrollbar*> (Add (kControlTypeScrollbar, 10, 10));
    ASSERT_NE (bar, nullptr);
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (10, 10, 12, 100));
    EXPECT_TRUE (bar->isVertical());
    // The visible part starts at 0 and is as long as the thumb size of 20, within a full range of
    // 0 to 100.
    EXPECT_EQ (bar->getCurrentRange(), juce::Range<double> (0.0, 20.0));

    bar->controlTree.setProperty (C::idVariableName, "scroll1", nullptr);
    bar->controlTree.setProperty (C::idControlName, "scroll", nullptr);
    bar->controlTree.setProperty (C::idDisplayName, "Scroll", nullptr);
    EXPECT_EQ (bar->GenerateNewStatement(),
               "scroll1 = new KorvaleScrollbar( \"scroll\", \"Scroll\", this, true, false );");
    EXPECT_EQ (CustomLines (*bar),
               juce::StringArray ({ "scroll1.SetRange( 0, 100 );", "scroll1.SetThumbSize( 20 );",
                                    "scroll1.ScrollTo( 0 );", "scroll1.SetThumbColor( 122, 122, 122, 255 );",
                                    "scroll1.SetBackgroundColor( 20, 20, 20, 255 );",
                                    "scroll1.SetThumbCornerSize( 4.00 );" }));

    // Stored values go to Java as stored; the canvas keeps its range sane.
    for (auto [key, value] : { std::pair<const juce::Identifier*, juce::var> (&C::minValue, "50"),
                               { &C::maxValue, "10" },
                               { &S::idInitialThumbSize, 200 },
                               { &S::idThumbCornerSize, "0.5" } })
        bar->controlTree.setProperty (*key, value, nullptr);

    auto lines = CustomLines (*bar);
    EXPECT_EQ (lines[0], "scroll1.SetRange( 50, 10 );");
    EXPECT_EQ (lines[1], "scroll1.SetThumbSize( 200 );");
    // The corner size is written with two decimals whatever text was stored: "4.0" gives 4.00 and
    // "0.5" gives 0.50.
    EXPECT_EQ (lines[5], "scroll1.SetThumbCornerSize( 0.50 );");
    EXPECT_EQ (bar->getRangeLimit(), juce::Range<double> (50.0, 50.0));
}

TEST_F (ControlSourceTest, ScrollbarOrientationSwapsTheSizeBothWaysAndColoursAreOneStep)
{
    auto* bar = dynamic_cast<CEditableScrollbar*> (Add (kControlTypeScrollbar, 10, 10));
    hub.undoManager.clearUndoHistory();

    Edit (bar, S::idIsVertical, false);
    // Width and height change places while the top left corner stays put.
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (10, 10, 100, 12));
    EXPECT_FALSE (bar->isVertical());
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("scrollbar.vertical.1"));

    // The orientation and the size belong to one step, so a single undo or redo has to move both.
    ASSERT_TRUE (hub.undoManager.undo());
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (10, 10, 12, 100));
    EXPECT_TRUE (bar->isVertical());
    ASSERT_TRUE (hub.undoManager.redo());
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (10, 10, 100, 12));

    // While a project opens the size stays; with undo off nothing is recorded.
    hub.undoManager.clearUndoHistory();
    hub.isOpeningProject = true;
    Edit (bar, S::idIsVertical, true);
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (10, 10, 100, 12));
    hub.isOpeningProject = false;
    {
        // The braces end the suspension right after this edit, so the colour steps below are
        // recorded again.
        const ScopedUndoSuspension quiet (&hub, true);
        Edit (bar, S::idIsVertical, false);
    }
    // The swap exchanges the current sides and does not look at the orientation. The edit during
    // opening left 100 by 12 on a vertical bar, so turning it horizontal gives 12 by 100. The one
    // undo name comes from that earlier edit.
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (10, 10, 12, 100));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("scrollbar.vertical.1"));

    // One step per colour dialog, however often it changed; none when closed unchanged.
    hub.undoManager.clearUndoHistory();
    bar->OnColorDialogOpen (bar->thumbColourRowId, juce::Colour (0xff7a7a7au));
    bar->OnColorUpdate (bar->thumbColourRowId, juce::Colour (0xff00ff00u));
    // The canvas colour follows each update before the dialog is closed.
    EXPECT_EQ (bar->scrollbarLookAndFeel.findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xff00ff00u));
    bar->OnColorUpdate (bar->thumbColourRowId, juce::Colour (0x0a112233u));
    bar->OnColorDialogClose (bar->thumbColourRowId, juce::Colour (0x0a112233u));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("scrollbar.thumbColor.1"));
    // The hex text drops a leading zero, so alpha 0a leaves seven digits. It must still be read
    // correctly: 11, 22, 33 and 0a become 17, 34, 51 and 10.
    EXPECT_EQ (bar->controlTree[S::idThumbColor].toString(), "a112233");
    EXPECT_TRUE (CustomLines (*bar)[3].endsWith (".SetThumbColor( 17, 34, 51, 10 );")) << CustomLines (*bar)[3];

    bar->OnColorDialogOpen (bar->backgroundColourRowId, juce::Colour (0xff141414u));
    bar->OnColorDialogClose (bar->backgroundColourRowId, juce::Colour (0xff141414u));
    // An id that belongs to no row is ignored, so the count stays at the one thumb colour step.
    bar->OnColorUpdate (juce::Uuid(), juce::Colour (0xffffffffu));
    EXPECT_EQ (hub.GetUndoNames().size(), 1);

    // The corner size takes only positive decimals.
    juce::String title, body;
    // A whole number passes, but a decimal point needs digits after it and may appear once.
    for (auto [text, ok] : { std::pair ("0.5", true), { "10", true }, { "1.", false }, { "1.2.3", false } })
        EXPECT_EQ (bar->ValidateInput (S::idThumbCornerSize, text, bar->GetUUID(), body, title), ok) << text;
}

TEST_F (ControlSourceTest, StoredScrollbarGetsTheDefaultsItLacksAndItsLinesAreReplacedInPlace)
{
    // Only the minimum and the size are stored; the minimum of -5 must survive while the other
    // properties are filled in.
    juce::ValueTree old ("control");
    old.setProperty (C::UUID, juce::Uuid().toString(), nullptr);
    old.setProperty (C::idVariableName, "bar", nullptr);
    old.setProperty (C::minValue, -5, nullptr);
    old.setProperty (C::idWidth, 12, nullptr);
    old.setProperty (C::idHeight, 100, nullptr);
    auto* bar = dynamic_cast<CEditableScrollbar*> (
        module->AddControl (kControlTypeScrollbar, {}, true, &old, false, false, true));
    ASSERT_NE (bar, nullptr);
    EXPECT_EQ ((int) bar->controlTree[C::minValue], -5);
    EXPECT_EQ (bar->controlTree[S::idThumbCornerSize].toString(), "4.0");
    EXPECT_EQ ((int) bar->controlTree[S::idSingleStepSize], 20);
    EXPECT_EQ (bar->controlTree[S::idThumbColor].toString(), "ff7a7a7a");
    EXPECT_EQ (bar->controlTree[S::idBackgroundColor].toString(), "ff141414");

    Generate (*bar);
    // A copy of the whole source, compared at the end to show that nothing was lost, doubled or
    // moved.
    auto before = SourceLines();
    auto range = hub.GetSourceCodeLineNumberForControl (bar, "scrollbar.range");
    ASSERT_GE (range, 0);
    // The range line is the first of the six and comes directly after the standard size statement,
    // which is where the group has to return.
    EXPECT_EQ (range, hub.GetSourceCodeLineNumberForControl (bar, "control.SetSize") + 1);

    // With the range line deleted by hand the six lines are written after the standard statements.
    hub.codeEditor->document.RemoveLine (range, false);
    bar->UpdateCustomInitializationCode (hub.codeEditor.get(), true);
    EXPECT_EQ (SourceLines(), before);
}
