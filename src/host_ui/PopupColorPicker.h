#pragma once

#include "ColorPicker.h"

/**
    A pop-up menu entry holding a colour picker. A click anywhere on it ends the menu with the
    entry's id (the menu hears no presses on the entry's children, so the entry triggers itself); the caller then reads
   the picker's colour and random flag. Built without the random button, the entry is cut above the "Random" strip.
*/
class PopupColorPicker : public juce::PopupMenu::CustomComponent
{
public:
    explicit PopupColorPicker (bool showRandomButton);

    ~PopupColorPicker() override;

    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /** A release on the picker (which hides itself on the press) ends the menu. */
    void mouseUp (const juce::MouseEvent& e) override;

    /** A submenu whose one entry, of that id, is the picker. */
    static juce::PopupMenu MakeMenu (juce::ReferenceCountedObjectPtr<PopupColorPicker> picker, int itemId);

    ColorPicker picker;
    const bool showRandomButton;

private:
    int EntryHeight() const { return showRandomButton ? ColorPicker::paletteHeight : 100; }

    JUCE_DECLARE_NON_COPYABLE (PopupColorPicker)
};
