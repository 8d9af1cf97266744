// The cabinet and cable trees of a patch with two javac-built modules known to the catalog:
// saved, loaded into a fresh rack, loaded with fresh ids and undone, and fed damaged entries.
#include "PatchTreeFixture.h"

// The two trees are the only link between the old rack and the new one. Whatever is compared after
// DropRack is held as strings, because the modules it came from no longer exist.
TEST_F (PatchTreeJavaTest, ASavedPatchLoadsIntoAFreshRackWithTheSameTopologyIdsPlacesAndStates)
{
    auto* source = Place (sourcePackage, 0);
    auto* sink = Place (sinkPackage, 500);
    ASSERT_TRUE (source != nullptr && sink != nullptr);
    CallInt (source, "SetLevel", "(I)V", 42);
    Connect (source, 0, sink, 0, false, juce::Colour (0xffff0000));
    // The half-transparent colour is chosen to show that alpha is written to the tree but not
    // restored from it.
    Connect (source, 2, sink, 1, false, juce::Colour (0x80123456));
    // Runs the message loop for a while so that work posted by the calls above is done before the
    // rack is inspected.
    PumpFor (200);
    const auto topology = Topology();
    const auto sourceId = source->moduleID.toString(), sinkId = sink->moduleID.toString();

    juce::ValueTree cabinetTree ("cabinet_0"), cableTree ("cables");
    // Set on the saved cabinet only; the check on the fresh one further down shows that the flag
    // travelled in the tree.
    cabinet->bAutoAlign = true;
    cabinet->SaveToPresetTree (cabinetTree);
    cables->SaveToPresetTree (cableTree, nullptr, nullptr);

    // The stored form: entries and their placeholder descriptions, cable ends and colours.
    ASSERT_EQ (cabinetTree.getNumChildren(), 2);
    auto first = cabinetTree.getChild (0);
    EXPECT_EQ (first.getType().toString(), "module_0");
    EXPECT_EQ (first["module-type"].toString(), "test/tree/Source");
    EXPECT_EQ (first["module-id"].toString(), sourceId);
    EXPECT_EQ ((int) first["module-width"], source->getWidth());
    auto info = first.getChildWithName ("missingInfo");
    ASSERT_TRUE (info.isValid());
    // NumJacks counts strips, not the single jacks in them: Source has one strip and gives 1, Sink
    // has "in" and "midi" and gives 2.
    EXPECT_EQ ((int) info["NumJacks"], 1);
    EXPECT_EQ (info.getChild (0)["name"].toString(), "out");
    EXPECT_EQ ((int) info.getChild (0)["type"], 1);
    EXPECT_EQ ((int) cabinetTree.getChild (1).getChildWithName ("missingInfo")["NumJacks"], 2);
    ASSERT_EQ (cableTree.getNumChildren(), 2);
    EXPECT_EQ (cableTree.getChild (0).getType().toString(), "cable_0");
    EXPECT_EQ (cableTree.getChild (0)["color"].toString(), "ffff0000");
    // Ids are written in full as 32 hex digits, whereas Topology shows just the first six.
    EXPECT_EQ (cableTree.getChild (0)["j1mod"].toString().length(), 32);
    EXPECT_EQ (cableTree.getChild (1)["color"].toString(), "80123456");

    DropRack();
    NewRack();
    log.Clear();
    // Modules must come before cables, because a cable entry finds its ends by module id. With no
    // id table passed, the modules keep their saved ids, so the cable entries match them directly.
    cabinet->LoadFromPresetTree (cabinetTree);
    cables->LoadFromPresetTree (cableTree, nullptr, false);
    PumpFor (200);

    EXPECT_TRUE (cabinet->bAutoAlign);
    EXPECT_EQ (Layout (cabinet), "Source@0 Sink@500");
    auto* loadedSource = dynamic_cast<JavaModule*> (cabinet->GetModuleByUniqueID (sourceId));
    auto* loadedSink = dynamic_cast<JavaModule*> (cabinet->GetModuleByUniqueID (sinkId));
    ASSERT_TRUE (loadedSource != nullptr && loadedSink != nullptr);
    EXPECT_EQ (CallInt (loadedSource, "GetLevel", "()I"), 42);
    // A stored translucent colour comes back opaque.
    EXPECT_EQ (Topology(), topology.replace ("#80123456", "#FF123456"));
    EXPECT_TRUE (log.Contains ("Loading Module: test/tree/Source"));
    EXPECT_TRUE (log.Contains ("Load module success :test/tree/Sink ID:" + sinkId + " Build=3\r\n"));

    // Writing for one module keeps its cables; for the cabinet, only cables inside it.
    juce::ValueTree forSink ("cables");
    // Both cables end on Sink, so naming that module as the filter selects both of them.
    cables->SaveToPresetTree (forSink, nullptr, loadedSink);
    EXPECT_EQ (forSink.getNumChildren(), 2);
    // This cabinet is empty, so neither cable has an end inside it and nothing is written.
    auto* other = rack->Add (-1, false);
    juce::ValueTree forOther ("cables");
    cables->SaveToPresetTree (forOther, other, nullptr);
    EXPECT_EQ (forOther.getNumChildren(), 0);

    // Loading the same cables again finds every end taken.
    log.Clear();
    // Each of the two entries is refused with its own log line, and the cables already in place
    // stay.
    cables->LoadFromPresetTree (cableTree, nullptr, false);
    EXPECT_EQ (cables->GetNumCables(), 2);
    EXPECT_EQ (log.GetLines().joinIntoString ("|"), "Jacks already have a cable.|Jacks already have a cable.");
}

// Each damaged entry is loaded alone, so its log lines can be matched exactly. The last part loads
// two unusual but valid values to mark where damage ends.
TEST_F (PatchTreeJavaTest, DamagedCableEntriesAreLoggedAndSkippedAndTheOthersStillLoad)
{
    auto* source = Place (sourcePackage, 0);
    auto* sink = Place (sinkPackage, 500);
    ASSERT_TRUE (source != nullptr && sink != nullptr);
    const auto s = source->moduleID.toString(), k = sink->moduleID.toString();
    // Shaped like a real id, so the entry fails because no module has it, not because of its form.
    const juce::String nobody = "0123456789abcdef0123456789abcdef";

    struct Row
    {
        juce::ValueTree child;
        // The expected log, with its lines joined by "|".
        juce::String lines;
    };

    // An unknown module or strip logs what was missing and then the failed connection. An index of
    // -1 or 100000 logs only the failed connection. When both jacks exist but can't be joined, as
    // with two inputs or audio into MIDI, only the mismatch is logged.
    const Row rows[] = {
        { CableEntry (nobody, "out", 0, k, "in", 0, "ff00ff00"),
          "Could not find module " + nobody + "|Failed to connect cable from " + nobody + " (out) to " + k + " (in)." },
        { CableEntry (s, "nope", 0, k, "in", 0, ""), "Could not find multijack nope on module " + s +
                                                         "|Failed to connect cable from " + s + " (nope) to " + k +
                                                         " (in)." },
        { CableEntry (s, "out", -1, k, "in", 0, ""),
          "Failed to connect cable from " + s + " (out) to " + k + " (in)." },
        { CableEntry (s, "out", 100000, k, "in", 0, ""),
          "Failed to connect cable from " + s + " (out) to " + k + " (in)." },
        { CableEntry (k, "in", 0, k, "in", 1, ""), "Jacks input/outputs don't match!" },
        { CableEntry (s, "out", 0, k, "midi", 0, ""), "Jacks input/outputs don't match!" },
    };

    for (auto& row : rows)
    {
        juce::ValueTree tree ("cables");
        // A ValueTree node can have just one parent, so a copy is added and the table's own entry
        // stays unattached.
        tree.appendChild (row.child.createCopy(), nullptr);
        log.Clear();
        cables->LoadFromPresetTree (tree, nullptr, false);
        // No row may leave a cable behind, which also keeps the jacks free for the rows that
        // follow.
        EXPECT_EQ (cables->GetNumCables(), 0) << row.lines;
        EXPECT_EQ (log.GetLines().joinIntoString ("|"), row.lines);
    }

    // An index past the strip's end grows the strip up to it; a missing colour draws a new one.
    cables->bRandomColor = false;
    cables->globalCableColor = juce::Colour (0xff00aaff);
    juce::ValueTree tree ("cables");
    tree.appendChild (CableEntry (s, "out", 8, k, "in", 0, ""), nullptr);
    cables->LoadFromPresetTree (tree, nullptr, false);
    ASSERT_EQ (cables->GetNumCables(), 1);
    // Indexes start at 0, so reaching jack 8 takes at least nine jacks.
    EXPECT_GE (StripOf (source, "out")->GetNumJacks(), 9);
    EXPECT_EQ (cables->GetCable (0)->getJack1 (true), StripOf (source, "out")->GetJack (8));
    EXPECT_EQ (cables->GetCable (0)->colour, juce::Colour (0xff00aaff));
}

// The copy goes into a second cabinet of the same rack while the originals stay, so reusing the
// saved ids would leave two modules with one id.
TEST_F (PatchTreeJavaTest, LoadingWithAnIdTableGivesFreshIdsAndIsOneUndoableStep)
{
    auto* source = Place (sourcePackage, 0);
    auto* sink = Place (sinkPackage, 500);
    ASSERT_TRUE (source != nullptr && sink != nullptr);
    CallInt (source, "SetLevel", "(I)V", 7);
    Connect (source, 1, sink, 3, false, juce::Colour (0xff336699));
    juce::ValueTree cabinetTree ("cabinet"), cableTree ("cables");
    cabinet->SaveToPresetTree (cabinetTree);
    cables->SaveToPresetTree (cableTree, cabinet, nullptr);
    juce::StringArray savedIds;
    savedIds.add (source->moduleID.toString());
    savedIds.add (sink->moduleID.toString());

    auto* target = rack->Add (-1, false);
    // Maps each saved id to its fresh one. Loading the cabinet fills it and loading the cables
    // reads it, so both calls must share this table and run in this order.
    juce::StringPairArray table (true);
    // Both loads ask to be undoable and fall into this one transaction, so a single undo takes
    // back modules and cable together.
    rack->undoManager.beginNewTransaction ("Add Saved Cabinet");
    log.Clear();
    target->LoadFromPresetTree (cabinetTree, &table, true);
    cables->LoadFromPresetTree (cableTree, &table, true);
    PumpFor (200);

    ASSERT_EQ (target->GetNumModules(), 2);
    // One pair for each loaded module; more or fewer would mean an id was lost or mapped twice.
    ASSERT_EQ (table.size(), 2);
    juce::StringArray freshIds;

    for (auto& saved : savedIds)
    {
        const auto fresh = table[saved];
        EXPECT_NE (fresh, saved);
        EXPECT_NE (target->GetModuleByUniqueID (fresh), nullptr) << saved;
        freshIds.add (fresh);
    }

    // The entries keep their saved ids; the copy has the source's state and an own cable.
    EXPECT_EQ (cabinetTree.getChild (0)["module-id"].toString(), savedIds[0]);
    auto* copy = dynamic_cast<JavaModule*> (target->GetModuleByUniqueID (freshIds[0]));
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (CallInt (copy, "GetLevel", "()I"), 7);
    // The original cable plus its copy. The original leaves from out:1, so the copied Source must
    // have a cable on jack 1 as well.
    EXPECT_EQ (cables->GetNumCables(), 2);
    EXPECT_NE (StripOf (copy, "out")->GetJack (1)->GetCable(), nullptr);
    const auto topology = Topology();

    ASSERT_TRUE (rack->undoManager.undo());
    PumpFor (200);
    // Undo empties the second cabinet, and the one cable left is the original.
    EXPECT_EQ (target->GetNumModules(), 0);
    EXPECT_EQ (cables->GetNumCables(), 1);

    ASSERT_TRUE (rack->undoManager.redo());
    PumpFor (200);
    EXPECT_EQ (Layout (target), "Source@0 Sink@500");
    // Looked up again, because the earlier pointer belongs to the module that undo removed. The
    // same fresh id must still find it: redo may not draw another.
    copy = dynamic_cast<JavaModule*> (target->GetModuleByUniqueID (freshIds[0]));
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (CallInt (copy, "GetLevel", "()I"), 7);
    EXPECT_EQ (Topology(), topology);
}

TEST_F (PatchTreeJavaTest, RemovingACatalogModuleUndoesFromItsPackageWithItsIdStateAndCables)
{
    auto* source = Place (sourcePackage, 0);
    auto* sink = Place (sinkPackage, 500);
    ASSERT_TRUE (source != nullptr && sink != nullptr);
    CallInt (source, "SetLevel", "(I)V", 9);
    Connect (source, 0, sink, 0, false, juce::Colour (0xffaa0000));
    // Taken before the removal, since source must not be used after it; from there on the module
    // is found by id alone.
    const auto id = source->moduleID.toString();
    const auto topology = Topology();
    rack->SelectModule (source->serialID, true, true);

    rack->undoManager.beginNewTransaction ("Remove");
    // One call removes the module and its cable, both inside the transaction just begun, so one
    // undo has to restore both.
    cabinet->Remove (source, true, true);
    PumpFor (200);
    EXPECT_EQ (cabinet->GetModuleByUniqueID (id), nullptr);
    EXPECT_EQ (cables->GetNumCables(), 0);

    ASSERT_TRUE (rack->undoManager.undo());
    PumpFor (200);
    auto* back = dynamic_cast<JavaModule*> (cabinet->GetModuleByUniqueID (id));
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (Layout (cabinet), "Source@0 Sink@500");
    // The level was never written to a tree by the test itself, so the removal step must have kept
    // the state.
    EXPECT_EQ (CallInt (back, "GetLevel", "()I"), 9);
    EXPECT_EQ (Topology(), topology);

    // Redo has to act on the module that undo brought back, not on the pointer first passed to
    // Remove.
    ASSERT_TRUE (rack->undoManager.redo());
    PumpFor (200);
    EXPECT_EQ (cabinet->GetModuleByUniqueID (id), nullptr);
    EXPECT_EQ (cables->GetNumCables(), 0);
}

TEST_F (PatchTreeJavaTest, WidthChangesShiftLaterEntriesAndUnloadableModulesLeaveStandInsOrNothing)
{
    // The width is read from a loaded module, so the saved widths below stay 20 pixels short of it
    // whatever size the module has.
    auto probe = std::make_unique<JavaModule> (&objects);
    ASSERT_TRUE (probe->Load (sourcePackage.getFullPathName()));
    const int width = probe->getWidth();
    probe.reset();

    // The first two modules each load 20 pixels wider than saved.
    juce::ValueTree tree ("cabinet");
    tree.appendChild (Entry ("test/tree/Source", juce::Uuid().toString(), 0, width - 20), nullptr);
    tree.appendChild (Entry ("test/tree/Source", juce::Uuid().toString(), 300, width - 20), nullptr);
    tree.appendChild (Entry ("test/tree/Sink", juce::Uuid().toString(), 700, 0), nullptr);
    cabinet->LoadFromPresetTree (tree);
    PumpFor (200);
    // The first Source stays at 0 and pushes the rest by 20, so the second moves from 300 to 320.
    // Its own extra 20 adds up for the Sink: 700 + 20 + 20 = 740.
    EXPECT_EQ (Layout (cabinet), "Source@0 Source@320 Sink@740");
    EXPECT_TRUE (log.Contains ("Module test/tree/Source is width " + juce::String (width) + " but was saved as width " +
                               juce::String (width - 20)));

    // A known product whose package is damaged: a stand-in with the saved strips takes its place.
    auto* other = rack->Add (-1, false);
    juce::ValueTree saved ("cabinet");
    auto* live = Place (sinkPackage, 100);
    ASSERT_NE (live, nullptr);
    // Saved while the package still loads, because the entry's description of the strips comes
    // from the live module. The file is overwritten only afterwards.
    cabinet->SaveModuleToPresetTree (live, saved, 0);
    sinkPackage.replaceWithText ("not a module package");
    log.Clear();
    const auto standInId = juce::Uuid().toString();
    saved.getChild (0).setProperty ("module-id", standInId, nullptr);
    // A ValueTree is a handle to shared data, so entry also sees the changes made later through
    // saved.getChild (0).
    auto entry = saved.getChild (0);
    EXPECT_EQ (other->LoadModuleFromPresetTree (entry, "test/tree/Sink", standInId, 40, false), nullptr);
    auto* standIn = dynamic_cast<MissingModule*> (other->GetModuleByUniqueID (standInId));
    ASSERT_NE (standIn, nullptr);
    EXPECT_EQ (standIn->getX(), 40);
    EXPECT_EQ (standIn->getWidth(), live->getWidth());
    ASSERT_NE (StripOf (standIn, "midi"), nullptr);
    EXPECT_EQ (StripOf (standIn, "midi")->jackType, 2);
    EXPECT_TRUE (log.Contains ("Missing module - but preset has missing info...showing missing module."));
    EXPECT_TRUE (log.Contains ("FAILED To load module :test/tree/Sink ID:" + standInId + "\r\n"));
    // "102" is the product id under which SetUp published Sink.
    EXPECT_TRUE (KorvaleWeb::GetInstance()->GetCatalog().GetBumpedProducts().contains ("102"));

    // The product is known and its files are being fetched: the stand-in shows the download,
    // though the product is not in the user's library.
    EXPECT_TRUE (standIn->GetProgressBar().isVisible());
    EXPECT_FALSE (standIn->GetInfoButton().isVisible());

    // A cable still reaches the stand-in's strip; the stand-in itself is not saved again.
    juce::ValueTree cableTree ("cables");
    cableTree.appendChild (CableEntry (cabinet->GetModuleAt (0)->moduleID.toString(), "out", 0, standInId, "in", 0, ""),
                           nullptr);
    cables->LoadFromPresetTree (cableTree, nullptr, false);
    EXPECT_EQ (cables->GetNumCables(), 1);
    juce::ValueTree again ("cabinet");
    other->SaveToPresetTree (again);
    EXPECT_EQ (again.getNumChildren(), 0);

    // A class the catalog does not know leaves nothing behind.
    log.Clear();
    // The class name stands both in the entry and in its description. Both are changed, so neither
    // leads back to the known Sink.
    saved.getChild (0).setProperty ("module-type", "test/tree/Unknown", nullptr);
    saved.getChild (0).getChildWithName ("missingInfo").setProperty ("packageName", "test/tree/Unknown", nullptr);
    const int before = other->GetNumModules();
    EXPECT_EQ (other->LoadModuleFromPresetTree (entry, "test/tree/Unknown", juce::Uuid().toString(), 400, false),
               nullptr);
    EXPECT_EQ (other->GetNumModules(), before);
    EXPECT_TRUE (
        log.Contains ("Cabinet::LoadModuleFromPresetTree: Could not find module in catalog -> test/tree/Unknown"));
    EXPECT_TRUE (log.Contains ("Missing module info was bad -> deleting."));
}

// Covers the whole way of a saved cabinet: into a file and a catalog record, replaced by a second
// save, then added beside the original and undone.
TEST_F (PatchTreeJavaTest, ASavedCabinetIsWrittenInItsFolderAndAddsBackWithFreshIdsAsOneStep)
{
    auto* source = Place (sourcePackage, 0);
    auto* sink = Place (sinkPackage, 500);
    ASSERT_TRUE (source != nullptr && sink != nullptr);
    CallInt (source, "SetLevel", "(I)V", 5);
    Connect (source, 0, sink, 2, false, juce::Colour (0xff00ff00));
    PumpFor (200);

    // A name that tries to leave the folder still names a file inside it.
    auto& catalog = KorvaleWeb::GetInstance()->GetCatalog();
    ASSERT_TRUE (rack->SaveCabinetToCatalog (cabinet, "../../Drums/Kit", "Drums", true));
    const juce::File folder (catalog.GetLocalProductFolder ("cabinets", false));
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    // The pattern matches every file name, so a leftover temporary file would raise the count here
    // and after the second save.
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (files[0].getFileName().endsWith ("Kit.cabinet"));
    TCatItem item;
    ASSERT_GE (catalog.GetItemByFilePath (files[0].getFullPathName(), item), 0);
    EXPECT_EQ (item.productType, "cabinets");
    EXPECT_TRUE (item.localProduct && item.bOwnedByUser);
    EXPECT_TRUE (catalog.savedCabinetCategories.contains ("Drums"));
    EXPECT_TRUE (juce::File (catalog.GetPictureFolder()).getChildFile (item.imageID + ".png").existsAsFile());

    // Saving again under the name replaces the file and its record, leaving no temporary file.
    ASSERT_TRUE (rack->SaveCabinetToCatalog (cabinet, "../../Drums/Kit", "Drums", true));
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1);
    TCatItem replaced;
    ASSERT_GE (catalog.GetItemByFilePath (files[0].getFullPathName(), replaced), 0);
    // The replacement gets a new product id, and the old one must no longer be found: a lookup
    // that fails gives -1.
    EXPECT_NE (replaced.productID, item.productID);
    EXPECT_EQ (catalog.GetItemByID (item.productID, item), -1);

    // Emptied so that the list of undo steps checked below holds only what adding the cabinet puts
    // there.
    rack->undoManager.clearUndoHistory();
    ASSERT_TRUE (rack->AddCabinetFromCatalog (replaced));
    PumpFor (200);
    ASSERT_EQ (rack->GetNumCabinets(), 2);
    auto* added = rack->GetCabinetAt (1);
    EXPECT_EQ (Layout (added), "Source@0 Sink@500");
    // The original is still in the rack, so the copy must not carry its id.
    EXPECT_EQ (added->GetModuleByUniqueID (source->moduleID.toString()), nullptr);
    auto* copy = dynamic_cast<JavaModule*> (added->GetModuleAt (0));
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (CallInt (copy, "GetLevel", "()I"), 5);
    EXPECT_EQ (cables->GetNumCables(), 2);
    EXPECT_NE (StripOf (copy, "out")->GetJack (0)->GetCable(), nullptr);
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Add Saved Cabinet"));

    // Undo takes the cabinet out of the rack, so the pointer is not used again; redo must bring
    // the cabinet back under the same serialID.
    const auto addedId = added->serialID;
    ASSERT_TRUE (rack->undoManager.undo());
    PumpFor (200);
    // The cabinet goes in the same step as its modules and cable, leaving the original rack.
    EXPECT_EQ (rack->GetNumCabinets(), 1);
    EXPECT_EQ (cables->GetNumCables(), 1);
    ASSERT_TRUE (rack->undoManager.redo());
    PumpFor (200);
    ASSERT_NE (rack->GetCabinet (addedId), nullptr);
    EXPECT_EQ (Layout (rack->GetCabinet (addedId)), "Source@0 Sink@500");
    EXPECT_EQ (cables->GetNumCables(), 2);
}

// Each bad file is offered through an otherwise valid catalog item. A refusal must leave neither a
// cabinet nor an undo step.
TEST_F (PatchTreeJavaTest, DamagedSavedCabinetFilesAreRefusedAndLeaveTheRackAlone)
{
    auto* source = Place (sourcePackage, 0);
    ASSERT_NE (source, nullptr);
    ASSERT_TRUE (rack->SaveCabinetToCatalog (cabinet, "Good", "", false));
    TCatItem good;
    auto& catalog = KorvaleWeb::GetInstance()->GetCatalog();
    const auto goodFile = juce::File (catalog.GetLocalProductFolder ("cabinets", false)).getChildFile ("Good.cabinet");
    ASSERT_GE (catalog.GetItemByFilePath (goodFile.getFullPathName(), good), 0);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (goodFile.loadFileAsData (bytes));

    auto write = [this] (const juce::String& name, const juce::MemoryBlock& content)
    {
        auto file = home.GetFolder().getChildFile (name);
        file.replaceWithData (content.getData(), content.getSize());
        return file.getFullPathName();
    };

    // Gives a tree in JUCE's binary form, used both for whole files and for the data inside one.
    auto wrap = [] (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    };

    // These three can be read as trees but fail at successive depths: the wrong root type, data
    // that is text instead of binary, and a SavedCabinet with nothing in it.
    juce::ValueTree wrongRoot ("somethingElse"), textData ("localProduct"), noCabinet ("localProduct");
    textData.setProperty ("data", "not binary", nullptr);
    noCabinet.setProperty ("data", wrap (juce::ValueTree ("SavedCabinet")), nullptr);
    juce::MemoryBlock huge;
    huge.append ("\x0cSavedCabinet\x00\x00\xff\xff\xff\x7f", 18);

    const juce::String paths[] = {
        write ("truncated.cabinet", juce::MemoryBlock (bytes.getData(), bytes.getSize() / 2)),
        write ("garbage.cabinet", juce::MemoryBlock ("\x05\xff\xff\xff\xff garbage", 14)),
        write ("root.cabinet", wrap (wrongRoot)),
        write ("text.cabinet", wrap (textData)),
        write ("empty.cabinet", wrap (noCabinet)),
        write ("count.cabinet", huge),
        home.GetFolder().getChildFile ("missing.cabinet").getFullPathName(),
    };

    rack->undoManager.clearUndoHistory();

    for (auto& path : paths)
    {
        // Only the path differs from the good item, so a refusal can come from nothing but the
        // file.
        TCatItem item (good);
        item.filePath = path;
        EXPECT_FALSE (rack->AddCabinetFromCatalog (item)) << path;
        EXPECT_EQ (rack->GetNumCabinets(), 1) << path;
    }

    EXPECT_TRUE (rack->undoManager.getUndoDescriptions().isEmpty());
    // The untouched item still loads after all the refusals, which shows that they were due to the
    // files and left the rack usable.
    EXPECT_TRUE (rack->AddCabinetFromCatalog (good));
    EXPECT_EQ (rack->GetNumCabinets(), 2);
}
