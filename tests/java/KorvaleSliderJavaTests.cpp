#include "ControlsModuleTest.h"
#include "components/KorvaleSlider.h"
#include "components/KorvaleSwitch.h"

using namespace UiDriver;

namespace
{
class KorvaleSliderJavaTest : public ControlsModuleTest
{
};

/** A "switch" skin with one picture section per position; `sections` names them. */
juce::ValueTree SwitchSkin (const juce::StringArray& sections, const juce::String& direction = {})
{
    juce::ValueTree tree ("skin");
    tree.setProperty ("ID", juce::Uuid().toString(), nullptr);

    if (direction.isNotEmpty())
        tree.setProperty ("direction", direction, nullptr);

    juce::ValueTree all ("Sections");
    tree.appendChild (all, nullptr);

    for (auto& name : sections)
    {
        juce::Image picture (juce::Image::ARGB, 30, 30, true);
        picture.clear (picture.getBounds(), juce::Colours::red);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (picture, png);
        auto bytes = png.getMemoryBlock();

        juce::Uuid id;
        ResourceManager::GetInstance()->AddResource (id, KRezImage, &bytes);
        juce::ValueTree item ("normal");
        item.setProperty ("ID", id.toString(), nullptr).setProperty ("Type", "image", nullptr);
        juce::ValueTree section (name);
        section.appendChild (item, nullptr);
        all.appendChild (section, nullptr);
    }

    return tree;
}
} // namespace

TEST_F (KorvaleSliderJavaTest, SliderTakesJavaSettersInOrderAndReportsTheUsersDragOnceWithOneUndoStep)
{
    auto* slider = Control<KorvaleSlider> ("level");
    ASSERT_NE (slider, nullptr);
    EXPECT_TRUE (slider->isVertical());
    EXPECT_EQ (slider->getValue(), 5.0);
    EXPECT_EQ (slider->getInterval(), 1.0);
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (10, 10, 30, 124));

    // Setters from a Java thread reach the slider only through the message loop, in their order.
    Call ("SetUpSlider", "()V");
    EXPECT_EQ (slider->maxBlankPixels, 0);
    ASSERT_TRUE (PumpUntil ([&] { return slider->maxBlankPixels == 10; }));
    EXPECT_EQ (slider->getMouseDragSensitivity(), 500);
    EXPECT_EQ (slider->minBlankPixels, 0);
    EXPECT_TRUE (slider->getSliderSnapsToMousePosition());
    EXPECT_TRUE (Events().isEmpty()); // a range and default from Java are not echoed

    // A press on the track jumps there and a drag follows; Java hears each value once. The drag
    // region starts 12 pixels in and is 100 long, maximum at the top.
    Undo().clearUndoHistory();
    MouseDown (*slider, { 15, 32 });
    MouseDrag (*slider, { 15, 27 });
    MouseDrag (*slider, { 15, 22 });
    MouseUp (*slider, { 15, 22 });
    EXPECT_EQ (slider->getValue(), 9.0);
    EXPECT_EQ (Events(), juce::StringArray ("level Slider_Changed 8.0", "level Slider_Changed 9.0"));
    EXPECT_EQ (Undo().getUndoDescriptions(), juce::StringArray ("Set Level"));

    ASSERT_TRUE (Undo().undo());
    EXPECT_EQ (slider->getValue(), 5.0);
    EXPECT_EQ (Events(), juce::StringArray ("level Slider_Changed 5.0"));
    ASSERT_TRUE (Undo().redo());
    EXPECT_EQ (slider->getValue(), 9.0);
    EXPECT_EQ (Events(), juce::StringArray ("level Slider_Changed 9.0"));

    // A press without movement on the value's own place changes nothing and records nothing; a
    // right-button press and drag neither moves the slider nor starts a transaction.
    Click (*slider, { 15, 22 });
    MouseDown (*slider, { 15, 100 }, juce::ModifierKeys::rightButtonModifier);
    MouseDrag (*slider, { 15, 110 }, juce::ModifierKeys::rightButtonModifier);
    MouseUp (*slider, { 15, 110 });
    EXPECT_EQ (slider->getValue(), 9.0);
    EXPECT_TRUE (Events().isEmpty());
    EXPECT_EQ (Undo().getUndoDescriptions(), juce::StringArray ("Set Level"));

    // A value Java sets from its own thread shows without an echo.
    Call ("UpdateFromJava", "(Ljava/lang/String;D)V", { S ("level"), D (3.0) });
    ASSERT_TRUE (PumpUntil ([&] { return slider->getValue() == 3.0; }));
    PumpFor (60);
    EXPECT_TRUE (Events().isEmpty());

    // A value the host hands on is snapped by the slider and sent to Java snapped the same way.
    slider->SetComponentValue (4.5, true, true);
    EXPECT_EQ (slider->getValue(), 5.0);
    EXPECT_EQ (Events(), juce::StringArray ("level Slider_Changed 5.0"));
    slider->SetComponentNormalized (0.5, true, true, true);
    EXPECT_TRUE (Events().isEmpty()); // the value it already has

    juce::ValueTree state ("state");
    module->SaveToPresetTree (state);
    EXPECT_EQ ((double) state["level"], 5.0);
}

TEST_F (KorvaleSliderJavaTest, SwitchStepsThroughItsPositionsBackAndForthAndDragsWithUndo)
{
    auto* selector = Control<KorvaleSwitch> ("mode");
    ASSERT_NE (selector, nullptr);
    auto positions = [this] { return env->CallIntMethod (module->javaObject, Method ("SwitchPositions", "()I")); };
    EXPECT_EQ (positions(), 0);

    // The initial state from Java becomes the default without moving the switch.
    Call ("SetUpSwitch", "(ID)V", { I (2), D (2.0) });
    ASSERT_TRUE (PumpUntil ([&] { return selector->defaultValue == 2.0; }));
    EXPECT_EQ (selector->getValue(), 0.0);
    EXPECT_EQ (selector->getMouseDragSensitivity(), 20);

    auto skin = SwitchSkin ({ "state0", "state1", "state2" });
    ASSERT_TRUE (selector->skin.LoadSkin (skin));
    selector->OnLoadSkin (selector->skin);
    EXPECT_EQ (positions(), 3);
    EXPECT_EQ (selector->getMaximum(), 2.0);
    EXPECT_FALSE (selector->isVertical());

    // Five quick clicks visit 1, 2, 1, 0, 1; each is reported once and is an undo step named
    // after the switch's component name.
    Undo().clearUndoHistory();
    juce::StringArray heard;

    for (int i = 0; i < 5; ++i)
    {
        Click (*selector, { 15, 15 });
        heard.addArray (Events());
    }

    EXPECT_EQ (heard,
               juce::StringArray ("mode Switch_Changed 1.0", "mode Switch_Changed 2.0", "mode Switch_Changed 1.0",
                                  "mode Switch_Changed 0.0", "mode Switch_Changed 1.0"));
    EXPECT_EQ (Undo().getUndoDescriptions().size(), 5);
    EXPECT_EQ (Undo().getUndoDescription(), "Set mode");

    ASSERT_TRUE (Undo().undo());
    EXPECT_EQ (selector->getValue(), 0.0);
    EXPECT_EQ (Events().strings.getLast(), "mode Switch_Changed 0.0");

    // A drag moves through the range at 20 pixels for the whole way: one step per 10 pixels to
    // the right, one undo step named with the display name.
    Undo().clearUndoHistory();
    MouseDown (*selector, { 5, 15 });
    MouseDrag (*selector, { 15, 15 });
    MouseDrag (*selector, { 25, 15 });
    MouseUp (*selector, { 25, 15 });
    EXPECT_EQ (selector->getValue(), 2.0);
    EXPECT_EQ (Events(), juce::StringArray ("mode Switch_Changed 1.0", "mode Switch_Changed 2.0"));
    EXPECT_EQ (Undo().getUndoDescriptions(), juce::StringArray ("Set Mode"));
    ASSERT_TRUE (Undo().undo());
    EXPECT_EQ (selector->getValue(), 0.0);
    EXPECT_EQ (Events(), juce::StringArray ("mode Switch_Changed 0.0"));
}

class KorvaleSwitchSkinTest : public KorvaleTest
{
};

TEST_F (KorvaleSwitchSkinTest, PositionsComeFromTheSectionsThatLoad)
{
    struct Case
    {
        juce::StringArray sections;
        juce::String direction;
        int positions;
        bool vertical;
    };

    const Case cases[] = {
        { { "state0", "state1", "state2" }, "vertical", 3, true },
        { { "state0", "state1", "state3" }, "Vertical", 2, false }, // a gap ends the count; case matters
        { { "state1", "state2" }, {}, 0, false },                   // no position 0
        { { "state0" }, {}, 1, false },
    };

    for (auto& c : cases)
    {
        KorvaleSwitch control (nullptr);
        control.setRange (0.0, 1000000.0, 1.0);
        control.setValue (5.0, juce::dontSendNotification);
        auto tree = SwitchSkin (c.sections, c.direction);
        ASSERT_TRUE (control.skin.LoadSkin (tree));
        control.OnLoadSkin (control.skin);
        EXPECT_EQ ((int) control.numPositions, c.positions) << c.sections.joinIntoString (",");
        EXPECT_EQ (control.isVertical(), c.vertical) << c.direction;

        // A position beyond the skin's goes back to 0, which becomes the default.
        EXPECT_EQ (control.getValue(), 0.0);
        EXPECT_EQ (control.defaultValue, 0.0);
        control.skin.UnloadSkin();
    }

    ResourceManager::DeleteInstance();

    for (auto [sensitivity, pixels] : { std::pair{ 2.0, 20 }, std::pair{ 0.01, 1000 }, std::pair{ 100.0, 5 } })
        EXPECT_EQ (KorvaleSwitch::PixelsForSensitivity (sensitivity), pixels) << sensitivity;
}
