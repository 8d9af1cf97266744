/*
 * Checks where modules end up in a cabinet and how the rack sizes and stacks its cabinets. Modules
 * are placed with or without a search for room, then moved by animation, aligned, undone or
 * repaired after loading, and the tests compare exact pixel positions. Moves may still be running
 * when a call returns, so the tests let them settle before reading positions, except where the
 * destination of a running move is itself the point. Neighbours that the cabinet arranges itself
 * end up one pixel apart, which explains expected values such as 101 and 202.
 */
#include "core/KorvaleObjects.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"
#include "support/PlainModule.h"
#include "support/RackFixture.h"
#include "support/TestHome.h"

namespace
{
/** A rack with one user cabinet whose background is 1000 pixels wide. */
class CabinetTest : public RackTest
{
protected:
    // The expected positions count on this width. A failed ASSERT in SetUp keeps the test body
    // from running, so a different width shows up here and not as a row of wrong positions.
    void SetUp() override
    {
        RackTest::SetUp();
        ASSERT_EQ (cabinet->GetBackground().getWidth(), 1000);
    }

    /** A 100 x 360 module placed at x without search; the cabinet owns it. */
    PlainModule* Place (int x)
    {
        auto* module = new PlainModule (&objects, 100, 360);
        cabinet->Add (module, { x, 0 }, true);
        return module;
    }

    /** Lets every move animation end. */
    static void Settle() { PumpFor (300); }
};
} // namespace

TEST_F (CabinetTest, NewModulesGoWhereTheyFitOrArePushedPastTheirNeighbours)
{
    struct Row
    {
        int wantedX;
        bool forced;
        int expectedX;
    };

    // Modules at 0 and 300 on a 1000-pixel background.
    const Row rows[] = {
        { 120, false, 120 }, // fits in the gap
        { 250, false, 199 }, // overlaps the second; the left side is nearer: one pixel left of it
        { 50, true, 50 },    // forced: no search
    };

    for (auto& row : rows)
    {
        // DeleteAll takes the cabinet from SetUp with it, so `cabinet` has to be pointed at a new
        // one before Place is used again.
        rack->DeleteAll (false);
        cabinet = rack->Add (-1, false);

        if (! row.forced)
        {
            Place (0);
            Place (300);
        }

        auto* module = new PlainModule (&objects, 100, 360);
        // For the second row the module would cover 250 to 350 and hit the one at 300. Left of it
        // the nearest place is 300 - 100 - 1 = 199, a shift of 51; on the right it would be 401, a
        // shift of 151.
        cabinet->Add (module, { row.wantedX, 0 }, row.forced);
        Settle();
        EXPECT_EQ (module->getX(), row.expectedX) << "wanted " << row.wantedX;
        EXPECT_EQ (module->getY(), 0);
        EXPECT_EQ (module->getParentComponent(), &cabinet->GetBackground());
    }

    // An empty cabinet takes a module wanted left of 0 at 0, and the list stays sorted by x.
    rack->DeleteAll (false);
    cabinet = rack->Add (-1, false);
    auto* first = new PlainModule (&objects, 100, 360);
    cabinet->Add (first, { -40, 0 }, false);
    Settle();
    EXPECT_EQ (first->getX(), 0);
    auto* later = Place (500);
    auto* between = Place (200);
    // The modules were added at 0, 500 and 200, so the list order follows x and not the order of
    // adding.
    EXPECT_EQ (cabinet->GetModuleAt (0), first);
    EXPECT_EQ (cabinet->GetModuleAt (1), between);
    EXPECT_EQ (cabinet->GetModuleAt (2), later);
}

TEST_F (CabinetTest, SpaceAndOverlapAreMeasuredOnEffectiveBounds)
{
    auto* a = Place (40);
    Place (300);
    // The modules cover 40 to 140 and 300 to 400. That leaves 40 before the first, 160 between
    // them and 600 up to the edge at 1000. Index 2 does not exist and yields 0.
    EXPECT_EQ (cabinet->SpaceAvailableInDirection (0, Cabinet::left, false), 40);
    EXPECT_EQ (cabinet->SpaceAvailableInDirection (0, Cabinet::right, false), 160);
    EXPECT_EQ (cabinet->SpaceAvailableInDirection (1, Cabinet::right, false), 600);
    EXPECT_EQ (cabinet->SpaceAvailableInDirection (2, Cabinet::left, false), 0);
    // The first module's last pixel column is 139, so a rectangle starting at 140 only touches it
    // and does not count as overlapping. The result is the module's index, or -1 for none.
    EXPECT_EQ (cabinet->IntersectsWithModule ({ 139, 0, 10, 10 }, false), 0);
    EXPECT_EQ (cabinet->IntersectsWithModule ({ 140, 0, 10, 10 }, false), -1);

    // While a module animates, its destination counts.
    Cabinet::AnimateTo (a, { 700, 0, 100, 360 });
    // Nothing has been pumped since AnimateTo, yet the old place already counts as free and the
    // area around 700 as taken.
    EXPECT_EQ (cabinet->IntersectsWithModule ({ 40, 0, 10, 10 }, false), -1);
    EXPECT_EQ (cabinet->GetModulesInBounds ({ 650, 0, 100, 10 }, false).size(), 1);
    Settle();
    EXPECT_EQ (a->getX(), 700);
}

TEST_F (CabinetTest, AligningPacksTheModulesAsOneUndoStep)
{
    auto* a = Place (10);
    auto* b = Place (200);
    auto* c = Place (500);
    auto& undo = rack->undoManager;
    undo.clearUndoHistory();

    cabinet->AlignModules (Cabinet::left, true);
    Settle();
    EXPECT_EQ (a->getX(), 0);
    EXPECT_EQ (b->getX(), 101);
    EXPECT_EQ (c->getX(), 202);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Align Modules"));

    // Nothing moves: no step.
    cabinet->AlignModules (Cabinet::left, true);
    Settle();
    EXPECT_EQ (undo.getUndoDescriptions().size(), 1);

    cabinet->AlignModules (Cabinet::right, true);
    Settle();
    // Packing to the right starts at the edge: 1000 - 100 = 900, then 900 - 1 - 100 = 799.
    EXPECT_EQ (c->getX(), 900);
    EXPECT_EQ (b->getX(), 799);

    // Two undos lead back to the original places because the alignment that moved nothing left no
    // step between them.
    ASSERT_TRUE (undo.undo());
    Settle();
    EXPECT_EQ (c->getX(), 202);
    ASSERT_TRUE (undo.undo());
    Settle();
    EXPECT_EQ (a->getX(), 10);
    EXPECT_EQ (b->getX(), 200);
    ASSERT_TRUE (undo.redo());
    Settle();
    EXPECT_EQ (b->getX(), 101);
}

TEST_F (CabinetTest, TheRackStacksCabinetsAtTheWidestMinimumAndCountsModules)
{
    // Smaller than either cabinet needs, so the modules decide the width.
    rack->defaultWidth = 600;
    auto* second = rack->Add (-1, false);
    Place (500);                                                          // first cabinet needs sides + 600
    second->Add (new PlainModule (&objects, 100, 360), { 700, 0 }, true); // second needs sides + 800
    const int sides = cabinet->leftWidth + cabinet->rightWidth;
    rack->UpdateCabinetSizes (true);

    // The second cabinet's module ends at 700 + 100 = 800, more than the 600 of the first, and
    // both cabinets take the larger width.
    EXPECT_EQ (rack->MinCabinetWidth (false), 800 + sides);
    EXPECT_EQ (cabinet->getWidth(), 800 + sides);
    EXPECT_EQ (second->getWidth(), 800 + sides);
    EXPECT_EQ (second->getY(), cabinet->getHeight());
    EXPECT_EQ (cabinet->getHeight(), 362);
    EXPECT_EQ (rack->contentHeight, 2 * 362 + 2 * rack->railHeight);
    EXPECT_EQ (rack->getHeight(), rack->contentHeight);

    // Modules are numbered from the last of each cabinet.
    auto* early = Place (0);
    EXPECT_EQ (rack->NumModules (true), 3);
    // The new module at 0 becomes index 0 of its cabinet and moves the older one to 1. Counting
    // from the last, the older one is number 0 and `early` number 1; the second cabinet follows,
    // and an index past the end gives null.
    EXPECT_EQ (rack->GetModuleByIndex (0), cabinet->GetModuleAt (1));
    EXPECT_EQ (rack->GetModuleByIndex (1), early);
    EXPECT_EQ (rack->GetModuleByIndex (2), second->GetModuleAt (0));
    EXPECT_EQ (rack->GetModuleByIndex (3), nullptr);

    // After loading, overlapping modules, and modules that only touch, are moved a pixel apart.
    for (int x : { 50, 100 })
    {
        // `early` covers 0 to 100, so a module at 50 overlaps it and one at 100 touches it.
        Cabinet::MoveModuleToPosition (cabinet->GetModuleAt (1), x);
        rack->FixModulesAfterLoad();
        EXPECT_EQ (early->getX(), 0);
        EXPECT_EQ (cabinet->GetModuleAt (1)->getX(), 101) << x;
    }

    Cabinet::MoveModuleToPosition (cabinet->GetModuleAt (1), 102);
    rack->FixModulesAfterLoad();
    // At 102 the modules are already far enough apart, and the repair does not pull them closer
    // together.
    EXPECT_EQ (cabinet->GetModuleAt (1)->getX(), 102);
}

TEST_F (CabinetTest, AManagerWithoutCabinetsAddsOneForANewModuleAndSkinsFallBack)
{
    rack->DeleteAll (false);
    EXPECT_EQ (rack->GetNumCabinets(), 0);
    rack->undoManager.clearUndoHistory();
    // Asking for a cabinet creates one when the rack has none, so the result can be used without a
    // check for null.
    auto* available = rack->GetAvailableCabinet();
    ASSERT_NE (available, nullptr);
    EXPECT_EQ (rack->GetNumCabinets(), 1);

    rack->SetCaseSkin ({});
    EXPECT_EQ (rack->caseSkinName, "Zorrel Wood");
    rack->SetCaseSkin ("No Such Wood");
    // An unknown name is kept as given, while only an empty one is replaced by the default. The
    // sides still get a width, as the next line shows.
    EXPECT_EQ (rack->caseSkinName, "No Such Wood");
    EXPECT_GT (available->leftWidth, 0);
}
