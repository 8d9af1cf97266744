// Cabinets added, removed and reordered as undo steps: a cabinet made again keeps its old id,
// so the module and cable records of its transaction find it.
#include "core/KorvaleObjects.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/CabinetUndo.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "support/MessagePump.h"
#include "support/PlainModule.h"
#include "support/TestHome.h"

namespace
{
// The rack starts without cabinets, so each test knows the full list and its order.
class CabinetUndoTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        KorvaleTest::SetUp();
        rack = std::make_unique<CabinetMgr> (&objects, false);
        rack->defaultWidth = 1000;
    }

    // The history goes first, so that its recorded actions are deleted while the rack still
    // exists.
    void TearDown() override
    {
        rack->undoManager.clearUndoHistory();
        rack.reset();
        KorvaleTest::TearDown();
    }

    // Puts a module 200 wide with a strip of six jacks of one type at exactly x. The strip sits
    // inside the cabinet's module, so its jacks may be read only until that cabinet is removed.
    KorvaleMultiJack* StripOn (Cabinet* cabinet, int x, TJackType type)
    {
        auto* module = new PlainModule (&objects, 200, 360);
        cabinet->Add (module, { x, 0 }, true);
        auto* strip = new KorvaleMultiJack (&objects, type);
        strip->SetName ("s");
        module->addAndMakeVisible (strip);
        module->AddKorvaleComponent (strip);
        strip->setBounds (10, 10, 30, 30);

        for (int i = 0; i < 6; ++i)
            strip->AddJack (new KorvaleJack (module, type));

        return strip;
    }

    /** The ids of the cabinets in list order. */
    juce::Array<unsigned int> Order() const
    {
        // Ids are compared and not pointers, because a cabinet restored by undo is a new object
        // under its old id.
        juce::Array<unsigned int> ids;

        for (int i = 0; i < rack->GetNumCabinets(); ++i)
            ids.add (rack->GetCabinetAt (i)->serialID);

        return ids;
    }

    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> rack;
};
} // namespace

TEST_F (CabinetUndoTest, ARemovedCabinetComesBackUnderItsOldIdWithItsModulesAndCables)
{
    auto* first = rack->Add (-1, false);
    auto* doomed = rack->Add (-1, false);
    rack->Add (-1, false);
    auto* out = StripOn (first, 0, kJackTypeOutput);
    auto* in = StripOn (doomed, 300, kJackTypeInput);
    // The cable runs between two cabinets, so removing `doomed` must also take a cable whose other
    // end stays in the rack.
    rack->GetCableMgr()->AddAndConnectCable (out->GetJack (0)->serialID, in->GetJack (0)->serialID, false, nullptr);
    PumpFor (200);
    const auto order = Order();
    // Saved before the removal, after which `doomed` must not be used any more.
    const auto id = doomed->serialID;

    // Everything recorded from here on belongs to one transaction, so a single undo brings back
    // the cabinet, its module and the cable together.
    rack->undoManager.beginNewTransaction ("Remove Cabinet");
    rack->Remove (doomed, true, true);
    EXPECT_EQ (rack->GetNumCabinets(), 2);
    EXPECT_EQ (rack->GetCableMgr()->GetNumCables(), 0);

    ASSERT_TRUE (rack->undoManager.undo());
    PumpFor (200);
    EXPECT_EQ (Order(), order);
    auto* back = rack->GetCabinet (id);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->GetNumModules(), 1);
    // EffectiveBounds gives the destination of a module that is still being animated, so the check
    // does not depend on a move having ended.
    EXPECT_EQ (Cabinet::EffectiveBounds (back->GetModuleAt (0)).getX(), 300);
    EXPECT_EQ (rack->GetCableMgr()->GetNumCables(), 1);
    EXPECT_TRUE (back->IsSelected());

    ASSERT_TRUE (rack->undoManager.redo());
    // Redo has to find the restored cabinet by its id, since the object it first removed is gone.
    EXPECT_EQ (rack->GetCabinet (id), nullptr);
    EXPECT_EQ (rack->GetNumCabinets(), 2);
    EXPECT_EQ (rack->GetCableMgr()->GetNumCables(), 0);

    // A cabinet added undoably goes on undo and comes back, with the same id, on redo.
    rack->undoManager.beginNewTransaction ("Add Cabinet");
    // Only the id is kept, as the undo that follows removes the cabinet itself.
    const auto added = rack->Add (0, true)->serialID;
    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (rack->GetCabinet (added), nullptr);
    ASSERT_TRUE (rack->undoManager.redo());
    ASSERT_NE (rack->GetCabinet (added), nullptr);
    EXPECT_EQ (rack->IndexOfCabinet (rack->GetCabinet (added)), 0);

    // A cabinet made later never takes an id that was handed back.
    EXPECT_GT (rack->Add (-1, false)->serialID, juce::jmax (id, added));
}

TEST_F (CabinetUndoTest, ReorderingCabinetsIsUndoneAndRedoneAsOneMove)
{
    auto* a = rack->Add (-1, false);
    auto* b = rack->Add (-1, false);
    auto* c = rack->Add (-1, false);
    const juce::Array<unsigned int> before{ a->serialID, b->serialID, c->serialID };

    CabinetPosition working (&objects);
    working.PrepareForMove();
    // With false for both flags the cabinet is taken out of the list but not destroyed, so the
    // same pointer can be added again at index 0.
    rack->Remove (c, false, false);
    rack->Add (c, 0, false);
    // All three cabinets changed their index: c from 2 to 0, a from 0 to 1 and b from 1 to 2.
    ASSERT_EQ (working.MoveIsFinished(), 3);
    const juce::Array<unsigned int> after{ c->serialID, a->serialID, b->serialID };
    EXPECT_EQ (Order(), after);

    rack->undoManager.beginNewTransaction ("Move Cabinet");
    // The undo manager takes ownership of what it performs, so it gets a copy and `working` can be
    // used for another move. The cabinets are already in their new order, and performing the
    // action must leave them there.
    rack->undoManager.perform (new CabinetPosition (working));
    EXPECT_EQ (Order(), after);
    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (Order(), before);
    ASSERT_TRUE (rack->undoManager.redo());
    EXPECT_EQ (Order(), after);

    // A move that ends where it started records nothing.
    working.PrepareForMove();
    EXPECT_EQ (working.MoveIsFinished(), 0);
}
