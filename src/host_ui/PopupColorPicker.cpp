#include "PopupColorPicker.h"

PopupColorPicker::PopupColorPicker (bool taller) : juce::PopupMenu::CustomComponent (false), height (taller ? 125 : 100)
{
    addAndMakeVisible (selector);
    randomButton.setButtonText (juce::translate ("Random Colors"));
    addAndMakeVisible (randomButton);

    // Releases inside the colour area end the menu with the colour under the marker.
    selector.addMouseListener (this, true);

    randomButton.onClick = [this]
    {
        bRandom = true;
        triggerMenuItem();
    };

    setSize (width, height);
}

PopupColorPicker::~PopupColorPicker()
{
    selector.removeMouseListener (this);
}

void PopupColorPicker::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = width;
    idealHeight = height;
}

juce::PopupMenu PopupColorPicker::MakeMenu (juce::ReferenceCountedObjectPtr<PopupColorPicker> picker, int itemId)
{
    juce::PopupMenu menu;
    juce::PopupMenu::Item item;
    item.itemID = itemId;
    item.customComponent = std::move (picker);
    menu.addItem (std::move (item));
    return menu;
}

void PopupColorPicker::resized()
{
    auto area = getLocalBounds();
    randomButton.setBounds (area.removeFromBottom (buttonHeight).reduced (2, 1));
    selector.setBounds (area);
}

void PopupColorPicker::SetColour (juce::Colour colour)
{
    selector.setCurrentColour (colour.withAlpha (1.0f), juce::dontSendNotification);
}

juce::Component* PopupColorPicker::GetColourArea() const
{
    // The widest part of the selector is its colour area; the hue strip beside it only steers it.
    juce::Component* widest = nullptr;

    for (auto* child : selector.getChildren())
        if (widest == nullptr || child->getWidth() > widest->getWidth())
            widest = child;

    return widest;
}

void PopupColorPicker::mouseUp (const juce::MouseEvent& e)
{
    auto* area = GetColourArea();

    if (area == nullptr || (e.eventComponent != area && ! area->isParentOf (e.eventComponent)))
        return;

    bRandom = false;
    triggerMenuItem();
}
