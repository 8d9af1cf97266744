/*
 * Checks the slider control from its defaults through generated code, orientation changes, edit
 * validation and loading. Tests write controlTree directly to set up a state without an undo step,
 * and go through Edit where checks, messages, undo names or the spread to other selected sliders
 * matter. Results are read from three places that have to agree: controlTree, the grid's
 * propertyPanelTree and the slider component itself. Tests that compare undo names clear the
 * history first, so that set-up steps are not counted.
 */
#include "ControlSourceTest.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/EditableSlider.h"
#include "support/MessagePump.h"

using C = CEditableControl;

using SL = CEditableSlider;
using CCS = CEditableContinuousControl;

namespace
{
// Lets the tests work with the slider type directly instead of casting the result of Add each
// time.
class SliderTest : public ControlSourceTest
{
protected:
    // The cast yields null if Add returned something other than a slider, which the first test
    // asserts against before using the pointer.
    SL* AddSlider (int x = 10, int y = 10) { return dynamic_cast<SL*> (Add (kControlTypeSlider, x, y)); }
};
} // namespace

TEST_F (SliderTest, ANewSliderIsVerticalWithItsDefaultsAndOneLine)
{
    auto* slider = AddSlider();
    ASSERT_NE (slider, nullptr);
    auto& tree = slider->controlTree;

    EXPECT_TRUE (slider->isVertical());
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (10, 10, 50, 100));
    EXPECT_EQ (tree[C::skin].toString(), "459e412bc7ea49489951726e1e4db3e5");
    EXPECT_EQ ((int) tree[SL::numDiscreteSteps], 0);
    // Custom sizes are off, so the track takes the slider's width, 50.
    EXPECT_EQ ((int) tree[SL::trackWidth], 50);
    EXPECT_FALSE ((bool) tree[SL::customComponentSizes]);
    EXPECT_EQ (slider->GetPreferredSkinType(), "vert-slider");
    // The skin type is matched without regard to case, but the orientation must fit.
    EXPECT_TRUE (slider->WantSkinsOfType ("VERT-slider"));
    EXPECT_FALSE (slider->WantSkinsOfType ("horiz-slider"));

    tree.setProperty (C::idVariableName, "s", nullptr);
    tree.setProperty (C::idControlName, "level", nullptr);
    tree.setProperty (C::idDisplayName, "Level", nullptr);
    // After the owner come the orientation, the minimum, the maximum, the start value halfway
    // between them and the number of steps.
    EXPECT_EQ (slider->GenerateNewStatement(),
               "s = new KorvaleSlider( \"level\", \"Level\", this, true, 0.0, 1.0, 0.5, 0 );");
    EXPECT_EQ (CustomLines (*slider), juce::StringArray ("s.DisplayValueInPercent( false );"));

    auto rows = RowTooltips (*slider);
    // The track width row is left out while custom sizes are off, and the blank pixel rows are
    // worded for a vertical slider, with a bottom rather than a left end.
    EXPECT_FALSE (rows.contains ("props.slider.tooltip.trackWidth"));
    EXPECT_TRUE (rows.contains ("slider.tooltip.blankPixelsBottom"));

    // A horizontal slider made for a thumbnail still starts from the vertical skin.
    SL horizontal (nullptr, nullptr, false);
    EXPECT_FALSE (horizontal.isVertical());
    EXPECT_EQ (horizontal.controlTree[C::skin].toString(), "459e412bc7ea49489951726e1e4db3e5");
    EXPECT_TRUE (horizontal.GenerateNewStatement().contains ("this, false, 0.0"));
}

TEST_F (SliderTest, TheBlockHoldsEveryOptionalLineInOrderAndIsRewrittenInPlace)
{
    auto* slider = AddSlider();
    auto& tree = slider->controlTree;
    tree.setProperty (C::idVariableName, "s", nullptr);

    // A negative count is treated as 0 and gets no line: -2 at the maximum end leaves just the
    // line for the 3 at the minimum end.
    tree.setProperty (SL::extraBlankPixelsMinEnd, 3, nullptr);
    tree.setProperty (SL::extraBlankPixelsMaxEnd, -2, nullptr);
    EXPECT_EQ (CustomLines (*slider),
               juce::StringArray ({ "s.DisplayValueInPercent( false );", "s.SetRangeMinBlankPixels( 3 );" }));
    EXPECT_EQ (slider->minBlankPixels, 3);
    EXPECT_EQ (slider->maxBlankPixels, 0);

    // These sizes are stored but stay out of the code while customComponentSizes is false, so the
    // block still has two lines.
    tree.setProperty (SL::trackWidth, 6, nullptr);
    tree.setProperty (SL::thumbWidth, 20, nullptr);
    tree.setProperty (SL::thumbHeight, 30, nullptr);
    EXPECT_EQ (CustomLines (*slider).size(), 2);

    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    Generate (*slider);
    auto first = hub.GetSourceCodeLineNumberForControl (slider, "slider.DisplayValueInPercent");
    ASSERT_GE (first, 0);
    // The block is two lines long here, so this is the first line behind it. It serves as a
    // marker: rewriting the block must move it but not overwrite it.
    auto after = hub.codeEditor->document.getLine (first + 2);

    // The blanks around the unit are trimmed in the generated line. Units come before the percent
    // line, so the rewritten block still begins at the old position although its first line is a
    // different one.
    tree.setProperty (C::units, " ms ", nullptr);
    tree.setProperty (SL::extraBlankPixelsMaxEnd, 4, nullptr);
    tree.setProperty (SL::customComponentSizes, true, nullptr);
    tree.setProperty (CCS::rangeType, 2, nullptr);
    slider->UpdateCustomInitializationCode (hub.codeEditor.get(), true);

    juce::StringArray block;
    for (int i = first; i < first + 7; ++i)
        block.add (hub.codeEditor->document.getLine (i).trim());

    EXPECT_EQ (block, juce::StringArray ({ "s.SetUnits( \"ms\" );", "s.DisplayValueInPercent( false );",
                                           "s.SetRangeMinBlankPixels( 3 );", "s.SetRangeMaxBlankPixels( 4 );",
                                           "s.SetTrackSize( 6 );", "s.SetSliderSize( 20, 30 );",
                                           "s.SetRangeSkewValue( 1.0, false );" }));
    // The block grew from two lines to seven, so the marker moves from first + 2 to first + 7.
    // Leftover or swallowed lines would show up here.
    EXPECT_EQ (hub.codeEditor->document.getLine (first + 7), after);

    // Limits given in the wrong order are sorted for the statement: 5 and 1 become 1.00 and 5.00,
    // and the start value is their middle, (1 + 5) / 2 = 3.00.
    tree.setProperty (C::minValueString, "5", nullptr);
    tree.setProperty (C::maxValueString, "1", nullptr);
    EXPECT_TRUE (slider->GenerateNewStatement().endsWith ("this, true, 1.00, 5.00, 3.00, 0 );"));
}

TEST_F (SliderTest, OrientationSwapsSizeThumbAndSkinInOneStepThatUndoRestores)
{
    auto* slider = AddSlider();
    // With the ratio locked, setting the width could change the height as well, and the slider
    // would not end up at exactly 40 by 200.
    Edit (slider, C::lockAspectRatio, false);
    Edit (slider, C::idWidth, "40");
    Edit (slider, C::idHeight, "200");
    slider->controlTree.setProperty (SL::thumbWidth, 20, nullptr);
    slider->controlTree.setProperty (SL::thumbHeight, 30, nullptr);
    slider->controlTree.setProperty (SL::customComponentSizes, true, nullptr);
    hub.undoManager.clearUndoHistory();

    // One edit swaps width and height around the same top left corner, turns the 20 by 30 thumb
    // into 30 by 20 and changes the skin. All of it has to land in a single undo step.
    Edit (slider, SL::idIsVertical, false);
    EXPECT_FALSE (slider->isVertical());
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (10, 10, 200, 40));
    EXPECT_EQ (slider->controlTree[C::skin].toString(), "29142411994246a3b8b09f6aedadb860");
    EXPECT_EQ ((int) slider->controlTree[SL::thumbWidth], 30);
    EXPECT_EQ ((int) slider->controlTree[SL::thumbHeight], 20);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("slider.orient.1"));
    EXPECT_TRUE (RowTooltips (*slider).contains ("slider.tooltip.blankPixelsLeft"));
    EXPECT_TRUE (slider->GenerateNewStatement().contains ("this, false,"));

    ASSERT_TRUE (hub.Undo());
    EXPECT_TRUE (slider->isVertical());
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (10, 10, 40, 200));
    EXPECT_EQ (slider->controlTree[C::skin].toString(), "459e412bc7ea49489951726e1e4db3e5");
    // The grid's tree is checked too, since an undo that restored just controlTree would leave the
    // rows showing the horizontal values.
    EXPECT_EQ (slider->propertyPanelTree[C::skin].toString(), "459e412bc7ea49489951726e1e4db3e5");
    EXPECT_EQ ((int) slider->controlTree[SL::thumbWidth], 20);
    EXPECT_TRUE ((bool) slider->propertyPanelTree[SL::idIsVertical]);

    ASSERT_TRUE (hub.Redo());
    EXPECT_FALSE (slider->isVertical());
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (10, 10, 200, 40));
    EXPECT_EQ (slider->controlTree[C::skin].toString(), "29142411994246a3b8b09f6aedadb860");

    // Natural sizes follow the control while custom sizes are off: at least 8 across.
    hub.undoManager.clearUndoHistory();
    // For a horizontal slider the size across is its height: 5 is raised to the minimum of 8,
    // while 30 is taken as it is.
    Edit (slider, SL::customComponentSizes, false);
    Edit (slider, C::idHeight, "5");
    EXPECT_EQ ((int) slider->controlTree[SL::trackWidth], 8);
    Edit (slider, C::idHeight, "30");
    EXPECT_EQ ((int) slider->controlTree[SL::trackWidth], 30);
}

TEST_F (SliderTest, TheGridKeepsTheNewOrientationsSkinWhileItsOldSkinRowIsShown)
{
    // The rows shown before the change list only the vertical skin; the horizontal one must survive them.
    auto* listed = hub.builtInSkins.add (new SkinObj());
    listed->skinName = "Plain Slider";
    listed->skinType = "vert-slider";
    listed->skinID = juce::Uuid (SL::verticalSkinId);

    auto* slider = AddSlider();
    CPropertyPanel panel;
    slider->FillPropertyPanel (&panel);
    // Lets pending messages run, so that updates the grid posts while it is being filled arrive
    // before the skin is compared.
    PumpFor (20);
    EXPECT_EQ (slider->propertyPanelTree[C::skin].toString(), SL::verticalSkinId);

    Edit (slider, SL::idIsVertical, false);
    // The rows may react to the change only after Edit has returned. Without this wait the test
    // could pass before an old skin row had its chance to write the vertical skin back.
    PumpFor (50);
    EXPECT_EQ (slider->controlTree[C::skin].toString(), SL::horizontalSkinId);
    EXPECT_EQ (slider->propertyPanelTree[C::skin].toString(), SL::horizontalSkinId);
    EXPECT_EQ (slider->skinUuid, juce::Uuid (SL::horizontalSkinId));

    // The listing stands for the stored skin; dropping it must not unload that.
    listed->skinID = juce::Uuid::null();
}

TEST_F (SliderTest, EditsAreCheckedNamedAndAppliedToEverySelectedSlider)
{
    auto* a = AddSlider (10, 10);
    auto* b = AddSlider (100, 10);

    struct Case
    {
        // Points to the static property identifier, so one table can drive edits of different
        // properties.
        const juce::Identifier* key;
        const char* text;
        const char* title; // null: accepted
    };

    // The rows run in order on the same slider and build on each other: the refused minimum leaves
    // 0, the maximum becomes -4.5 and the steps become 5, which the range checks after the loop
    // rely on.
    for (auto& c :
         { Case{ &C::minValueString, "-", "invalid slider value title" },
           Case{ &C::minValueString, "1.2.3", "invalid slider value title" },
           Case{ &C::maxValueString, "-4.5", nullptr }, Case{ &SL::numDiscreteSteps, "", "invalid slider steps title" },
           Case{ &SL::numDiscreteSteps, "5", nullptr } })
    {
        SCOPED_TRACE (c.key->toString() + " = " + c.text);
        responder.Clear();
        // Must be read before the edit, because a refused entry is expected to put this value back
        // into the grid.
        auto old = a->controlTree[*c.key];
        Edit (a, *c.key, c.text);

        if (c.title == nullptr)
        {
            EXPECT_EQ (a->controlTree[*c.key].toString(), c.text);
        }
        else
        {
            EXPECT_EQ (a->propertyPanelTree[*c.key], old);
            ASSERT_EQ (responder.GetNumRequests(), 1);
            EXPECT_EQ (responder.GetLastRequest().title, c.title);
        }
    }

    // Out of order the canvas keeps its last range; in order again it follows.
    EXPECT_EQ (a->getMaximum(), 1.0);
    Edit (a, C::maxValueString, "1");
    // The range is 0 to 1 again, and five steps have four gaps between them, so the interval is 1
    // / (5 - 1) = 0.25.
    EXPECT_DOUBLE_EQ (a->getInterval(), 0.25);

    // The second call adds to the selection instead of replacing it, so the edit on one slider
    // reaches both and its step name ends in multi.
    module->SelectControl (a, false);
    module->SelectControl (b, true);
    hub.undoManager.clearUndoHistory();
    Edit (a, CCS::rangeType, 1);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("slider.rangeType.multi"));
    for (auto* slider : { a, b })
    {
        EXPECT_EQ ((int) slider->controlTree[CCS::rangeType], 1);
        // Changing the range type also fills in the skew midpoint, 0.5 being the middle of 0 to 1.
        // The undo below must take back both values on both sliders.
        EXPECT_EQ (slider->controlTree[CCS::customSkewMidpoint].toString(), "0.5");
    }

    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ ((int) b->controlTree[CCS::rangeType], 0);
    EXPECT_EQ (b->controlTree[CCS::customSkewMidpoint].toString(), "0");
}

TEST_F (SliderTest, ASavedSliderLoadsItsOrientationAndDefaults)
{
    auto* source = AddSlider();
    auto saved = source->controlTree.createCopy();
    saved.setProperty (SL::idIsVertical, false, nullptr);
    saved.setProperty (SL::extraBlankPixelsMinEnd, -3, nullptr);
    // Removing these properties imitates a stored tree that lacks them; loading has to supply 0
    // steps and no custom sizes.
    saved.removeProperty (SL::numDiscreteSteps, nullptr);
    saved.removeProperty (SL::customComponentSizes, nullptr);

    // This control is not added to a module, so the unique pointer has to delete it.
    std::unique_ptr<CEditableControl> owner (CControlFactory::CreateControl (nullptr, kControlTypeSlider, &hub));
    auto* loaded = dynamic_cast<SL*> (owner.get());
    ASSERT_NE (loaded, nullptr);
    loaded->CopyValuesFromTree (saved, nullptr);
    loaded->InitializePropertyPanelValueTree();

    EXPECT_FALSE (loaded->isVertical());
    EXPECT_EQ ((int) loaded->controlTree[SL::numDiscreteSteps], 0);
    EXPECT_FALSE ((bool) loaded->controlTree[SL::customComponentSizes]);
    // The stored -3 is treated as 0 on loading as well, not just after an edit.
    EXPECT_EQ (loaded->minBlankPixels, 0);
}
