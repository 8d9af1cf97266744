// Module drags between cabinets and below the rack, and the undo step each drop leaves.
#include "core/KorvaleObjects.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"
#include "support/PlainModule.h"
#include "support/TestHome.h"
#include "support/UiDriver.h"

namespace
{
/** Two cabinets, the first with modules at 0 and 200. */
class ModuleDragTest : public KorvaleTest
{
protected:
    // History is cleared last, after the cabinets and modules are in place, so that each test sees
    // only the steps its own drags record.
    void SetUp() override
    {
        KorvaleTest::SetUp();
        rack = std::make_unique<CabinetMgr> (&objects, false);
        rack->defaultWidth = 1000;
        upper = rack->Add (-1, false);
        lower = rack->Add (-1, false);
        left = Place (upper, 0);
        right = Place (upper, 200);
        rack->undoManager.clearUndoHistory();
    }

    // The history is reached through the rack and so goes first. The rack is then destroyed before
    // the base class takes down its part.
    void TearDown() override
    {
        rack->undoManager.clearUndoHistory();
        rack.reset();
        KorvaleTest::TearDown();
    }

    PlainModule* Place (Cabinet* cabinet, int x)
    {
        auto* module = new PlainModule (&objects, 100, 360);
        cabinet->Add (module, { x, 0 }, true);
        return module;
    }

    /** Grabs the module 10 pixels into its strip and lets go after moving the mouse by `by`. */
    void Drag (Module* module, juce::Point<int> by)
    {
        // The grab point is in the module's coordinates, but start and the later drag calls use
        // the rack's. Since the module moves during the drag, start is worked out once and the
        // offsets are added to it.
        rack->SelectModule (module->serialID, true, true);
        const juce::Point<int> grab (10, 10);
        const auto start = rack->getLocalPoint (module, grab);
        rack->OnStartDrag_Module (module, grab, start);

        // Four moves in whole pixels: an offset of -190 gives -47, -95, -142 and -190. The last
        // one equals the full offset, so the release happens where the final move already was.
        for (int step = 1; step <= 4; ++step)
            rack->OnContinueDrag_Module (start + by * step / 4);

        rack->OnEndDrag_Module (start + by);
        PumpFor (250);
    }

    // A component's bounds are relative to its parent, so the conversion starts from the cabinet's
    // parent and not from the cabinet.
    juce::Rectangle<int> InRack (Cabinet* cabinet)
    {
        return rack->getLocalArea (cabinet->getParentComponent(), cabinet->getBounds());
    }

    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> rack;
    Cabinet *upper = nullptr, *lower = nullptr;
    PlainModule *left = nullptr, *right = nullptr;
};
} // namespace

TEST_F (ModuleDragTest, AModuleDroppedIntoAnotherCabinetIsOneMoveStep)
{
    // Moving down by the distance between the two cabinets keeps the module at the same height
    // within its cabinet, so only x changes: 200 + 300 = 500.
    Drag (right, { 300, InRack (lower).getY() - InRack (upper).getY() });

    EXPECT_EQ (right->cabinet, lower);
    EXPECT_EQ (right->getParentComponent(), &lower->GetBackground());
    EXPECT_EQ (right->getX(), 500);
    EXPECT_TRUE (right->isVisible() && ! right->dragging);
    EXPECT_EQ (upper->GetNumModules(), 1);
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Move Module"));
    // The layer that carries modules during a drag must be detached again once the drop is done.
    EXPECT_EQ (rack->GetModuleDragLayer().getParentComponent(), nullptr);

    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (right->cabinet, upper);
    EXPECT_EQ (right->getX(), 200);
    ASSERT_TRUE (rack->undoManager.redo());
    EXPECT_EQ (right->cabinet, lower);
    EXPECT_EQ (right->getX(), 500);
}

TEST_F (ModuleDragTest, ADropOntoAModuleMakesRoomAndADropInPlaceRecordsNothing)
{
    // Onto the left half of the other module: it gives way to the right.
    Drag (right, { -190, 0 });
    // The plural name, unlike "Move Module" for a lone module, goes with a drop that also shifted
    // its neighbour. The module was let go at about 200 - 190 = 10, over the one covering 0 to
    // 100.
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Move Modules"));
    EXPECT_FALSE (right->getBounds().intersects (left->getBounds()));
    EXPECT_LT (right->getX(), left->getX());

    rack->undoManager.clearUndoHistory();
    // The same grab, moves and release but with no distance, so the drop ends where it began and
    // must not add an empty step.
    Drag (left, { 0, 0 });
    EXPECT_FALSE (rack->undoManager.canUndo());
}

TEST_F (ModuleDragTest, ADropBelowTheRackMakesACabinetUndoneWithTheMoveInOneStep)
{
    // Any point at or below the upper cabinet's top ends up at least 200 pixels under the lower
    // cabinet when moved by this much.
    const int below = InRack (lower).getBottom() + 200 - InRack (upper).getY();
    // Done by hand instead of through Drag, because the outline exists only between the last move
    // and the release.
    rack->SelectModule (right->serialID, true, true);
    const juce::Point<int> grab (10, 10);
    const auto start = rack->getLocalPoint (right, grab);
    rack->OnStartDrag_Module (right, grab, start);
    rack->OnContinueDrag_Module (start + juce::Point<int> (0, below));
    EXPECT_TRUE (rack->bShowNewCabinetOutline);
    ASSERT_EQ (rack->newCabinetOutline.size(), 1);
    EXPECT_EQ (rack->newCabinetOutline[0].getY(), rack->contentHeight + 1);
    rack->OnEndDrag_Module (start + juce::Point<int> (0, below));

    ASSERT_EQ (rack->GetNumCabinets(), 3);
    EXPECT_EQ (right->cabinet, rack->GetCabinetAt (2));
    EXPECT_FALSE (rack->bShowNewCabinetOutline);
    // Only one entry, named after the cabinet, yet undoing it also returns the module to its old
    // cabinet and position.
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Add Cabinet"));

    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (rack->GetNumCabinets(), 2);
    EXPECT_EQ (right->cabinet, upper);
    EXPECT_EQ (right->getX(), 200);

    // Without new cabinets the same drop goes to the best cabinet there is.
    rack->bAllowNewCabinetOnDrop = false;
    Drag (right, { 0, below });
    EXPECT_EQ (rack->GetNumCabinets(), 2);
    // The module stays in the upper cabinet even though the lower one is nearer to the drop.
    EXPECT_EQ (right->cabinet, upper);
}

TEST_F (ModuleDragTest, ACabinetDraggedByItsSidePanelBelowTheNextIsOneMoveStep)
{
    // The press goes to the middle of the side panel, so without a panel width the test would grab
    // nothing.
    ASSERT_GT (upper->leftWidth, 0);
    UiDriver::TestWindow window (*rack, rack->getWidth(), rack->getHeight());
    auto& holder = window.GetHolder();
    // Taken as a screen position before anything moves. The cabinet shifts during the drag, so the
    // later mouse events go to the window's holder, with each point converted from this fixed
    // start.
    const auto press = upper->localPointToGlobal (juce::Point<int> (upper->leftWidth / 2, 100));
    auto at = [&holder] (juce::Point<int> screen) { return holder.getLocalPoint (nullptr, screen); };

    UiDriver::MouseDown (*upper, { upper->leftWidth / 2, 100 });

    for (int step = 1; step <= 5; ++step)
        UiDriver::MouseDrag (holder, at (press + juce::Point<int> (0, 80 * step)));

    EXPECT_TRUE (rack->bCabinetDragActive);
    EXPECT_EQ (lower->getY(), 0); // the other cabinet has closed up above the gap
    // The same place as the fifth move, 80 * 5 = 400, so the release itself adds no movement.
    UiDriver::MouseUp (holder, at (press + juce::Point<int> (0, 400)));

    EXPECT_FALSE (rack->bCabinetDragActive);
    EXPECT_EQ (rack->GetCabinetAt (0), lower);
    EXPECT_EQ (rack->GetCabinetAt (1), upper);
    EXPECT_EQ (upper->getY(), lower->getBottom());
    EXPECT_EQ (rack->selectedCabinetIDs, juce::Array<unsigned int> (upper->serialID));
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Move Cabinet"));

    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (rack->GetCabinetAt (0), upper);
    EXPECT_EQ (rack->GetCabinetAt (1), lower);

    // With cabinet drags switched off (as in the designer) the rack stays as it is.
    rack->bAllowCabinetDrag = false;
    rack->undoManager.clearUndoHistory();
    // The undo above put the upper cabinet back on top, so the press position stored earlier still
    // fits and the same gesture can be repeated.
    UiDriver::MouseDown (*upper, { upper->leftWidth / 2, 100 });

    for (int step = 1; step <= 5; ++step)
        UiDriver::MouseDrag (holder, at (press + juce::Point<int> (0, 80 * step)));

    UiDriver::MouseUp (holder, at (press + juce::Point<int> (0, 400)));
    EXPECT_EQ (rack->GetCabinetAt (0), upper);
    EXPECT_FALSE (rack->undoManager.canUndo());
}
