/*
 * Checks the knob control: its defaults, property rows and Java lines, the refusal of bad input,
 * undo for one or several knobs, and the ring drawn around it. A setting travels from the panel
 * through Edit into controlTree, and from there to the slider on the canvas and to the generated
 * code. Ring tests first write and register small skins with AddRingSkin, then put them on with
 * PutOnRing and follow the band width through bounds and ringSize. The fixture shares one hub,
 * which holds the skins, undo history and code editor, so tests clear the history before they
 * count steps.
 */
#include "ControlSourceTest.h"
#include "designer_controls/ControlCodeFormat.h"
#include "components/ResourceManager.h"
#include "components/SVNCache.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/EditableKnob.h"
#include "designer_ui/mdUtilities.h"
#include "support/ShippedSkins.h"
#include "support/UiDriver.h"

using C = CEditableControl;

using KN = CEditableKnob;
using CC = CEditableContinuousControl;

namespace
{
/** A knob test with dial-ring skins in the hub's user skins, each ring picture ringWidth wide. */
class KnobTest : public ControlSourceTest
{
protected:
    // Runs before the members of the base fixture are destroyed, which is why the module is reset
    // here by hand rather than left to the base.
    ~KnobTest() override
    {
        // The controls give their skins back before the skins and the resources go.
        hub.module.reset();
        hub.userSkins.clear();
        ResourceManager::DeleteInstance();
        delete SVNCache::svnc;
    }

    /** Writes a "dial-ring" skin whose pictures are `pictureWidth` wide, registers and lists it. */
    SkinObj& AddRingSkin (const juce::String& name, int pictureWidth, double dialSize)
    {
        auto folder = home.GetFolder().getChildFile ("rings");
        folder.createDirectory();
        auto picture = folder.getChildFile (name + ".png");
        {
            // The inner block closes the stream, so the PNG is completely on disk before the skin
            // that needs it is loaded.
            juce::Image image (juce::Image::ARGB, pictureWidth, pictureWidth, true);
            juce::Graphics (image).fillAll (juce::Colours::orange);
            juce::FileOutputStream out (picture);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        // Builds one skin section holding a single stretched picture. The off and on sections both
        // use the same file.
        auto item = [&picture] (const char* section)
        {
            return juce::String ("<") + section + "><normal ID=\"" + juce::Uuid().toString() +
                   "\" Type=\"image\" Data=\"" + picture.getFileName() + "\" Mode=\"Stretched\"/></" + section + ">";
        };

        auto skinFile = folder.getChildFile (name + ".skin");
        // The default size equals the picture size, so dialSize is the band width at the picture's
        // natural scale. A ring drawn smaller gets a proportionally narrower band.
        skinFile.replaceWithText ("<skin ID=\"" + juce::Uuid().toString() + "\" Name=\"" + name +
                                  "\" type=\"dial-ring\" defaultSize=\"" + juce::String (pictureWidth) + "," +
                                  juce::String (pictureWidth) + "\" dialSize=\"" + juce::String (dialSize) +
                                  "\"><Sections>" + item ("dialOff") + item ("dialOn") + "</Sections></skin>");
        // The skin names its picture by file name alone, so the folder is registered before the
        // skin is loaded.
        ResourceManager::GetInstance()->AddResourceFolder (folder.getFullPathName(), false);

        // The hub owns the new skin. The returned reference stays valid until the destructor
        // clears the list.
        auto* skin = hub.userSkins.add (new SkinObj());
        EXPECT_TRUE (skin->LoadSkin (skinFile.getFullPathName(), juce::Uuid::null()));
        hub.skinNames.set (skin->skinID.toString(), name);
        return *skin;
    }

    KN* AddKnob (int x = 40, int y = 100) { return dynamic_cast<KN*> (Add (kControlTypeKnob, x, y)); }

    static void PutOnRing (KN* knob, const SkinObj& ring)
    {
        // Two edits and therefore two undo steps: first the ring is shown, then its skin is
        // chosen.
        Edit (knob, KN::hasKnobRing, true);
        Edit (knob, KN::knobRingSkinUUID, ring.skinID.toString());
    }

    const juce::String& LastMessageTitle() { return responder.GetLastRequest().title; }
};
} // namespace

TEST_F (KnobTest, ANewKnobHasItsDefaultsRowsAndFourLines)
{
    auto* knob = AddKnob();
    ASSERT_NE (knob, nullptr);
    auto& tree = knob->controlTree;

    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (40, 100, 61, 61));
    // The defaults are numbers, whereas an edited angle is kept as the text that was typed.
    EXPECT_TRUE (tree[KN::startAngle].isInt());
    EXPECT_EQ ((int) tree[KN::startAngle], 215);
    EXPECT_EQ ((int) tree[KN::endAngle], 145);
    EXPECT_EQ ((int) tree[KN::numDiscreteSteps], 0);
    EXPECT_TRUE ((bool) tree[KN::knobValueControlsRingValue]);
    EXPECT_EQ (tree[C::skin].toString(), "5b03a1dcf89f4f9dad05f22ff125ff00");
    EXPECT_EQ (knob->GetNumSubSkins(), 0);

    // The canvas knob turns from 215 degrees clockwise through twelve o'clock to 505.
    auto rotary = knob->getRotaryParameters();
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 215.0f * 6.2831855f / 360.0f);
    // The end of 145 lies below the start of 215, so a full turn is added: 145 + 360 = 505.
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 505.0f * 6.2831855f / 360.0f);
    EXPECT_FALSE (rotary.stopAtEnd);
    EXPECT_EQ (knob->getValue(), 0.5);
    // An interval of 0 makes a JUCE slider continuous, which matches 0 discrete steps.
    EXPECT_EQ (knob->getInterval(), 0.0);

    auto rows = RowTooltips (*knob);
    // A new knob has no ring, and this row is not listed for it.
    EXPECT_FALSE (rows.contains ("props.tooltip.knobRingLevelsFromCenter"));
    // Rows are compared by position, so other rows may stand between the two that are named.
    auto at = [&rows] (const char* key) { return rows.indexOf (key); };
    EXPECT_LT (at ("props.knob.tooltip.displayInPct"), at ("props.knob.tooltip.units"));
    EXPECT_LT (at ("props.tooltip.skin"), at ("props.knob.tooltip.hasRing"));
    EXPECT_LT (at ("props.knob.tooltip.hasRing"), at ("props.knob.tooltip.minValue"));
    EXPECT_LT (at ("props.tooltip.knobEndAngle"), at ("props.tooltip.knobRangeType"));
    EXPECT_EQ (rows[rows.size() - 1], "props.control.tooltip.notes");

    tree.setProperty (C::idVariableName, "knob1", nullptr);
    tree.setProperty (C::idControlName, "Cutoff", nullptr);
    tree.setProperty (C::idDisplayName, "Say \"%NAME%\"", nullptr);
    EXPECT_EQ (knob->GenerateNewStatement(),
               "knob1 = new KorvaleKnob( \"Cutoff\", \"Say \\\"Cutoff\\\"\", this, 0.0, 1.0, 0.5 );");
    // Units, ring skin and skew have no line here, because a new knob has none of them set.
    EXPECT_EQ (CustomLines (*knob),
               juce::StringArray ({ "knob1.SetRange( 0.0, 1.0, 0.5, false, 0 );", "knob1.SetKnobParams( 215, 145 );",
                                    "knob1.DisplayValueInPercent( false );", "knob1.SetKnobAdjustsRing( true );" }));
}

TEST_F (KnobTest, TheJavaBlockFollowsEachSettingAndIsRewrittenInPlace)
{
    auto* knob = AddKnob();
    auto& tree = knob->controlTree;
    tree.setProperty (C::idVariableName, "k", nullptr);

    struct Case
    {
        const juce::Identifier* key;
        juce::var value;
        const char* line;
    };

    // The cases build on each other, as all of them change the same tree. Units are trimmed and
    // escaped, and 123.4567 is shortened to three decimals. A minimum of 5 above the maximum of 1
    // is written as the range 1 to 5, and the default 0.5, now outside, becomes the middle, 3. An
    // unreadable minimum collapses the range onto the maximum. Range type 1 writes the midpoint,
    // type 2 the skew.
    for (auto& c : { Case{ &C::units, "  dB \"x\" ", "k.SetUnits( \"dB \\\"x\\\"\" );" },
                     Case{ &KN::startAngle, "22.5", "k.SetKnobParams( 22.5, 145 );" },
                     Case{ &KN::endAngle, "123.4567", "k.SetKnobParams( 22.5, 123.457 );" },
                     Case{ &C::minValueString, "5", "k.SetRange( 1.00, 5.00, 3.00, false, 0 );" },
                     Case{ &C::maxValueString, "1", "k.SetRange( 1.00, 5.00, 3.00, false, 0 );" },
                     Case{ &KN::numDiscreteSteps, "8", "k.SetRange( 1.00, 5.00, 3.00, false, 8 );" },
                     Case{ &C::minValueString, "abc", "k.SetRange( 1.00, 1, 1.00, false, 8 );" },
                     Case{ &CC::rangeType, 1, "k.SetMidpointValue( 0 );" },
                     Case{ &CC::customSkewMidpoint, "0.25", "k.SetMidpointValue( 0.25 );" },
                     Case{ &CC::rangeType, 2, "k.SetRangeSkewValue( 1.0, false );" } })
    {
        SCOPED_TRACE (c.key->toString() + " = " + c.value.toString());
        tree.setProperty (*c.key, c.value, nullptr);
        EXPECT_TRUE (CustomLines (*knob).contains (c.line)) << CustomLines (*knob).joinIntoString ("\n");
    }

    // The lines keep a fixed order whatever was edited first: units come third, after range and
    // angles.
    EXPECT_EQ (CustomLines (*knob)[2], "k.SetUnits( \"dB \\\"x\\\"\" );");
    // The constructor call uses the same corrected numbers as the SetRange line.
    EXPECT_TRUE (knob->GenerateNewStatement().endsWith ("this, 1.00, 1, 1.00 );"));

    // Units of blanks leave no line; the block is rewritten at the place of its first line.
    tree.setProperty (C::units, "   ", nullptr);
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    Generate (*knob);
    auto before = SourceLines();
    // Generated lines are looked up by tag. The position of the first one is kept to see whether
    // the rewritten block starts there again.
    auto first = hub.GetSourceCodeLineNumberForControl (knob, "knob.SetKnobRange");
    ASSERT_GE (first, 0);
    // -1 means that no line carries the tag.
    EXPECT_EQ (hub.GetSourceCodeLineNumberForControl (knob, "control.SetTooltipUnits"), -1);

    tree.setProperty (C::units, "Hz", nullptr);
    knob->UpdateCustomInitializationCode (hub.codeEditor.get(), true);
    EXPECT_EQ (hub.GetSourceCodeLineNumberForControl (knob, "knob.SetKnobRange"), first);
    // The units line slips in after range and angles and pushes the later ones down, so the skew
    // line ends up at first + 5 instead of first + 4.
    EXPECT_EQ (hub.GetSourceCodeLineNumberForControl (knob, "control.SetTooltipUnits"), first + 2);
    EXPECT_EQ (hub.GetSourceCodeLineNumberForControl (knob, "knobSlider.SetRangeSkewValue"), first + 5);
    // One line more and no second copy: the old block was replaced.
    EXPECT_EQ (SourceLines().size(), before.size() + 1);
}

TEST_F (KnobTest, RefusedEditsPutTheOldTextBackWithTheirMessage)
{
    auto* knob = AddKnob();

    struct Case
    {
        const juce::Identifier* key;
        const char* text;
        const char* title; // null: accepted
    };

    // Accepted values stay in the tree for the cases after them. A negative minimum is fine, and
    // 360 is the largest angle allowed. A lone sign, an unfinished exponent, a blank and a
    // negative step count are refused.
    for (auto& c :
         { Case{ &C::minValueString, "abc", "invalid knob value title" }, Case{ &C::minValueString, "-5", nullptr },
           Case{ &C::defaultValueString, "+", "invalid knob value title" }, Case{ &KN::startAngle, "360", nullptr },
           Case{ &KN::startAngle, "361", "invalid knob angle title" },
           Case{ &KN::endAngle, "-1", "invalid knob angle title" },
           Case{ &KN::endAngle, "1e", "invalid knob angle title" }, Case{ &KN::numDiscreteSteps, "5", nullptr },
           Case{ &KN::numDiscreteSteps, " ", "invalid knob steps title" },
           Case{ &KN::numDiscreteSteps, "-2", "invalid knob steps title" } })
    {
        SCOPED_TRACE (c.key->toString() + " = " + c.text);
        responder.Clear();
        // Cleared for each case, so the number of steps below tells whether this one edit was
        // recorded.
        hub.undoManager.clearUndoHistory();
        auto old = knob->controlTree[*c.key];
        Edit (knob, *c.key, c.text);

        if (c.title == nullptr)
        {
            EXPECT_EQ (knob->controlTree[*c.key].toString(), c.text);
            EXPECT_EQ (responder.GetNumRequests(), 0);
            EXPECT_EQ (hub.GetUndoNames().size(), 1);
        }
        else
        {
            EXPECT_EQ (knob->controlTree[*c.key], old);
            // The panel already held the typed text, so it has to be put back as well as the
            // control's own tree.
            EXPECT_EQ (knob->propertyPanelTree[*c.key], old);
            ASSERT_EQ (responder.GetNumRequests(), 1);
            EXPECT_EQ (LastMessageTitle(), c.title);
            EXPECT_EQ (hub.GetUndoNames().size(), 0);
        }
    }

    // With undo suspended a refusal shows nothing.
    responder.Clear();
    {
        // Suspension lasts until the end of this block. The edit is still refused, just without a
        // message, and the 360 accepted above remains.
        const ScopedUndoSuspension quiet (&hub, true);
        Edit (knob, KN::startAngle, "400");
    }
    EXPECT_EQ (responder.GetNumRequests(), 0);
    EXPECT_EQ (knob->controlTree[KN::startAngle].toString(), "360");
}

TEST_F (KnobTest, EachEditIsOneNamedStepAlsoForEverySelectedKnob)
{
    auto* a = AddKnob (10, 10);
    auto* b = AddKnob (80, 10);
    // Selects a alone, so the first edit must leave b untouched.
    module->SelectControl (a, false);
    hub.undoManager.clearUndoHistory();

    Edit (a, KN::numDiscreteSteps, "11");
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("knob.numSteps.1"));
    // Eleven steps have ten gaps between them: (1 - 0) / (11 - 1) = 0.1.
    EXPECT_DOUBLE_EQ (a->getInterval(), 0.1);
    EXPECT_EQ ((int) b->controlTree[KN::numDiscreteSteps], 0);

    module->SelectControl (a, false);
    // True adds to the selection instead of replacing it, so both knobs now follow an edit of a.
    module->SelectControl (b, true);
    hub.undoManager.clearUndoHistory();
    Edit (a, KN::endAngle, "90");
    Edit (a, KN::hasKnobRing, true);
    // The newest step comes first. The suffix is "multi" when several knobs were changed and "1"
    // for a single one.
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ({ "knob.showDial.multi", "knob.endAngle.multi" }));
    EXPECT_EQ (b->controlTree[KN::endAngle].toString(), "90");
    EXPECT_TRUE ((bool) b->controlTree[KN::hasKnobRing]);

    // One undo for each edit, and each takes back the change on both knobs.
    ASSERT_TRUE (hub.Undo());
    ASSERT_TRUE (hub.Undo());
    for (auto* knob : { a, b })
    {
        EXPECT_EQ ((int) knob->controlTree[KN::endAngle], 145);
        EXPECT_EQ ((int) knob->propertyPanelTree[KN::endAngle], 145);
        EXPECT_FALSE ((bool) knob->controlTree[KN::hasKnobRing]);
    }

    // A midpoint range moves a midpoint outside the range to its middle, in the same step.
    module->SelectControl (a, false);
    hub.undoManager.clearUndoHistory();
    Edit (a, CC::rangeType, 1);
    // The stored midpoint is 0, which lies on the edge of the range 0 to 1 and does not count as
    // inside it, so it becomes 0.5.
    EXPECT_EQ (a->controlTree[CC::customSkewMidpoint].toString(), "0.5");
    EXPECT_EQ (a->propertyPanelTree[CC::customSkewMidpoint].toString(), "0.5");
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("knob.rangeType.1"));
    ASSERT_TRUE (hub.Undo());
    // The midpoint was moved within the range type's step, so a single undo restores both.
    EXPECT_EQ (a->controlTree[CC::customSkewMidpoint].toString(), "0");

    // With a range of 0 to 10 the midpoint 3 lies inside and is left alone.
    a->controlTree.setProperty (C::maxValueString, "10", nullptr);
    a->controlTree.setProperty (CC::customSkewMidpoint, "3", nullptr);
    Edit (a, CC::rangeType, 1);
    EXPECT_EQ (a->controlTree[CC::customSkewMidpoint].toString(), "3");
}

TEST_F (KnobTest, ARingGrowsTheKnobAroundItsPictureAndUndoShrinksItBack)
{
    auto& sameWidth = AddRingSkin ("Ring a", 81, 10);
    auto& doubleWidth = AddRingSkin ("ring B", 162, 10);
    auto* knob = AddKnob();
    hub.undoManager.clearUndoHistory();

    PutOnRing (knob, sameWidth);
    // The band of 10 is added on every side: 61 + 2 * 10 = 81, and left and top move back by 10.
    // The middle of the knob stays where it was.
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (30, 90, 81, 81));
    EXPECT_EQ ((int) knob->controlTree[KN::ringSize], 10);
    EXPECT_EQ (ControlCode::IntOf (knob->controlTree, C::idLeft), 30);
    EXPECT_EQ (knob->GetNumSubSkins(), 1);
    EXPECT_EQ (knob->dialOffImage.GetBounds().getWidth(), 81);

    juce::String uuid, name, type;
    // One ring means one sub-skin, so index 1 is already out of range.
    EXPECT_FALSE (knob->GetSubSkinInfo (1, uuid, name, type));
    EXPECT_TRUE (knob->GetSubSkinInfo (0, uuid, name, type));
    EXPECT_EQ (name, "Ring a");
    EXPECT_EQ (type, "dial-ring");
    knob->controlTree.setProperty (C::idVariableName, "k", nullptr);
    // The ring line leads the block and gives the skin by name, not by id.
    EXPECT_EQ (CustomLines (*knob)[0], "k.SetRingSkin( \"Ring a\" );");

    // The same ring's id in capitals is no change.
    auto steps = hub.GetUndoNames().size();
    // Ids are compared by value rather than as text, so different letter case must not add a step.
    Edit (knob, KN::knobRingSkinUUID, sameWidth.skinID.toString().toUpperCase());
    EXPECT_EQ (hub.GetUndoNames().size(), steps);

    ASSERT_TRUE (hub.Undo());
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (40, 100, 61, 61));
    EXPECT_EQ ((int) knob->controlTree[KN::ringSize], 0);
    EXPECT_EQ (knob->GetNumSubSkins(), 0);

    // A picture twice as wide needs a refined band: 10, then 5, then 4 twice.
    PutOnRing (knob, doubleWidth);
    // The band scales with the ring's width over the picture's 162. A band of 10 makes the ring 81
    // wide, which gives 5; that makes it 71, which gives 4.38, cut to 4; that makes it 69, which
    // gives 4 again and settles. The result is 61 + 2 * 4 = 69, with left at 40 - 4 = 36.
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (36, 96, 69, 69));
    EXPECT_EQ ((int) knob->controlTree[KN::ringSize], 4);

    Edit (knob, KN::hasKnobRing, false);
    // Hiding the ring takes its band off all sides, which returns the knob to its first bounds.
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (40, 100, 61, 61));
    EXPECT_EQ ((int) knob->controlTree[KN::ringSize], 0);
    EXPECT_EQ (hub.GetUndoName(), "knob.hideDial.1");
    EXPECT_EQ (knob->GetReferenceImageWidth(), 0);

    ASSERT_TRUE (hub.Undo());
    // Undo brings back the size together with the ring's picture.
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (36, 96, 69, 69));
    EXPECT_EQ (knob->dialOffImage.GetBounds().getWidth(), 162);
}

TEST_F (KnobTest, ExchangingAndResizingRingsKeepTheBandInProportion)
{
    auto& first = AddRingSkin ("first", 81, 10);
    auto& twin = AddRingSkin ("twin", 81, 10);
    auto& flat = AddRingSkin ("flat", 81, 0);
    auto* knob = AddKnob();

    PutOnRing (knob, first);
    // Both rings have the same width and band, so the exchange changes the skin but not the
    // bounds.
    Edit (knob, KN::knobRingSkinUUID, twin.skinID.toString());
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (30, 90, 81, 81));
    EXPECT_EQ (knob->appliedRingUuid, twin.skinID);

    hub.undoManager.clearUndoHistory();
    Edit (knob, C::idWidth, "100");
    // The band grows with the knob: 10 * 100 / 81 is 12.3, kept as 12.
    EXPECT_EQ ((int) knob->controlTree[KN::ringSize], 12);
    // Set directly to get an even starting point: a band of 10 at a width of 100.
    knob->controlTree.setProperty (KN::ringSize, 10, nullptr);
    Edit (knob, C::idWidth, "110");
    EXPECT_EQ ((int) knob->controlTree[KN::ringSize], 11);
    Edit (knob, C::idWidth, "109");
    // 11 * 109 / 110 is 10.9 and becomes 10, so the fraction is cut off rather than rounded.
    EXPECT_EQ ((int) knob->controlTree[KN::ringSize], 10);
    // Width and band belong to the same step and come back together.
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ ((int) knob->controlTree[KN::ringSize], 11);
    EXPECT_EQ (knob->getWidth(), 110);

    // A band of 0 puts the ring on without changing the size.
    auto* plain = AddKnob (40, 200);
    PutOnRing (plain, flat);
    EXPECT_EQ (plain->getBounds(), juce::Rectangle<int> (40, 200, 61, 61));
    EXPECT_EQ ((int) plain->controlTree[KN::ringSize], 0);
    // A ringSize of 0 does not mean that there is no ring, so code must ask HasKnobRing instead.
    EXPECT_TRUE (plain->HasKnobRing());
}

TEST_F (KnobTest, ChoosingARingForSeveralKnobsTurnsItOnForAll)
{
    auto& ring = AddRingSkin ("ring", 81, 10);
    auto* a = AddKnob (10, 20);
    auto* b = AddKnob (40, 120);
    module->SelectControl (a, false);
    // The knobs start out unequal: a shows a ring without a skin, b shows none.
    Edit (a, KN::hasKnobRing, true);
    module->SelectControl (a, false);
    module->SelectControl (b, true);
    hub.undoManager.clearUndoHistory();

    Edit (a, KN::knobRingSkinUUID, ring.skinID.toString());
    // Choosing the skin on a also has to switch the ring on for b, or b would carry a skin that is
    // not shown.
    EXPECT_TRUE ((bool) b->controlTree[KN::hasKnobRing]);
    EXPECT_EQ (b->controlTree[KN::knobRingSkinUUID].toString(), ring.skinID.toString());
    // Each knob grows around its own middle, by 10 on every side.
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (30, 110, 81, 81));
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 10, 81, 81));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("knob.dialSkin.multi"));

    // One undo covers both knobs, including the ring that was switched on for b along the way.
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (40, 120, 61, 61));
    EXPECT_FALSE ((bool) b->controlTree[KN::hasKnobRing]);
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (10, 20, 61, 61));
}

TEST_F (KnobTest, TheCanvasKnobFollowsRangeStepsAndAnglesWhileTheyAgree)
{
    auto* knob = AddKnob();
    auto& tree = knob->controlTree;

    tree.setProperty (KN::numDiscreteSteps, "1", nullptr);
    // With one step the usual division by steps - 1 would be by zero; the interval is the whole
    // range instead.
    EXPECT_DOUBLE_EQ (knob->getInterval(), 1.0);

    // A default outside the range leaves the knob as it was.
    tree.setProperty (KN::numDiscreteSteps, "0", nullptr);
    tree.setProperty (C::defaultValueString, "2", nullptr);
    EXPECT_EQ (knob->getValue(), 0.5);
    // Raising the maximum to 4 brings the waiting default of 2 into the range, and now the slider
    // takes over both.
    tree.setProperty (C::maxValueString, "4", nullptr);
    EXPECT_EQ (knob->getMaximum(), 4.0);
    EXPECT_EQ (knob->getValue(), 2.0);
    EXPECT_EQ (knob->getDoubleClickReturnValue(), 2.0);

    // Equal angles, one a number and one a text, mean a full turn and not a sweep of zero.
    tree.setProperty (KN::startAngle, 90, nullptr);
    tree.setProperty (KN::endAngle, "90", nullptr);
    auto rotary = knob->getRotaryParameters();
    EXPECT_FLOAT_EQ (rotary.endAngleRadians - rotary.startAngleRadians, 6.2831855f);

    // These two switches are passed straight on to the runtime knob's fields.
    tree.setProperty (KN::knobValueControlsRingValue, false, nullptr);
    EXPECT_FALSE (knob->knobAdjustsRing);
    tree.setProperty (KN::ringLevelsFromCenterPos, true, nullptr);
    EXPECT_TRUE (knob->ringLevelsFromCenter);
}

TEST_F (KnobTest, ASavedKnobLoadsWithItsMissingSettingsDefaulted)
{
    auto* source = AddKnob();
    auto saved = source->controlTree.createCopy();
    // Two settings are taken out to see the difference: the end angle is filled in with its
    // default, while the ring switch stays absent and counts as off.
    saved.removeProperty (KN::endAngle, nullptr);
    saved.removeProperty (KN::hasKnobRing, nullptr);
    saved.setProperty (KN::startAngle, "90", nullptr);
    saved.setProperty (KN::numDiscreteSteps, "3", nullptr);

    auto owner = CControlFactory::CreateControl (nullptr, kControlTypeKnob, &hub);
    auto* loaded = dynamic_cast<KN*> (owner.get());
    ASSERT_NE (loaded, nullptr);
    loaded->CopyValuesFromTree (saved, nullptr);
    // Called after the values have been copied, so that the panel starts from the loaded settings.
    loaded->InitializePropertyPanelValueTree();

    EXPECT_EQ ((int) loaded->controlTree[KN::endAngle], 145);
    EXPECT_EQ (loaded->controlTree[KN::startAngle].toString(), "90");
    EXPECT_FALSE (loaded->controlTree.hasProperty (KN::hasKnobRing));
    // Three steps over 0 to 1 have two gaps, hence 0.5.
    EXPECT_DOUBLE_EQ (loaded->getInterval(), 0.5);
    EXPECT_EQ (loaded->GetNumSubSkins(), 0);
}

TEST_F (KnobTest, AShippedKnobShowsItsValueOnTheCanvasAndTurnsUnderTheMouseInPreview)
{
    ShippedSkins shipped;
    auto* knob = AddKnob();
    ASSERT_NE (knob, nullptr);
    // Without the default skin the picture comparisons below would say nothing about the knob, so
    // the test stops here if it is not the one in use.
    ASSERT_EQ (knob->KorvaleComponent::skin.skinID, juce::Uuid (KN::defaultSkinId));
    UiDriver::TestWindow window (*module, 200, 300);

    // On the canvas the knob shows its default value.
    auto atDefault = SnapshotOf (*knob);
    Edit (knob, C::defaultValueString, "0.9");
    // Asks for more than 20 changed pixels, so a few stray ones do not pass for a turned knob.
    EXPECT_GT (CountDifferentPixels (atDefault, SnapshotOf (*knob)), 20);

    // In preview a drag down turns it back, and the picture follows.
    knob->SetPreviewMode (true);
    auto before = SnapshotOf (*knob);
    const auto middle = knob->getLocalBounds().getCentre();
    // The drag starts from the 0.9 set above. Moving 100 pixels down must bring the value below
    // 0.6, a clear turn rather than a nudge.
    UiDriver::MouseDown (*knob, middle);
    UiDriver::MouseDrag (*knob, middle.translated (0, 5));
    UiDriver::MouseDrag (*knob, middle.translated (0, 100));
    UiDriver::MouseUp (*knob, middle.translated (0, 100));
    EXPECT_LT (knob->getValue(), 0.6);
    EXPECT_GT (CountDifferentPixels (before, SnapshotOf (*knob)), 20);
    knob->SetPreviewMode (false);
}
