#pragma once

#include "designer_ui/DropdownContainer.h"
#include "designer_ui/FancyDropdown.h"
#include "designer_ui/FancyDropdownSearchControl.h"

/**
    A combo box whose pop-up is a fancy drop-down list of pictured items, with a search bar and
    extra buttons for long lists. The owner fills the list and the box's items and hears which
    item was chosen.
*/
class CFancyComboBox : public juce::ComboBox,
                       public CFancyDropdown::Listener,
                       public juce::ActionBroadcaster,
                       public juce::ActionListener,
                       public CFancyDropdownSearchControl::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnItemSelected (int index, const juce::Uuid& id, const juce::String& text) = 0;
        virtual void OnExtraButtonClicked (const TExtraButtonInfo& info) = 0;
    };

    static constexpr const char* killMessage = "KillDropdown";

    CFancyComboBox();
    ~CFancyComboBox() override;

    /** Opens the drop-down next to the box. */
    void showPopup() override;

    /** Closes the drop-down; the list and its container stay for the next opening. */
    void KillDropdown();

    /** Creates the list when it does not exist yet and listens to it. */
    CFancyDropdown& GetOrCreateDropdown();

    /** Adds an extra button beside the search field, now or when the search bar is made. */
    void AddExtraButton (const TExtraButtonInfo& info);

    void focusLost (juce::Component::FocusChangeType cause) override;

    void OnItemSelected (int row, const juce::Uuid& id, const juce::String& text) override;
    void OnClickOutsideDropdown (const juce::MouseEvent& e) override;
    void OnExtraButtonClicked (TExtraButtonInfo info) override;
    void actionListenerCallback (const juce::String& message) override;

    bool IsShowingDropdown() const { return showing; }

    std::unique_ptr<CFancyDropdown> dropdown;
    std::unique_ptr<CFancyDropdownSearchControl> searchBar;
    std::unique_ptr<CDropdownContainer> container;

    /** Running item id: the owner increments it before adding each item. */
    int nextItemId = 0;

    int pictureWidth = 0, pictureHeight = 0, minimumItemWidth = 0;
    int maximumRowsWithPictures = 5, maximumColumns = 5, minimumRowsBelow = 3, minimumColumnsRight = 3,
        maximumRowsTextOnly = 20;

    bool closing = false, showing = false;

    /** When set, the drop-down opens as a child of this component; else in a window of its own. */
    juce::Component* popupParent = nullptr;

    bool showSearchBar = false;
    juce::Array<TExtraButtonInfo> extraButtons;
    juce::Array<Listener*> listeners;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFancyComboBox)
};
