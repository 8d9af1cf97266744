#include "DesignerUiTest.h"

#include "designer_ui/DesignerColourIds.h"

namespace
{
/** Stands in for the designer look-and-feel until it is merged. */
std::unique_ptr<juce::LookAndFeel> MakeLookAndFeel()
{
    auto lf = std::make_unique<juce::LookAndFeel_V4>();
    lf->setColour (propertyRowEvenBackgroundColourId, juce::Colour (0xFF363636));
    lf->setColour (propertyRowSeparatorColourId, juce::Colour (0xFF7B7B7B));
    lf->setColour (juce::PropertyComponent::backgroundColourId, juce::Colour (0xFF282828));
    lf->setColour (juce::TextPropertyComponent::backgroundColourId, juce::Colour (0xFF282828));
    lf->setColour (juce::TextPropertyComponent::textColourId, juce::Colour (0xFFFFFFFF));
    lf->setColour (juce::TextPropertyComponent::outlineColourId, juce::Colour (0xFF282828));
    lf->setColour (juce::BooleanPropertyComponent::backgroundColourId, juce::Colour (0xFF282828));
    return lf;
}
} // namespace

DesignerUiTest::DesignerUiTest() : lookAndFeel (MakeLookAndFeel())
{
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
}

DesignerUiTest::~DesignerUiTest()
{
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    PumpFor (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

juce::Colour PixelOf (juce::Component& component, int x, int y)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), false, 1.0f);
    return image.getPixelAt (x, y);
}
