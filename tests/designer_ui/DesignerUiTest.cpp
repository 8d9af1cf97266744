/*
 * Makes the designer look-and-feel JUCE's default for one test, then cancels modal components,
 * pumps messages and resets that default, a non-owning pointer, before the object itself goes.
 */
#include "DesignerUiTest.h"

#include "designer_ui/mdLookAndFeel.h"

DesignerUiTest::DesignerUiTest() : lookAndFeel (std::make_unique<CModuleDesignerLookAndFeel>())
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
