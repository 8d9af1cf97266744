#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A fixed palette of colour cells with a "Random" button. A press on a cell picks its colour; a
    press on the button asks for random colours instead; any press closes the picker, which then
    tells its change listeners (asynchronously) to read colour and isRandom.
*/
class ColorPicker : public juce::ImageComponent, public juce::ChangeBroadcaster, private juce::Button::Listener
{
public:
    ColorPicker();
    ~ColorPicker() override;

    /** Shows the picker as a floating child near the target, its top-left corner at where (in
        the target's coordinates); until it closes it hears every press on the desktop. */
    void DoColorPicker (juce::Component* target, juce::Point<int> where);

    void mouseDown (const juce::MouseEvent& event) override;

    static constexpr int paletteWidth = 351;
    static constexpr int paletteHeight = 125;

    /** Where a palette cell lies: 19 columns by 5 rows on an 18-pixel pitch. */
    static juce::Rectangle<int> CellBounds (int column, int row);

    /** The palette picture, background 0xFE282827 so that it can never be picked. */
    static juce::Image MakePalette();

    juce::Image pickerImage;
    juce::Colour colour{ 0xFFFFA500 };
    bool isRandom = false;
    juce::DrawableButton randomButton;

private:
    void buttonClicked (juce::Button* button) override;
    void Close();

    bool listeningToDesktop = false;

    JUCE_DECLARE_NON_COPYABLE (ColorPicker)
};
