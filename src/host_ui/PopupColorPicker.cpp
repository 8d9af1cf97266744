/*
 * Fits a colour picker to one menu entry and turns a mouse release on it into the choice of that
 * entry.
 */
#include "PopupColorPicker.h"

PopupColorPicker::PopupColorPicker (bool showRandom)
    : juce::PopupMenu::CustomComponent (true), showRandomButton (showRandom)
{
    picker.setBounds (0, 0, picker.getWidth(), EntryHeight());
    addAndMakeVisible (picker);
    // With true, releases on the picker's nested children arrive here too.
    picker.addMouseListener (this, true);
    setSize (picker.getWidth(), EntryHeight());
}

PopupColorPicker::~PopupColorPicker()
{
    picker.removeMouseListener (this);
}

void PopupColorPicker::mouseUp (const juce::MouseEvent&)
{
    triggerMenuItem();
}

void PopupColorPicker::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = picker.getWidth();
    idealHeight = EntryHeight();
}

juce::PopupMenu PopupColorPicker::MakeMenu (juce::ReferenceCountedObjectPtr<PopupColorPicker> entry, int itemId)
{
    juce::PopupMenu menu;
    juce::PopupMenu::Item item;
    item.itemID = itemId;
    // A caller that reads the picker after the menu closes needs a reference of its own.
    item.customComponent = std::move (entry);
    menu.addItem (std::move (item));
    return menu;
}
