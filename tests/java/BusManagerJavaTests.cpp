// Buses among the strips of javac-built modules: what Java is told, the colour pool, edits and
// their undo, converting a bus into cables, the bus tree, the strips' own bus property and the
// bus chooser.
#include "PatchTreeFixture.h"
#include "host_ui/SafeDialog.h"
#include "patch/BusManager.h"
#include "patch/ChooseBusDialog.h"

namespace
{
// Its helpers look at a bus from three sides: the manager's own record, the Java twin of the whole
// record, and the Java object of a single strip. A test can so check that all three agree after an
// edit, an undo or a redo.
class BusManagerJavaTest : public PatchTreeJavaTest
{
protected:
    BusManager& Buses() { return rack->GetBusManager(); }

    /** The highest channel the Java twin of the record holds for a bus kind. */
    int JavaHighest (int kind)
    {
        auto* env = Engine().GetJNIEnv();
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded here and -1 returned, which no count of channels can equal.
        EXPECT_NE (objects.javaTwin, nullptr);

        if (objects.javaTwin == nullptr)
            return -1;

        auto twinClass = env->GetObjectClass (objects.javaTwin);
        const int result = env->CallIntMethod (
            objects.javaTwin, env->GetMethodID (twinClass, "GetHighestBusChannel", "(I)I"), (jint) kind);
        // The test runs in native code that does not return to Java after each call, so local
        // references would pile up unless deleted.
        env->DeleteLocalRef (twinClass);
        EXPECT_FALSE (env->ExceptionCheck());
        // A pending exception makes most later JNI calls invalid, so it is reported as a failure
        // and then cleared.
        env->ExceptionClear();
        return result;
    }

    /** The bus channel less one that the Java strip was told (-1: no bus). */
    int JavaBus (KorvaleMultiJack* strip)
    {
        auto* env = Engine().GetJNIEnv();
        auto stripClass = env->GetObjectClass (strip->javaObject);
        const int result = env->GetIntField (strip->javaObject, env->GetFieldID (stripClass, "busChannel", "I"));
        env->DeleteLocalRef (stripClass);
        env->ExceptionClear();
        return result;
    }

    // Takes the colour as ARGB and leaves the jack count at its default; EditBus fills that in for
    // an existing bus.
    static BusManager::_TBusInfo Bus (int channel, const juce::String& name, juce::uint32 colour)
    {
        BusManager::_TBusInfo info;
        info.channel = channel;
        info.name = name;
        info.colour = juce::Colour (colour);
        return info;
    }

    // The same channel is passed as the old and the new one, so this creates or changes a bus in
    // place and never moves it.
    bool Add (int kind, int channel, const juce::String& name, juce::uint32 colour, bool undoable = false)
    {
        auto info = Bus (channel, name, colour);
        return Buses().EditBus (kind, channel, info, undoable);
    }

    // Tells a missing bus, -1, from a bus that no strip uses, 0.
    int JackCount (int kind, int channel)
    {
        BusManager::_TBusInfo info;
        return Buses().GetBusInfo (kind, channel, info) < 0 ? -1 : info.jackCount;
    }

    // Finds the lowest channel whose bus has the name; 0 means none, as channels start at 1.
    int Channel (int kind, const juce::String& name)
    {
        for (int n = 1; n <= BusManager::maxChannel; ++n)
        {
            BusManager::_TBusInfo info;

            if (Buses().GetBusInfo (kind, n, info) >= 0 && info.name == name)
                return n;
        }

        return 0;
    }
};
} // namespace

// Java holds one number per kind, the highest channel in use, so it must change when that bus goes
// and stay when a lower one comes.
TEST_F (BusManagerJavaTest, JavaLearnsTheHighestChannelOfEachKindAsBusesComeAndGo)
{
    ASSERT_NE (Place (sourcePackage, 0), nullptr); // the record's Java twin comes with the first module

    // A new manager has told Java nothing and holds no bus.
    EXPECT_EQ (Buses().GetHighestChannelToldToJava (0), 0);
    EXPECT_EQ (Buses().GetAvailableBuses (0).size(), 32);

    EXPECT_TRUE (Add (0, 5, "five", 0xff193866));
    // Channel 3 comes after 5, so Java must still hold 5: the highest, not the latest.
    EXPECT_TRUE (Add (0, 3, "three", 0xff60205d));
    EXPECT_EQ (JavaHighest (0), 5);
    EXPECT_TRUE (Add (2, 7, "midi", 0xff105b30));
    EXPECT_EQ (JavaHighest (2), 7);
    EXPECT_EQ (JavaHighest (1), 0);

    // Without 5 the value falls to the next bus down, 3, and to 0 once that has gone too. Kind 2
    // keeps its 7 throughout.
    Buses().RemoveBus (0, 5, false, true);
    EXPECT_EQ (JavaHighest (0), 3);
    Buses().RemoveBus (0, 3, false, true);
    EXPECT_EQ (JavaHighest (0), 0);
    EXPECT_EQ (JavaHighest (2), 7);

    // Channels are per kind: 1 and 3 taken leave 2, 4 ... 32.
    Add (1, 1, "a", 0xff464646);
    Add (1, 3, "b", 0xff464646);
    auto free = Buses().GetAvailableBuses (1);
    ASSERT_EQ (free.size(), 30);
    EXPECT_EQ (free[0], 2);
    EXPECT_EQ (free[1], 4);
    EXPECT_EQ (free.getLast(), 32);

    // Emptying the rack takes the buses of each kind along, and Java is told so as well.
    rack->DeleteAll (false);
    EXPECT_EQ (JavaHighest (2), 0);
    EXPECT_EQ (Buses().GetNumBuses (1), 0);
}

TEST_F (BusManagerJavaTest, ColoursLeaveThePoolWhenTakenAndComeBackOnlyWithClear)
{
    // A reference, not a copy: the checks below see the pool shrink and refill without asking for
    // it again.
    const auto& unused = Buses().GetUnusedColours();
    ASSERT_EQ (unused.size(), 64);

    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (unused[i], BusManager::colorPaletteVals[i]);

    // 63 buses take all colours but the last: only that one is drawn for a new bus.
    for (int i = 0; i < 63; ++i)
        Add (i % 3, i / 3 + 1, "b", BusManager::colorPaletteVals[i]);

    // Kinds take turns, so index 0 is kind 0 on channel 1 and index 62 is kind 2 on channel 21.
    // Each kind fills channels 1 to 21, which leaves 22 free for the last bus.
    ASSERT_EQ (unused.size(), 1);

    // Repeated because the draw is random and a single one could match by luck. It also shows that
    // drawing does not use a colour up; a bus taking it does.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (Buses().GetUnusedRandomColor().getARGB(), BusManager::colorPaletteVals[63]);

    Add (0, 22, "last", BusManager::colorPaletteVals[63]);
    EXPECT_TRUE (unused.isEmpty());
    // With the pool empty, a new bus still gets a colour from the palette, one that another bus
    // has already.
    const auto any = Buses().GetUnusedRandomColor().getARGB();
    EXPECT_TRUE (std::find (std::begin (BusManager::colorPaletteVals), std::end (BusManager::colorPaletteVals), any) !=
                 std::end (BusManager::colorPaletteVals));

    // Removing a bus does not give its colour back; Clear does.
    Buses().RemoveBus (0, 1, false, true);
    EXPECT_TRUE (unused.isEmpty());
    Buses().Clear();
    EXPECT_EQ (unused.size(), 64);
}

// Builds three undo steps (adding with two assignments, a rename, a move), walks back through them
// and forward again, and then removes the bus. Each stage checks the manager's count, the strips'
// own channel and what Java was told.
TEST_F (BusManagerJavaTest, EditsAreUndoableAndAChannelChangeTakesTheStripsAlong)
{
    auto* sourceA = Place (sourcePackage, 0);
    auto* sourceB = Place (sourcePackage, 300);
    auto* sink = Place (sinkPackage, 600);
    ASSERT_TRUE (sourceA != nullptr && sourceB != nullptr && sink != nullptr);
    auto* outA = StripOf (sourceA, "out");
    auto* outB = StripOf (sourceB, "out");
    auto* midi = StripOf (sink, "midi");
    auto& undo = rack->undoManager;
    undo.clearUndoHistory();

    // The transaction joins the new bus and both assignments into one step; the third undo below
    // depends on it.
    undo.beginNewTransaction ("Set Bus");
    ASSERT_TRUE (Add (0, 2, "drums", 0xff7a1648, true));
    outA->SetBusAssignment (2, true);
    outB->SetBusAssignment (2, true);
    // Passing false keeps this assignment out of the undo history.
    midi->SetBusAssignment (2, false); // a MIDI strip on channel 2 names no bus of its kind
    // Three strips now say channel 2, but the count is 2, because a strip counts only for a bus of
    // its own kind.
    EXPECT_EQ (JackCount (0, 2), 2);
    EXPECT_EQ (Buses().GetAllBusJacks().size(), 2);
    EXPECT_EQ (JavaBus (outA), 1);
    EXPECT_EQ (outA->GetTooltipText(), "Bus: (2) drums");
    EXPECT_TRUE (outA->WantsToShowToolTips());
    EXPECT_EQ (midi->GetTooltipText(), "");
    EXPECT_EQ (Buses().GetBusColor (outB), juce::Colour (0xff7a1648));
    EXPECT_EQ (Buses().GetBusColor (midi), juce::Colour());

    // An edit that changes nothing records nothing.
    undo.beginNewTransaction ("Edit");
    auto same = Bus (2, "drums", 0xff7a1648);
    // The step begun above stays empty, so the history still shows one entry.
    EXPECT_FALSE (Buses().EditBus (0, 2, same, true));
    EXPECT_EQ (undo.getUndoDescriptions().size(), 1);

    // Renaming keeps the strips' count.
    auto renamed = Bus (2, "beats", 0xff7a1648);
    // No new transaction is begun: the rename goes into the empty step from above and makes the
    // second entry.
    EXPECT_TRUE (Buses().EditBus (0, 2, renamed, true));
    EXPECT_EQ (undo.getUndoDescriptions().size(), 2);
    EXPECT_EQ (JackCount (0, 2), 2);
    // EditBus writes the count back into the record passed in, which held none before.
    EXPECT_EQ (renamed.jackCount, 2);

    // Moving the bus to channel 9 moves its strips, keeps their count; undo moves them back.
    undo.beginNewTransaction ("Move");
    auto moved = Bus (9, "beats", 0xff26b6ea);
    // Channel and colour change in one edit. The old channel must end up with no bus at all, not
    // with one without strips.
    EXPECT_TRUE (Buses().EditBus (0, 2, moved, true));
    EXPECT_EQ (JackCount (0, 2), -1);
    EXPECT_EQ (JackCount (0, 9), 2);
    EXPECT_EQ (outA->busAssignment, 9);
    EXPECT_EQ (outB->busAssignment, 9);
    EXPECT_EQ (JavaBus (outB), 8);
    EXPECT_EQ (midi->busAssignment, 2);

    // The steps come off in reverse: first the move, then the rename, then the adding together
    // with its assignments.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (JackCount (0, 2), 2);
    EXPECT_EQ (JackCount (0, 9), -1);
    EXPECT_EQ (outA->busAssignment, 2);
    EXPECT_EQ (JavaBus (outA), 1);
    ASSERT_TRUE (undo.undo()); // the rename
    EXPECT_EQ (Channel (0, "drums"), 2);
    ASSERT_TRUE (undo.undo()); // the add and the two assignments
    EXPECT_EQ (Buses().GetNumBuses (0), 0);
    EXPECT_EQ (outA->busAssignment, 0);
    EXPECT_EQ (JavaBus (outA), -1);
    EXPECT_TRUE (Buses().GetAllBusJacks().isEmpty());

    // The first redo restores the bus and its strips, and each strip must be counted once; the
    // next two repeat the rename and the move.
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (JackCount (0, 2), 2);
    EXPECT_EQ (outB->busAssignment, 2);
    ASSERT_TRUE (undo.redo());
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (JackCount (0, 9), 2);
    EXPECT_EQ (outA->busAssignment, 9);

    // Removing the bus with its strips is one step; undo brings both back.
    undo.beginNewTransaction ("Remove");
    // The strips must leave the bus as well, or they would name a channel with no bus. The undo
    // has to restore the bus, its count, the assignments and Java's number.
    Buses().RemoveBus (0, 9, true, true);
    EXPECT_EQ (outA->busAssignment, 0);
    EXPECT_EQ (JavaHighest (0), 0);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (JackCount (0, 9), 2);
    EXPECT_EQ (outA->busAssignment, 9);
    EXPECT_EQ (JavaHighest (0), 9);
}

// Three outputs and two inputs on one bus give 3 x 2 = 6 cables, all in the colour of the bus, and
// the bus goes. Undo and redo must each handle cables, assignments and bus together.
TEST_F (BusManagerJavaTest, ConvertingABusWiresEveryInputToEveryOutputAsOneUndoStep)
{
    juce::Array<JavaModule*> sources, sinks;

    for (int i = 0; i < 3; ++i)
        sources.add (Place (sourcePackage, i * 200));

    for (int i = 0; i < 2; ++i)
        sinks.add (Place (sinkPackage, 600 + i * 200));

    ASSERT_FALSE (sources.contains (nullptr) || sinks.contains (nullptr));
    auto& undo = rack->undoManager;
    Add (0, 4, "mix", 0xfff79621);

    for (auto* m : sources)
        StripOf (m, "out")->SetBusAssignment (4, false);

    for (auto* m : sinks)
        StripOf (m, "in")->SetBusAssignment (4, false);

    EXPECT_TRUE (Buses().BusHasInputAndOutputJacks (0, 4));
    // The bus and the assignments were made without undo, and clearing leaves the conversion as
    // the only entry to compare.
    undo.clearUndoHistory();
    Buses().ConvertBusToCables (0, 4);

    ASSERT_EQ (cables->GetNumCables(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (cables->GetCable (i)->colour, juce::Colour (0xfff79621));

    // Each sink's strip holds three cables, each source's two.
    EXPECT_EQ (StripOf (sinks[0], "in")->CountJacksWithCables(), 3);
    EXPECT_EQ (StripOf (sources[2], "out")->CountJacksWithCables(), 2);
    EXPECT_EQ (Buses().GetNumBuses (0), 0);
    EXPECT_EQ (StripOf (sinks[1], "in")->busAssignment, 0);
    EXPECT_EQ (JavaHighest (0), 0);
    // Compared through translate because the step's name passes through the translation table,
    // which may change it.
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray (juce::translate ("Convert Buss To Cables")));

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (cables->GetNumCables(), 0);
    // All five strips are back on the bus, three outputs and two inputs.
    EXPECT_EQ (JackCount (0, 4), 5);
    EXPECT_EQ (StripOf (sources[0], "out")->busAssignment, 4);
    // Java counts channels from 0, so channel 4 is 3 there.
    EXPECT_EQ (JavaBus (StripOf (sinks[1], "in")), 3);
    EXPECT_EQ (JavaHighest (0), 4);

    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (cables->GetNumCables(), 6);
    EXPECT_EQ (Buses().GetNumBuses (0), 0);
    undo.clearUndoHistory();
}

TEST_F (BusManagerJavaTest, ABusOfInputsOnlyConvertsToNoCableButStillGoes)
{
    auto* sinkA = Place (sinkPackage, 0);
    auto* sinkB = Place (sinkPackage, 300);
    ASSERT_TRUE (sinkA != nullptr && sinkB != nullptr);
    Add (0, 1, "ins", 0xff88cba0);
    StripOf (sinkA, "in")->SetBusAssignment (1, false);
    StripOf (sinkB, "in")->SetBusAssignment (1, false);
    EXPECT_FALSE (Buses().BusHasInputAndOutputJacks (0, 1));

    // Two inputs and no output make 0 cables, yet the bus is removed and both strips are freed,
    // just as when cables are made.
    Buses().ConvertBusToCables (0, 1);
    EXPECT_EQ (cables->GetNumCables(), 0);
    EXPECT_EQ (Buses().GetNumBuses (0), 0);
    EXPECT_EQ (StripOf (sinkA, "in")->busAssignment, 0);
    EXPECT_TRUE (Buses().GetAllBusJacks().isEmpty());

    // A bus without strips stays.
    Add (0, 2, "empty", 0xff88cba0);
    // With no strip to convert, the call leaves the bus alone instead of removing it.
    Buses().ConvertBusToCables (0, 2);
    EXPECT_EQ (Buses().GetNumBuses (0), 1);
}

// Checks the written form first, then loads a tree with gaps in it, to pin down what the loader
// passes over and what it fills in.
TEST_F (BusManagerJavaTest, TheBusTreeWritesCountsOnTheTreeAndLoadsWhatExistsUpToTheCount)
{
    // Channel 3 is added before channel 1, and the children keep that order: child 0 is channel 3.
    // Their type names are running numbers, not channels.
    Add (2, 3, "keys", 0xff464646);
    // The colour starts with a zero digit, which the text form drops: 0x0f0000ff is written as
    // "f0000ff", seven digits.
    Add (2, 1, "pads", 0x0f0000ff);
    juce::ValueTree tree ("busManager");
    Buses().SaveToPresetTree (tree);

    EXPECT_EQ ((int) tree["buscount2"], 2);
    EXPECT_FALSE (tree.hasProperty ("buscount0") || tree.hasProperty ("buscount1"));
    ASSERT_EQ (tree.getNumChildren(), 1);
    auto midi = tree.getChildWithName ("bustype2");
    ASSERT_EQ (midi.getNumChildren(), 2);
    EXPECT_EQ (midi.getChild (0).getType().toString(), "0");
    EXPECT_EQ ((int) midi.getChild (0)["channel"], 3);
    EXPECT_EQ (midi.getChild (0)["color"].toString(), "ff464646");
    EXPECT_EQ (midi.getChild (1)["color"].toString(), "f0000ff");
    EXPECT_EQ (midi.getChild (1)["name"].toString(), "pads");

    // Kind 1 claims three buses but has only "0" and "2"; kind 0 has a count without a child.
    juce::ValueTree loaded ("busManager");
    // The count sets how many names are tried, "0", "1" and "2"; the missing "1" is passed over
    // without ending the search, so two buses load.
    loaded.setProperty ("buscount1", 3, nullptr);
    loaded.setProperty ("buscount0", 2, nullptr);
    juce::ValueTree poly ("bustype1");
    juce::ValueTree a ("0"), c ("2");
    a.setProperty ("channel", 6, nullptr);
    // The stray character is skipped when the hex digits are read, which leaves ff00ff00.
    a.setProperty ("color", "ff0#0ff00", nullptr);
    a.setProperty ("name", "sixth", nullptr);
    c.setProperty ("channel", 12, nullptr);
    // No colour is set here, so the bus loads with colour 0.
    c.setProperty ("name", "twelfth", nullptr);
    poly.appendChild (a, nullptr);
    poly.appendChild (c, nullptr);
    loaded.appendChild (poly, nullptr);
    Buses().LoadFromPresetTree (loaded);

    // Loading replaces what was there: the two MIDI buses added above are gone although the tree
    // does not mention them.
    EXPECT_EQ (Buses().GetNumBuses (2), 0);
    EXPECT_EQ (Buses().GetNumBuses (0), 0);
    ASSERT_EQ (Buses().GetNumBuses (1), 2);
    BusManager::_TBusInfo info;
    ASSERT_GE (Buses().GetBusInfo (1, 6, info), 0);
    EXPECT_EQ (info.colour, juce::Colour (0xff00ff00));
    EXPECT_EQ (info.name, "sixth");
    ASSERT_GE (Buses().GetBusInfo (1, 12, info), 0);
    EXPECT_EQ (info.colour.getARGB(), 0u);
    EXPECT_EQ (Buses().GetHighestChannelToldToJava (1), 12);
    EXPECT_FALSE (Buses().GetUnusedColours().contains (0xff00ff00));
}

// Each strip writes its channel under its own name, so the strips of one module can share an
// entry.
TEST_F (BusManagerJavaTest, AStripKeepsItsBusInTheModuleEntryAndMakesAMissingBusGreen)
{
    auto* sink = Place (sinkPackage, 0);
    ASSERT_NE (sink, nullptr);
    auto* in = StripOf (sink, "in");
    auto* midi = StripOf (sink, "midi");

    juce::ValueTree entry ("module_0");
    in->SaveToPresetTree (entry);
    EXPECT_FALSE (entry.hasProperty ("in-busAssignment")); // on no bus: nothing written

    Add (0, 3, "sends", 0xff9e1d21);
    in->SetBusAssignment (3, false);
    in->SaveToPresetTree (entry);
    EXPECT_EQ ((int) entry["in-busAssignment"], 3);

    // A saved cabinet carries no assignment.
    juce::ValueTree saved ("module_0");
    // The flag is off for this one save and must be set again at once, as it belongs to the rack
    // and affects each later save.
    rack->bSaveBusAssignments = false;
    in->SaveToPresetTree (saved);
    rack->bSaveBusAssignments = true;
    EXPECT_EQ (saved.getNumProperties(), 0);

    // Loading 4 for MIDI, with no MIDI bus 4, makes a green bus named after the strip.
    juce::ValueTree load ("module_0");
    load.setProperty ("midi-busAssignment", 4, nullptr);
    load.setProperty ("in-busAssignment", 0, nullptr);
    // The strip makes the bus it needs and joins it, so the count is 1 and no assignment is left
    // without a bus.
    midi->LoadFromPresetTree (load);
    in->LoadFromPresetTree (load);
    BusManager::_TBusInfo info;
    ASSERT_GE (Buses().GetBusInfo (2, 4, info), 0);
    EXPECT_EQ (info.colour, juce::Colour (0xff008000));
    EXPECT_EQ (info.name, "midi");
    EXPECT_EQ (info.jackCount, 1);
    EXPECT_EQ (midi->busAssignment, 4);
    EXPECT_EQ (in->busAssignment, 3); // 0 or below does nothing

    // A module preset leaves assignments alone.
    sink->loadingModulePreset = true;
    load.setProperty ("midi-busAssignment", 5, nullptr);
    midi->LoadFromPresetTree (load);
    sink->loadingModulePreset = false;
    EXPECT_EQ (midi->busAssignment, 4);
}

TEST_F (BusManagerJavaTest, TheChooserOffersFreeChannelsAddsOrMovesTheBusAndClampsItsFrame)
{
    auto* sinkA = Place (sinkPackage, 0);
    auto* sinkB = Place (sinkPackage, 300);
    ASSERT_TRUE (sinkA != nullptr && sinkB != nullptr);
    auto* inA = StripOf (sinkA, "in");
    auto* inB = StripOf (sinkB, "in");
    // The frame is kept inside the rack, so this size is what the position checks near the end are
    // worked out from.
    rack->setSize (800, 600);
    Add (0, 1, "one", BusManager::colorPaletteVals[0]);
    Add (0, 2, "two", BusManager::colorPaletteVals[1]);
    // One chooser serves all the calls of Show below, so each must replace what the last one left
    // in its fields.
    auto& chooser = Buses().GetChooser();
    auto& undo = rack->undoManager;
    undo.clearUndoHistory();

    // A new bus: channels 3 to 32, "3" shown, the strip's name selected, a colour no bus has.
    undo.beginNewTransaction ("Set Bus");
    // Channel -1 asks for a new bus. Two of the 32 channels are taken, which leaves 30 to offer,
    // from 3 up.
    chooser.Show (rack.get(), inA, -1, nullptr);
    ASSERT_NE (chooser.GetFrame(), nullptr);
    EXPECT_EQ (chooser.GetFrame()->GetTitle(), "Add Bus");
    EXPECT_EQ (chooser.GetKindValue().getText(), "Mono");
    EXPECT_EQ (chooser.GetChannelChooser().getNumItems(), 30);
    EXPECT_EQ (chooser.GetChannelChooser().getItemId (0), 3);
    EXPECT_EQ (chooser.GetChannelChooser().getText(), "3");
    EXPECT_EQ (chooser.GetNameEditor().getText(), "in");
    EXPECT_EQ (chooser.GetNameEditor().getHighlightedText(), "in");
    EXPECT_TRUE (Buses().GetUnusedColours().contains (chooser.GetSwatch().colour.getARGB()));
    // Set without a change message, so the name must be read from the editor when OK is pressed.
    chooser.GetNameEditor().setText ("aux", false);
    // The handler is called directly, with no mouse event; the chooser has left its parent by the
    // time it returns.
    chooser.buttonClicked (&chooser.GetOkButton());
    EXPECT_EQ (chooser.getParentComponent(), nullptr);
    EXPECT_EQ (Channel (0, "aux"), 3);
    EXPECT_EQ (inA->busAssignment, 3);
    // The new bus and the strip's assignment both fall into the step begun before Show, so a
    // single undo takes back the two.
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Set Bus"));
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (Channel (0, "aux"), 0);
    EXPECT_EQ (inA->busAssignment, 0);
    ASSERT_TRUE (undo.redo());

    // Editing bus 3 shows "3" though it is not a free channel; OK untouched keeps it.
    inB->SetBusAssignment (3, false);
    chooser.Show (rack.get(), inB, 3, nullptr);
    EXPECT_EQ (chooser.GetFrame()->GetTitle(), "Edit Bus");
    EXPECT_EQ (chooser.GetChannelChooser().getText(), "3");
    EXPECT_EQ (chooser.GetNameEditor().getText(), "aux");

    // The bus's own channel is shown as text but is not in the list, so OK must cope with a
    // channel that is no item.
    for (int i = 0; i < chooser.GetChannelChooser().getNumItems(); ++i)
        EXPECT_NE (chooser.GetChannelChooser().getItemId (i), 3);

    // Choosing channel 20 moves the bus and both strips.
    chooser.GetChannelChooser().setSelectedId (20);
    chooser.buttonClicked (&chooser.GetOkButton());
    EXPECT_EQ (Channel (0, "aux"), 20);
    EXPECT_EQ (inA->busAssignment, 20);
    EXPECT_EQ (inB->busAssignment, 20);
    EXPECT_EQ (JackCount (0, 20), 2);

    // Near the right edge the frame moves 50 further left; near the bottom 30 up.
    juce::Point<int> right (780, 10), bottom (10, 590), inside (100, 100);
    chooser.Show (rack.get(), inA, 20, &right);
    // The frame is 276 wide and would pass the edge at 800 from x 780. It is put at 800 - 276 - 50
    // = 474, while y stays 10.
    EXPECT_EQ (chooser.GetFrame()->getX(), 800 - 276 - 50);
    EXPECT_EQ (chooser.GetFrame()->getY(), 10);
    chooser.Show (rack.get(), inA, 20, &bottom);
    EXPECT_EQ (chooser.GetFrame()->getX(), 10);
    // The same downwards for a height of 221: 600 - 221 - 30 = 349, while x stays 10.
    EXPECT_EQ (chooser.GetFrame()->getY(), 600 - 221 - 30);
    chooser.Show (rack.get(), inA, 20, &inside);
    EXPECT_EQ (chooser.GetFrame()->getPosition(), inside);

    // Closing with the close control changes nothing.
    const auto before = undo.getUndoDescriptions();
    // A different channel is chosen before closing, so that a change applied by mistake would show
    // up as a moved bus.
    chooser.GetChannelChooser().setSelectedId (30);
    chooser.GetFrame()->buttonClicked (chooser.GetFrame()->GetCloseButton());
    EXPECT_EQ (chooser.getParentComponent(), nullptr);
    EXPECT_EQ (Channel (0, "aux"), 20);
    EXPECT_EQ (undo.getUndoDescriptions(), before);
    undo.clearUndoHistory();
}
