/*
 * Checks how a rack keeps its list of selected modules in step with the modules and their cabinet,
 * whether the selection changes by single calls, by removal or by a rubber band. The tests share
 * one cabinet with three modules and compare the selected ids in order, so the sequence of
 * selecting counts as well as the result. Removal also goes through the undo manager and
 * auto-align, whose moves are animated, so those checks pump messages before reading positions.
 * The rubber band is driven by hand-made mouse events passed straight to the rack.
 */
#include "core/KorvaleObjects.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"
#include "support/PlainModule.h"
#include "support/TestHome.h"

namespace
{
// The modules are 100 wide at x 0, 200 and 400, which leaves gaps of 100, and indices 0 to 2 in
// `modules` run from left to right.
class SelectionTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        KorvaleTest::SetUp();
        rack = std::make_unique<CabinetMgr> (&objects, false);
        cabinet = rack->Add (-1, false);

        for (int x : { 0, 200, 400 })
        {
            auto* module = new PlainModule (&objects, 100, 360);
            cabinet->Add (module, { x, 0 }, true);
            modules.add (module);
        }
    }

    void TearDown() override
    {
        rack.reset();
        KorvaleTest::TearDown();
    }

    // Turns indices into serial ids and keeps the given order, so Ids ({ 1, 0 }) and Ids ({ 0, 1
    // }) are different expectations.
    juce::Array<unsigned int> Ids (std::initializer_list<int> indices)
    {
        juce::Array<unsigned int> ids;

        for (int i : indices)
            ids.add (modules[i]->serialID);

        return ids;
    }

    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> rack;
    Cabinet* cabinet = nullptr;
    // Plain pointers to modules that belong to the cabinet; an entry must not be used after its
    // module has been removed.
    juce::Array<Module*> modules;
};
} // namespace

TEST_F (SelectionTest, ModulesAreSelectedAloneOrToggledAndTheirCabinetFollows)
{
    rack->SelectModule (modules[0]->serialID, true, true);
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ 0 }));
    EXPECT_TRUE (cabinet->IsSelected());
    EXPECT_TRUE (cabinet->GetBackground().bSelected);

    // With false as the last argument the call changes only this module and leaves the rest of the
    // selection alone; the second argument says whether it is selected or let go.
    rack->SelectModule (modules[1]->serialID, true, false);
    rack->SelectModule (modules[0]->serialID, false, false);
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ 1 }));
    EXPECT_FALSE (modules[0]->selected);

    // A cabinet whose modules may not be selected keeps them out of the selection.
    cabinet->bModulesSelectable = false;
    rack->SelectModule (modules[2]->serialID, true, false);
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ 1 }));
    cabinet->bModulesSelectable = true;

    rack->SelectAllModules (nullptr);
    // Module 1 was selected already and keeps its place at the front; the others are appended in
    // cabinet order.
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ 1, 0, 2 }));
    EXPECT_FALSE (cabinet->IsSelected());

    rack->UnselectAll();
    EXPECT_TRUE (rack->selectedModuleIDs.isEmpty());
    EXPECT_FALSE (modules[1]->selected);
}

TEST_F (SelectionTest, RemovingTheSelectionIsOneStepThatUndoPutsBack)
{
    cabinet->bAutoAlign = true;
    auto& undo = rack->undoManager;
    undo.clearUndoHistory();
    // The id is copied before the removal because the test finds the restored module by it and
    // does not touch modules[0] again.
    const auto removedId = modules[0]->moduleID.toString();
    modules[0]->SetName ("Echo");
    rack->SelectModule (modules[0]->serialID, true, true);
    rack->RemoveSelectedModules();
    PumpFor (300);

    EXPECT_EQ (cabinet->GetNumModules(), 2);
    EXPECT_TRUE (rack->selectedModuleIDs.isEmpty());
    // The removal names the step after the module.
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Remove Echo"));
    // Auto-align packs the rest to the left in the same step.
    EXPECT_EQ (modules[1]->getX(), 0);
    // The first remaining module is 100 wide at 0, and one pixel is left free: 0 + 100 + 1 = 101.
    EXPECT_EQ (modules[2]->getX(), 101);

    ASSERT_TRUE (undo.undo());
    PumpFor (300);
    EXPECT_EQ (cabinet->GetNumModules(), 3);
    ASSERT_NE (cabinet->GetModuleByUniqueID (removedId), nullptr);
    EXPECT_EQ (cabinet->GetModuleByUniqueID (removedId)->getX(), 0);
    // The same undo also takes back the auto-align moves, so this module returns from 0 to 200.
    EXPECT_EQ (modules[1]->getX(), 200);

    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (cabinet->GetModuleByUniqueID (removedId), nullptr);
}

TEST_F (SelectionTest, TheRubberBandSelectsWhatItTouchesAndLetsGoOfWhatItLeaves)
{
    juce::Component window;
    window.setSize (1200, 800);
    window.addAndMakeVisible (rack.get());
    rack->SelectModule (modules[2]->serialID, true, true);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto& background = cabinet->GetBackground();
    // Every event has the same press point, (10, 10) on the background, and only the current
    // position varies, as in one continuous drag.
    auto event = [&] (juce::Point<float> to, juce::ModifierKeys mods)
    {
        const juce::Point<float> press (10.0f, 10.0f);
        return juce::MouseEvent (source, to, mods, 1.0f, 0, 0, 0, 0, &background, &background,
                                 juce::Time::getCurrentTime(), press, juce::Time::getCurrentTime(), 1, false);
    };

    // Without Control the band starts a new selection; touching an edge is enough.
    rack->DrawSelectionRect (event ({ 200.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));
    // The band reaches from x 10 to 200. Module 0 covers the start, module 1 begins exactly at
    // 200, and module 2, selected beforehand, is dropped.
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ 0, 1 }));
    ASSERT_NE (rack->GetRubberBand(), nullptr);

    rack->DrawSelectionRect (event ({ 50.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ 0 }));

    rack->HideSelectionRect (event ({ 50.0f, 20.0f }, {}));
    EXPECT_EQ (rack->GetRubberBand(), nullptr);

    // With Control the band adds to what was selected, and a zero-width band is 1 pixel wide.
    rack->SelectModule (modules[2]->serialID, true, true);
    rack->DrawSelectionRect (
        event ({ 10.0f, 30.0f }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    // The band stays at x 10, inside module 0, which is appended after the module 2 selected
    // earlier.
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ 2, 0 }));
    EXPECT_EQ (rack->GetRubberBand()->getWidth(), 1);
    rack->HideSelectionRect (event ({ 10.0f, 30.0f }, {}));
    // The window does not own the rack, so it is detached before the local window goes away.
    window.removeChildComponent (rack.get());
}
