// Adding catalog modules, duplicating selected modules and whole cabinets with their cables.
#include "PatchTreeFixture.h"
#include "support/ScriptedResponder.h"

namespace
{
// Adds nothing to the shared fixture; its name groups these tests in a suite of their own.
class AddingModulesJavaTest : public PatchTreeJavaTest
{
};

/** A module the user cannot remove, as the designer's own modules of the test cabinet. */
class FixedModule : public JavaModule
{
public:
    using JavaModule::JavaModule;
    bool CanBeDeletedByUser() override { return false; }
};
} // namespace

// Follows two modules through copying, undo and redo, then copies one alone. The history and the
// selection carry over from step to step, so the order of the blocks matters.
TEST_F (AddingModulesJavaTest, DuplicatedModulesFollowTheLastModuleOfTheirCabinetAsOneStep)
{
    auto* source = Place (sourcePackage, 0);
    auto* sink = Place (sinkPackage, 500);
    ASSERT_TRUE (source != nullptr && sink != nullptr);
    // The level is the state to look for later: a 7 in the copy shows that the state was carried
    // over, not just the package loaded again.
    CallInt (source, "SetLevel", "(I)V", 7);
    PumpFor (50);
    auto& undo = rack->undoManager;
    // Cleared after the set-up, so that canUndo and the descriptions below speak of the
    // duplication alone.
    undo.clearUndoHistory();

    // Nothing selected: nothing happens and no step is begun.
    EXPECT_EQ (rack->DuplicateSelectedModules (true, true, nullptr, true), nullptr);
    EXPECT_FALSE (undo.canUndo());

    // Selected right to left, copied left to right, each one pixel after the last module.
    rack->SelectModule (sink->serialID, true, true);
    // The last argument is false here to keep the sink selected; true, as in the call above,
    // starts a new selection.
    rack->SelectModule (source->serialID, true, false);
    // Passing the sink as the grabbed module makes the call return the sink's copy, which is the
    // last of the two.
    auto* grabbedCopy = rack->DuplicateSelectedModules (true, true, sink, true);
    ASSERT_NE (grabbedCopy, nullptr);
    // With a source 100 wide and a sink 120 wide, sinkRight is 620, the source's copy stands at
    // 621 and ends at 721, and the sink's copy stands at 722.
    const int sinkRight = 500 + sink->getWidth();
    const auto twoCopies = "Source@0 Sink@500 Source@" + juce::String (sinkRight + 1) + " Sink@" +
                           juce::String (sinkRight + 2 + source->getWidth());
    EXPECT_EQ (Layout (cabinet), twoCopies);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Duplicate Modules"));
    EXPECT_EQ (Cabinet::EffectiveBounds (grabbedCopy).getX(), sinkRight + 2 + source->getWidth());

    // The copies are selected, not their sources, and carry their sources' states.
    ASSERT_EQ (rack->selectedModuleIDs.size(), 2);
    EXPECT_FALSE (source->selected || sink->selected);
    auto* sourceCopy = dynamic_cast<JavaModule*> (cabinet->GetModuleAt (2));
    ASSERT_NE (sourceCopy, nullptr);
    EXPECT_NE (sourceCopy->moduleID, source->moduleID);
    EXPECT_EQ (CallInt (sourceCopy, "GetLevel", "()I"), 7);

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (Layout (cabinet), "Source@0 Sink@500");
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (Layout (cabinet), twoCopies);
    // The module is looked up again because undo took the earlier sourceCopy out of the cabinet;
    // that pointer must not be used after it.
    EXPECT_EQ (CallInt (dynamic_cast<JavaModule*> (cabinet->GetModuleAt (2)), "GetLevel", "()I"), 7);

    // One module gives the singular name; a copy that does not fit pushes no one here.
    rack->SelectModule (source->serialID, true, true);
    // Null here means that no grabbed module was passed, not that nothing was copied: the count
    // goes from 4 to 5. With false as the second argument the source stays selected instead of its
    // copy.
    EXPECT_EQ (rack->DuplicateSelectedModules (true, false, nullptr, true), nullptr);
    EXPECT_EQ (undo.getUndoDescriptions()[0], "Duplicate Module");
    EXPECT_EQ (cabinet->GetNumModules(), 5);
    EXPECT_EQ (rack->selectedModuleIDs, juce::Array<unsigned int> (source->serialID));
}

// The source's first output feeds the sink beside it, an inner cable; its second feeds a sink in
// another cabinet, an outer one. The counts of cables and of occupied jacks tell which were
// copied.
TEST_F (AddingModulesJavaTest, ADuplicatedCabinetCopiesItsInnerCablesAndOnRequestItsOuterOnes)
{
    auto* source = Place (sourcePackage, 0);
    auto* sink = Place (sinkPackage, 500);
    ASSERT_TRUE (source != nullptr && sink != nullptr);
    auto* outside = rack->Add (-1, false);
    // Owned here until Load has succeeded, so a failed assertion frees it; released just before
    // the cabinet receives it.
    auto outerSink = std::make_unique<JavaModule> (&objects);
    ASSERT_TRUE (outerSink->Load (sinkPackage.getFullPathName()));
    auto* outer = outerSink.release();
    outside->Add (outer, { 0, 0 }, true);
    ASSERT_NE (Connect (source, 0, sink, 0, false, juce::Colours::red), nullptr);
    ASSERT_NE (Connect (source, 1, outer, 0, false, juce::Colours::blue), nullptr);
    auto& undo = rack->undoManager;
    undo.clearUndoHistory();

    // Counts the occupied jacks of a strip; a cable ID of 0 marks a free jack.
    auto cablesOf = [] (KorvaleMultiJack* strip)
    {
        int count = 0;

        for (int i = 0; i < strip->GetNumJacks(); ++i)
            count += strip->GetJack (i)->GetCableID() != 0 ? 1 : 0;

        return count;
    };

    // Both rounds start from the same two cables because each ends with an undo. The inner copy
    // makes 3; with external set, the outer copy makes 4 and takes a second jack of the outer
    // sink.
    for (const bool external : { false, true })
    {
        undo.beginNewTransaction ("Duplicate Cabinet");
        auto* copy = rack->Duplicate (cabinet, true, external);
        ASSERT_NE (copy, nullptr);
        EXPECT_EQ (rack->IndexOfCabinet (copy), 1); // directly below its source
        EXPECT_EQ (Layout (copy), "Source@0 Sink@500");

        auto* sourceCopy = copy->GetModuleAt (0);
        auto* sinkCopy = copy->GetModuleAt (1);
        EXPECT_EQ (cablesOf (StripOf (sourceCopy, "out")), external ? 2 : 1);
        EXPECT_EQ (cablesOf (StripOf (sinkCopy, "in")), 1);
        EXPECT_EQ (cablesOf (StripOf (outer, "in")), external ? 2 : 1);
        EXPECT_EQ (cables->GetNumCables(), external ? 4 : 3);

        // The inner copy joins the two copies.
        auto* inner = cables->GetCable (2);
        EXPECT_EQ (inner->getJack1 (true)->module.get(), sourceCopy);
        EXPECT_EQ (inner->getJack2 (true)->module.get(), sinkCopy);

        // One undo step takes the cabinet, its modules and the new cables away.
        ASSERT_TRUE (undo.undo());
        EXPECT_EQ (rack->GetNumCabinets(), 2);
        EXPECT_EQ (cables->GetNumCables(), 2);
        EXPECT_EQ (cablesOf (StripOf (outer, "in")), 1);
    }

    // The cabinets of the built-in modules are not copied.
    cabinet->bModulesSelectable = false;
    EXPECT_EQ (rack->Duplicate (cabinet, true, true), nullptr);
    EXPECT_EQ (rack->GetNumCabinets(), 2);
}

TEST_F (AddingModulesJavaTest, EveryModuleOfADuplicatedCabinetIsCopiedAndItsCablesJoinTheCopiesOfTheirOwnModules)
{
    // The fixed module stands first, so leaving it out of the copy would shift the index of each
    // later module by one and leave the blue cable without its source.
    auto fixedModule = std::make_unique<FixedModule> (&objects);
    ASSERT_TRUE (fixedModule->Load (sourcePackage.getFullPathName()));
    auto* fixed = fixedModule.release();
    cabinet->Add (fixed, { 0, 0 }, true);
    auto* source = Place (sourcePackage, fixed->getWidth() + 1);
    ASSERT_NE (source, nullptr);
    auto* sink = Place (sinkPackage, source->getRight() + 1);
    ASSERT_NE (sink, nullptr);
    ASSERT_NE (Connect (source, 0, sink, 0, false, juce::Colours::red), nullptr);
    ASSERT_NE (Connect (fixed, 0, sink, 1, false, juce::Colours::blue), nullptr);

    rack->undoManager.beginNewTransaction ("Duplicate Cabinet");
    auto* copy = rack->Duplicate (cabinet, true, false);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (Layout (copy), Layout (cabinet));
    ASSERT_EQ (cables->GetNumCables(), 4);

    // Each copied cable runs between the copies of the modules its original joins.
    for (int i = 0; i < 2; ++i)
    {
        auto* original = cables->GetCable (i);
        // Copies follow the originals in the same order: cable 2 copies cable 0, and cable 3
        // copies cable 1.
        auto* copied = cables->GetCable (2 + i);
        // Modules are matched by their place in their own cabinet, since a copy is a different
        // object from its original.
        auto index = [] (KorvaleJack* jack) { return jack->module->GetCabinet()->IndexOf (jack->module.get()); };
        EXPECT_EQ (copied->getJack1 (true)->module->GetCabinet(), copy);
        EXPECT_EQ (copied->getJack2 (true)->module->GetCabinet(), copy);
        EXPECT_EQ (index (copied->getJack1 (true)), index (original->getJack1 (true))) << i;
        EXPECT_EQ (index (copied->getJack2 (true)), index (original->getJack2 (true))) << i;
    }
}

TEST_F (AddingModulesJavaTest, AModuleAddedByProductIdGoesToTheAvailableCabinetAsOneStep)
{
    auto* second = rack->Add (-1, false);
    // AddModule takes no cabinet, so the selection decides: the module must land in the second one
    // while the first stays empty.
    rack->SelectCabinet (second->serialID, true, true, false);
    auto& undo = rack->undoManager;
    undo.clearUndoHistory();

    rack->AddModule ("999"); // unknown to the catalog
    EXPECT_FALSE (undo.canUndo());

    rack->AddModule ("101");
    ASSERT_EQ (second->GetNumModules(), 1);
    EXPECT_EQ (cabinet->GetNumModules(), 0);
    auto* added = second->GetModuleAt (0);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Add Source"));
    EXPECT_EQ (rack->selectedModuleIDs, juce::Array<unsigned int> (added->serialID));
    // Kept as text because undo removes the module. Redo must bring back the same ID, not a module
    // with a new one.
    const auto id = added->moduleID.toString();

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (second->GetNumModules(), 0);
    ASSERT_TRUE (undo.redo());
    ASSERT_EQ (second->GetNumModules(), 1);
    EXPECT_EQ (second->GetModuleAt (0)->moduleID.toString(), id);
}

TEST_F (AddingModulesJavaTest, SavingACabinetAsksForItsNameAndBeforeReplacingAFile)
{
    ASSERT_NE (Place (sourcePackage, 0), nullptr);
    ScriptedResponder answers (true);
    const auto file = CabinetMgr::SavedCabinetFile ("Kit");

    // The answer is queued before the dialog opens; the dialog is then answered while PumpFor runs
    // the message loop.
    answers.PushText ("Kit", "Save");
    rack->ShowSaveCabinetDialog (cabinet, {});
    PumpFor (100);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (answers.GetLastRequest().textInput);
    // A marker no saved cabinet would hold, so that a rewritten file can be told from an untouched
    // one.
    file.replaceWithText ("older");

    // The same name again: No keeps the file, Yes replaces it.
    for (const auto* answer : { "No", "Yes" })
    {
        answers.PushText ("Kit", "Save");
        answers.PushButton (answer);
        rack->ShowSaveCabinetDialog (cabinet, {});
        PumpFor (200);
        EXPECT_EQ (answers.GetLastRequest().tag, "saveOverExisting");
        EXPECT_EQ (file.loadFileAsString() == "older", juce::String (answer) == "No") << answer;
    }
}
