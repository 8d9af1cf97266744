/*
 * Exercises cables between jacks on a real rack: thickness, sag, easing, plugging rules, colours,
 * undo steps and the shrinking of strips. Each test starts from two modules placed by the fixture,
 * adds loose jacks or strips to them, and then asks the cable manager to join two jacks by their
 * serial IDs. Results are read straight from the cable, jack and strip objects, or as text lines
 * listing which strip positions are joined. Jacks must exist before a cable is asked for, because
 * an ID that matches no jack leaves that end open or yields no cable.
 */
#include "core/KorvaleObjects.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "support/MessagePump.h"
#include "support/PlainModule.h"
#include "support/RackFixture.h"
#include "support/TestHome.h"

namespace
{
/** A rack with two modules side by side; each module gets strips or loose jacks as a test needs. */
class CableTest : public RackTest
{
protected:
    // The base set-up has to run first, since placing modules needs its cabinet and object
    // registry.
    void SetUp() override
    {
        RackTest::SetUp();
        left = Place (0);
        right = Place (500);
        cables = rack->GetCableMgr();
        ASSERT_NE (cables, nullptr);
        // With animation off the control point jumps to its target, so a test can read the
        // geometry right after connecting. The easing test switches it back on.
        cables->settings.bAnimateCables = false;
    }

    // Modules are 400 wide, so placing them at 0 and 500 leaves a gap of 100 pixels. Messages are
    // pumped before returning so that work posted by the add is handled before jacks go on.
    PlainModule* Place (int x)
    {
        auto* module = new PlainModule (&objects, 400, 360);
        cabinet->Add (module, { x, 0 }, true);
        PumpFor (300);
        return module;
    }

    /** A loose jack on a module, at (x, y) with the given width. */
    static KorvaleJack* Loose (Module* module, TJackType type, int x, int y, int width)
    {
        // The jack is square, so the one width given also fixes its centre, which is where a cable
        // ends.
        auto* jack = new KorvaleJack (module, type);
        module->addAndMakeVisible (jack);
        module->AddKorvaleComponent (jack); // the module deletes it
        jack->setBounds (x, y, width, width);
        return jack;
    }

    /** A strip of `count` jacks named `name` on a module, without a Java side. */
    static KorvaleMultiJack* Strip (Module* module, const juce::String& name, TJackType type, int count)
    {
        auto* strip = new KorvaleMultiJack (module->korvaleObjects, type);
        strip->SetName (name);
        module->addAndMakeVisible (strip);
        // Registering the strip with its module is what lets a test find it again by name.
        module->AddKorvaleComponent (strip);
        // Strips on one module all lie at the same place. Tests here reach jacks by index, not by
        // mouse, so the overlap does not matter.
        strip->setBounds (20, 20, 32, 32);

        for (int i = 0; i < count; ++i)
        {
            auto* jack = new KorvaleJack (module, type);
            jack->setSize (32, 32);
            strip->AddJack (jack);
        }

        return strip;
    }

    /** Every cable as "strip:index>strip:index #colour", in list order. */
    juce::StringArray Topology() const
    {
        juce::StringArray lines;

        for (int i = 0; i < cables->GetNumCables(); ++i)
        {
            auto* cable = cables->GetCable (i);
            // A missing jack and a loose one both read "?", because only a jack whose parent is a
            // strip has a name and index. A cable from a loose output to the third jack of "in"
            // would start "?>in:2".
            auto end = [] (KorvaleJack* jack)
            {
                auto* strip = jack != nullptr ? dynamic_cast<KorvaleMultiJack*> (jack->getParentComponent()) : nullptr;
                return strip == nullptr ? juce::String ("?")
                                        : strip->name + ":" + juce::String (strip->IndexOfJack (jack));
            };
            lines.add (end (cable->getJack1 (true)) + ">" + end (cable->getJack2 (true)) + " #" +
                       cable->colour.toDisplayString (true));
        }

        return lines;
    }

    PlainModule *left = nullptr, *right = nullptr;
    CableMgr* cables = nullptr;
};
} // namespace

TEST_F (CableTest, ThicknessFollowsTheNarrowerJackWithinOneToSixteen)
{
    struct Row
    {
        int width1, width2;
        float thickness;
    };

    // The expected thickness is a quarter of the narrower width, held within 1 to 16: 100 gives 25
    // and is cut to 16, 2 gives 0.5 and is raised to 1, and 24 beside 40 gives 6 in either order.
    const Row rows[] = { { 40, 40, 10.0f }, { 100, 100, 16.0f }, { 2, 2, 1.0f }, { 40, 24, 6.0f }, { 24, 40, 6.0f } };

    for (auto& row : rows)
    {
        auto* out = Loose (left, kJackTypeOutput, 10, 10, row.width1);
        auto* in = Loose (right, kJackTypeInput, 10, 10, row.width2);
        auto* cable = cables->AddAndConnectCable (out->serialID, in->serialID, false, nullptr);
        ASSERT_NE (cable, nullptr);
        EXPECT_FLOAT_EQ (cable->thickness, row.thickness) << row.width1 << " / " << row.width2;
        EXPECT_EQ (out->GetCable(), cable);
        EXPECT_EQ (in->GetCable(), cable);
        // Cables go before the jacks they are plugged into, and the next row starts with none.
        cables->DeleteAll();
        delete out;
        delete in;
    }
}

TEST_F (CableTest, ACableHangsAFifthOfItsSpanBelowItsLowerEndAndAlmostStraightWhileStretched)
{
    // Same height, 300 pixels apart (the right module starts 500 pixels to the right).
    auto* out = Loose (left, kJackTypeOutput, 180, 100, 40);
    auto* in = Loose (right, kJackTypeInput, -20, 100, 40);
    auto* cable = cables->AddAndConnectCable (out->serialID, in->serialID, false, nullptr);
    ASSERT_NE (cable, nullptr);
    // The jack centres lie at x = 180 + 20 = 200 and 500 - 20 + 20 = 500. The sums below rest on
    // this span, so the test stops here if it is off.
    ASSERT_FLOAT_EQ (cable->endPoint.x - cable->startPoint.x, 300.0f);
    ASSERT_FLOAT_EQ (cable->endPoint.y, cable->startPoint.y);

    EXPECT_FLOAT_EQ (cable->targetControlPoint.x, cable->startPoint.x + 150.0f);
    // A fifth of 300 is 60, counted from the start height rounded down to a whole pixel.
    EXPECT_FLOAT_EQ (cable->targetControlPoint.y, std::floor (cable->startPoint.y) + 60.0f);
    EXPECT_EQ (cable->currentControlPoint, cable->targetControlPoint); // animation off: it jumps there

    // Pulled out of the input and dragged to where the input was: almost straight.
    const auto inputCentre = cable->endPoint;
    // Frees the output for the next cable. The end point was copied beforehand because the old
    // cable is not to be used after this.
    cables->DeleteAll();
    auto* dragged = cables->AddCable (kCableTypeAudio);
    // A second ID of 0 leaves that end open, as when a plug is held in the hand.
    dragged->setJacks (out->serialID, 0, false);
    dragged->StretchCableDuringDragTo (inputCentre);
    EXPECT_TRUE (dragged->stretched);
    // The span is 300 again, but a stretched cable sags only a fiftieth of it, 6 pixels instead of
    // 60. The tolerance covers rounding of the height.
    EXPECT_NEAR (dragged->targetControlPoint.y - dragged->startPoint.y, 6.0f, 1.0f);

    // Plugged in again: the full sag comes back.
    dragged->setJacks (out->serialID, in->serialID, false);
    EXPECT_FALSE (dragged->stretched);
    EXPECT_FLOAT_EQ (dragged->targetControlPoint.y, std::floor (dragged->startPoint.y) + 60.0f);
}

TEST_F (CableTest, AStraightCableAimsHalfAPixelFromItsStartAndTheControlPointEasesThenSnaps)
{
    auto* out = Loose (left, kJackTypeOutput, 100, 100, 40);
    auto* in = Loose (right, kJackTypeInput, 100, 200, 40);

    cables->settings.bCurvedCables = false;
    auto* straight = cables->AddAndConnectCable (out->serialID, in->serialID, false, nullptr);
    EXPECT_NEAR (straight->targetControlPoint.getDistanceFrom (straight->startPoint), 0.5f, 0.01f);
    cables->DeleteAll();

    cables->settings.bCurvedCables = true;
    cables->settings.bAnimateCables = true;
    auto* cable = cables->AddAndConnectCable (out->serialID, in->serialID, false, nullptr);
    const auto target = cable->targetControlPoint;

    struct Row
    {
        float offset, expectedDistance;
    };

    // One step covers 15% of the distance, so 10 becomes 8.5. From 2 the same step would leave
    // 1.7, yet the point lands exactly on the target, as it does from 1.
    const Row rows[] = { { 10.0f, 8.5f }, { 2.0f, 0.0f }, { 1.0f, 0.0f } };

    for (auto& row : rows)
    {
        // A countdown left above zero would hold the point still and spoil the row.
        cable->countdown = 0;
        cable->currentControlPoint = target.translated (row.offset, 0.0f);
        cable->UpdateAnimation (false);
        EXPECT_NEAR (cable->currentControlPoint.getDistanceFrom (target), row.expectedDistance, 0.001f)
            << "from " << row.offset;
    }

    // A countdown holds the point back unless forced.
    cable->countdown = 3;
    cable->currentControlPoint = target.translated (10.0f, 0.0f);
    cable->UpdateAnimation (false);
    EXPECT_EQ (cable->countdown, 2);
    EXPECT_FLOAT_EQ (cable->currentControlPoint.getDistanceFrom (target), 10.0f);
    // The countdown still stands at 2 here, so only the forced step can explain the move from 10
    // to 8.5.
    cable->UpdateAnimation (true);
    EXPECT_NEAR (cable->currentControlPoint.getDistanceFrom (target), 8.5f, 0.001f);
}

TEST_F (CableTest, TwoJacksOfOneTypeAreRefusedAndLeftUnplugged)
{
    auto* a = Loose (left, kJackTypeOutput, 10, 10, 30);
    auto* b = Loose (right, kJackTypeOutput, 10, 10, 30);
    auto* cable = cables->AddCable (kCableTypeAudio);

    // A refusal must clear both sides of the link, the IDs in the cable and those in the jacks.
    // The first jack is used again below, which works only if it was left free.
    EXPECT_FALSE (cable->setJacks (a->serialID, b->serialID, false));
    EXPECT_EQ (cable->jack1ID, 0u);
    EXPECT_EQ (cable->jack2ID, 0u);
    EXPECT_EQ (a->GetCableID(), 0u);
    EXPECT_EQ (b->GetCableID(), 0u);

    // Unknown first jack: nothing is made. Unknown second jack: plugged at one end only.
    EXPECT_EQ (cables->AddAndConnectCable (999999, a->serialID, false, nullptr), nullptr);
    auto* open = cables->AddAndConnectCable (a->serialID, 999999, false, nullptr);
    ASSERT_NE (open, nullptr);
    EXPECT_EQ (a->GetCable(), open);
    EXPECT_EQ (open->getJack2 (true), nullptr);
}

TEST_F (CableTest, NewCableColoursAreTheGlobalColourOrBrightEnoughRandomOnes)
{
    cables->bRandomColor = false;
    EXPECT_EQ (cables->CableColor().getARGB(), 0xFFFFB300u);

    cables->bRandomColor = true;
    int lifted = 0;

    for (int i = 0; i < 300; ++i)
    {
        const auto c = cables->CableColor();
        const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
        // Perceived brightness weights green most and blue least. Pure blue at brightness 0.7
        // comes to about 0.18, which is why a lifted colour can still fall below the limit.
        const float perceived = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
        EXPECT_EQ (c.getAlpha(), 255);

        if (perceived < 0.7f)
        {
            // Lifted to brightness 0.7 in hue, saturation and brightness terms, which can stay dim.
            EXPECT_NEAR (c.getBrightness(), 0.7f, 0.01f) << c.toDisplayString (true);
            ++lifted;
        }
    }

    // Without at least one dim colour among the 300 draws, the check inside the branch would never
    // have run.
    EXPECT_GT (lifted, 0);

    // A given colour wins over the drawn one.
    auto* out = Loose (left, kJackTypeOutput, 10, 10, 30);
    auto* in = Loose (right, kJackTypeInput, 10, 10, 30);
    juce::Colour given (0xff123456);
    // Random colours are still switched on, so a match can only come from the colour passed in.
    EXPECT_EQ (cables->AddAndConnectCable (out->serialID, in->serialID, false, &given)->colour, given);
}

TEST_F (CableTest, ConnectAndDeleteAreOneUndoStepEachAndRedoRestoresTheSameTopology)
{
    Strip (left, "out", kJackTypeOutput, 6);
    auto* input = Strip (right, "in", kJackTypeInput, 6);
    auto* outStrip = dynamic_cast<KorvaleMultiJack*> (left->GetKorvaleComponentByName ("out").get());
    ASSERT_NE (outStrip, nullptr);

    auto& undo = rack->undoManager;
    // Drops whatever building the rack may have recorded, so the undo calls below meet only this
    // test's steps.
    undo.clearUndoHistory();
    juce::Colour colour (0xff20c040);

    undo.beginNewTransaction ("Connect Cable");
    cables->AddAndConnectCable (outStrip->GetJack (2)->serialID, input->GetJack (4)->serialID, true, &colour);
    const juce::StringArray connected{ "out:2>in:4 #FF20C040" };
    EXPECT_EQ (Topology(), connected);
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 1);

    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (Topology().isEmpty());
    EXPECT_EQ (outStrip->GetJack (2)->GetCableID(), 0u);
    EXPECT_EQ (input->GetJack (4)->GetCableID(), 0u);

    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (Topology(), connected);
    EXPECT_NE (outStrip->GetJack (2)->GetCable(), nullptr);
    // Both jacks must name the same cable after a redo. The cable is looked up through its jacks
    // each time, as undo and redo may replace the object.
    EXPECT_EQ (outStrip->GetJack (2)->GetCable(), input->GetJack (4)->GetCable());

    undo.beginNewTransaction ("Disconnect Cable");
    ASSERT_TRUE (cables->DeleteCable (input->GetJack (4)->GetCable()->serialID, true));
    EXPECT_TRUE (Topology().isEmpty());
    EXPECT_EQ (outStrip->GetJack (2)->GetCableID(), 0u);

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (Topology(), connected);
    ASSERT_TRUE (undo.redo());
    EXPECT_TRUE (Topology().isEmpty());

    // Back through both steps, then forward again.
    ASSERT_TRUE (undo.undo());
    // The first undo brings the cable back and the second takes away the connection itself, so the
    // single redo that follows must restore the connected state.
    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (Topology().isEmpty());
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (Topology(), connected);
    EXPECT_FALSE (cables->DeleteCable (123456789, true));
}

TEST_F (CableTest, AStripShrinksOnlyFromSevenJacksWithTwoFreeAndNeverDuringADrag)
{
    auto* six = Strip (right, "six", kJackTypeInput, 6);
    auto* seven = Strip (right, "seven", kJackTypeInput, 7);

    // Each cable comes from a loose output of its own: a jack holds one cable.
    auto plugAll = [this] (KorvaleMultiJack* strip, int count)
    {
        juce::Array<unsigned int> ids;

        for (int i = 0; i < count; ++i)
        {
            auto* out = Loose (left, kJackTypeOutput, 10 + i * 30, 300, 30);
            ids.add (
                cables->AddAndConnectCable (out->serialID, strip->GetJack (i)->serialID, false, nullptr)->serialID);
        }

        return ids;
    };

    // Six jacks, one unplugged: nothing goes.
    auto sixCables = plugAll (six, 6);
    cables->DeleteCable (sixCables[0], false);
    EXPECT_EQ (six->GetNumJacks(), 6);

    // Seven jacks, six plugged: unplugging one leaves two free, so the unplugged jack goes.
    cables->DeleteAll();
    auto sevenCables = plugAll (seven, 6);
    // Kept to check which jack went: the count alone would also fall to six if the spare seventh
    // had been removed.
    auto* third = seven->GetJack (2);
    cables->DeleteCable (sevenCables[2], false);
    EXPECT_EQ (seven->GetNumJacks(), 6);
    EXPECT_EQ (seven->IndexOfJack (third), -1);

    // During a cable drag nothing shrinks.
    cables->DeleteAll();
    auto* again = Strip (left, "again", kJackTypeInput, 7);
    auto againCables = plugAll (again, 6);
    // Clearing this flag stands in for a drag in progress. The strip is otherwise in the state
    // that shrank above, seven jacks with two free after the delete, so the flag alone keeps it at
    // seven.
    cables->bNoDrag = false;
    cables->DeleteCable (againCables[0], false);
    EXPECT_EQ (again->GetNumJacks(), 7);
    cables->bNoDrag = true;

    PumpFor (300); // removed jacks are deleted a little later
}
