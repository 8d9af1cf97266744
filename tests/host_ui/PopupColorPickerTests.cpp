// The colour picker item of pop-up menus, in a real menu window clicked with the mouse.
#include "host_ui/PopupColorPicker.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

namespace
{
/** Shows a menu holding only the picker (result 1); the menu's answer lands in result. */
struct PickerMenu
{
    explicit PickerMenu (bool taller) : picker (new PopupColorPicker (taller))
    {
        picker->SetColour (juce::Colours::grey);
        juce::PopupMenu::Item item;
        item.itemID = 1;
        item.customComponent = picker;
        menu.addItem (std::move (item));
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 200, 200, 1, 1 }),
                            [this] (int chosen) { result = chosen; });
    }

    // Takes down a menu that is still open, for instance when a failed assertion ends the test
    // early, so that it does not cover the next one.
    ~PickerMenu() { juce::PopupMenu::dismissAllActiveMenus(); }

    // Reference counted and shared with the menu item, so the picker can still be asked for its
    // colour after the menu has closed.
    juce::ReferenceCountedObjectPtr<PopupColorPicker> picker;
    juce::PopupMenu menu;
    // -1 means no answer yet; JUCE answers 0 for a menu dismissed without a choice.
    int result = -1;
};
} // namespace

TEST (PopupColorPickerTest, AReleaseOnTheColourAreaPicksTheButtonAsksForRandomAndTheHueStripOnlySteers)
{
    for (bool taller : { false, true })
    {
        PickerMenu shown (taller);
        auto& picker = *shown.picker;
        ASSERT_TRUE (PumpUntil ([&] { return picker.isShowing(); }));
        EXPECT_EQ (picker.getHeight(), taller ? 125 : 100);

        auto* area = picker.GetColourArea();
        ASSERT_NE (area, nullptr);
        juce::Component* hue = nullptr;

        // The strip is found by elimination, as the child of the selector that is not the colour
        // area.
        for (auto* child : picker.GetSelector().getChildren())
            if (child != area)
                hue = child;

        // The hue strip changes the colour area but leaves the menu open.
        ASSERT_NE (hue, nullptr);
        UiDriver::Click (*hue, { hue->getWidth() / 2, hue->getHeight() / 3 });
        // A fixed wait, because the point is that no answer comes.
        PumpFor (100);
        EXPECT_EQ (shown.result, -1);

        UiDriver::Click (*area, { area->getWidth() * 3 / 4, area->getHeight() / 4 });
        ASSERT_TRUE (PumpUntil ([&] { return shown.result != -1; }));
        EXPECT_EQ (shown.result, 1);
        EXPECT_NE (picker.GetColour(), juce::Colours::grey);
        EXPECT_TRUE (picker.GetColour().isOpaque());
        EXPECT_FALSE (picker.IsRandom());
    }

    PickerMenu shown (false);
    ASSERT_TRUE (PumpUntil ([&] { return shown.picker->isShowing(); }));
    auto& button = shown.picker->GetRandomButton();
    UiDriver::Click (button, button.getLocalBounds().getCentre());
    ASSERT_TRUE (PumpUntil ([&] { return shown.result != -1; }));
    // The button gives the same result as a picked colour; only IsRandom tells the two apart.
    EXPECT_EQ (shown.result, 1);
    EXPECT_TRUE (shown.picker->IsRandom());
}
