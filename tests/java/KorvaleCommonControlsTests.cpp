/*
 * Runs one Java method that changes settings on several kinds of control, lets the message loop
 * apply them, and then reads the fields of the native controls. The pointers are looked up by name
 * before the call and serve all the checks. The expected values mirror what the Java method
 * passes, so the two have to change together.
 */
#include "ControlsModuleTest.h"
#include "components/KorvaleButton.h"
#include "components/KorvaleCurveControl.h"
#include "components/KorvaleKeyboard.h"
#include "components/KorvaleScrollbar.h"
#include "components/KorvaleSlider.h"
#include "components/KorvaleToggle.h"

namespace
{
class KorvaleCommonControlsTest : public ControlsModuleTest
{
};
} // namespace

// The natives that no gesture test needs reach their controls too, from a Java thread, in order.
TEST_F (KorvaleCommonControlsTest, EveryOtherControlNativeReachesItsControl)
{
    auto* keys = Control<KorvaleKeyboard> ("keys");
    auto* slider = Control<KorvaleSlider> ("level");
    auto* padA = Control<KorvaleButton> ("padA");
    auto* radioA = Control<KorvaleToggle> ("radioA");
    auto* curve = Control<KorvaleCurveControl> ("env");
    auto* scroll = Control<KorvaleScrollbar> ("scroll");

    Call ("UseEveryOtherNative", "()V");
    // The wait watches a single curve setting, so the checks below rely on that change being
    // applied after the others. The empty event list then shows that none of the settings came
    // back to Java as an event.
    ASSERT_TRUE (PumpUntil ([&] { return ! curve->roundedCorners; }));
    EXPECT_TRUE (Events().isEmpty());

    EXPECT_EQ (keys->keyboard->findColour (juce::MidiKeyboardComponent::whiteNoteColourId), juce::Colours::white);
    EXPECT_EQ (keys->keyboard->findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId),
               juce::Colour (255, 200, 0));
    EXPECT_EQ (keys->keyboard->getScrollButtonWidth(), 14);
    EXPECT_EQ (keys->keyboard->getOctaveForMiddleC(), 4);
    EXPECT_TRUE (keys->keyboard->showKeyPressMappings);
    EXPECT_EQ (keys->keyboard->labelBaseOctave, 5);
    EXPECT_EQ (keys->keyboard->keyPressLabels[0].getKeyCode(), 'Q');
    EXPECT_FALSE (keys->keyboard->keyPressLabels.contains (1));
    EXPECT_TRUE (keys->keyboard->noteTexts.size() == 0);

    EXPECT_TRUE (slider->hasCustomHandleSize);
    EXPECT_EQ (slider->handleWidth, 20);
    EXPECT_EQ (slider->trackSize, 6);
    // This skew puts the middle of the travel at a fifth of the range: log 0.5 / log 0.2 is about
    // 0.431, and 0.2 raised to that power is 0.5.
    EXPECT_DOUBLE_EQ (slider->getSkewFactor(), std::log (0.5) / std::log (0.2));

    // The number packs alpha, red, green and blue from the top byte down: alpha 4, red 1, green 2,
    // blue 3.
    EXPECT_EQ (scroll->scrollbarLookAndFeel.findColour (juce::ScrollBar::backgroundColourId),
               juce::Colour ((juce::uint32) 0x04010203));

    EXPECT_TRUE (padA->showOverlay);
    EXPECT_FALSE (padA->hasOverlayImages); // no resource of that name
    EXPECT_EQ (padA->overlayArea, juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (padA->overlayTextColours[StateImage::stateNormal], juce::Colours::red);
    EXPECT_EQ (padA->overlayTextColours[StateImage::statePushed], juce::Colour (0, 255, 0));
    EXPECT_TRUE (padA->overlayFont.isBold());
    EXPECT_EQ (radioA->onOverlayTextColours[StateImage::stateHover], juce::Colours::blue);

    for (auto& colour : curve->backgroundColours)
        EXPECT_EQ (colour, juce::Colour ((juce::uint32) 0x04010203));

    EXPECT_EQ (curve->borderColours[0], juce::Colours::red);
    EXPECT_EQ (curve->borderSize, 2.0f);
    EXPECT_EQ (curve->curveThickness, 3.0f);
    EXPECT_FALSE (curve->editable);
    EXPECT_FALSE (curve->horizontal);
    EXPECT_FALSE (curve->NeedsMouseEvents());
}
