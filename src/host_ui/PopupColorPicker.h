#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

/**
    A pop-up menu item holding a colour picker: a colour area to click and a button that asks
    for random colours. Releasing the mouse on the colour area, or pressing the button, ends the
    menu with the item's result; the caller then reads the colour and the random flag (picking
    a colour clears the flag, the button sets it). The caller keeps a reference while the menu
    is shown.
*/
class PopupColorPicker : public juce::PopupMenu::CustomComponent
{
public:
    /** taller gives a picker 125 pixels high instead of 100. */
    explicit PopupColorPicker (bool taller);
    ~PopupColorPicker() override;

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The colour the picker starts from, shown until the user picks another. */
    void SetColour (juce::Colour colour);
    juce::Colour GetColour() const { return selector.getCurrentColour(); }
    bool IsRandom() const { return bRandom; }

    /** A submenu whose one item, of that id, is the picker. */
    static juce::PopupMenu MakeMenu (juce::ReferenceCountedObjectPtr<PopupColorPicker> picker, int itemId);

    juce::ColourSelector& GetSelector() { return selector; }
    juce::TextButton& GetRandomButton() { return randomButton; }

    /** The part of the selector whose release picks the colour. */
    juce::Component* GetColourArea() const;

    static constexpr int width = 200;
    static constexpr int buttonHeight = 22;

private:
    const int height;
    bool bRandom = false;
    juce::ColourSelector selector{ juce::ColourSelector::showColourspace, 2, 2 };
    juce::TextButton randomButton;

    JUCE_DECLARE_NON_COPYABLE (PopupColorPicker)
};
