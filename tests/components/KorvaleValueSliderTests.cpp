#include "components/KorvaleKnob.h"
#include "components/KorvaleSlider.h"

#include <gtest/gtest.h>

namespace
{
juce::Image Filled (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** The colour at the middle of what the slider paints by itself. */
juce::Colour MiddleOf (juce::Slider& slider)
{
    juce::Image canvas (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    {
        juce::Graphics g (canvas);
        slider.paint (g);
    }
    return canvas.getPixelAt (slider.getWidth() / 2, slider.getHeight() / 2);
}

std::unique_ptr<KorvaleKnob> RedKnob()
{
    auto knob = std::make_unique<KorvaleKnob> (nullptr);
    knob->setSize (20, 20);
    knob->knobBackImage.LoadImageToState (Filled (juce::Colours::red, 20, 20), StateImage::stateNormal, juce::Uuid());
    return knob;
}
} // namespace

// The sliders share one look-and-feel, yet each is drawn from its own pictures, and the shared
// object lives exactly as long as some slider uses it.
TEST (KorvaleValueSlider, EachSliderDrawsItsOwnPicturesWhileAnyUsesTheSharedLookAndFeel)
{
    auto knob = RedKnob();
    auto slider = std::make_unique<KorvaleSlider> (nullptr, true);
    slider->setSize (20, 40);
    slider->trackBackImage.LoadImageToState (Filled (juce::Colours::blue, 20, 40), StateImage::stateNormal,
                                             juce::Uuid());

    EXPECT_EQ (&knob->getLookAndFeel(), &slider->getLookAndFeel());
    EXPECT_NE (&knob->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    EXPECT_EQ (MiddleOf (*knob), juce::Colours::red);
    EXPECT_EQ (MiddleOf (*slider), juce::Colours::blue);

    knob.reset();
    EXPECT_EQ (MiddleOf (*slider), juce::Colours::blue);

    slider.reset();
    auto second = RedKnob();
    EXPECT_EQ (MiddleOf (*second), juce::Colours::red);
}
