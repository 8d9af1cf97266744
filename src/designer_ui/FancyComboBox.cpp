/*
 * Replaces the combo box's menu with a container holding a multi-column list and, if wanted, a
 * search bar. showPopup builds the container, places it and makes it modal, either inside
 * popupParent or as a desktop window. Picking an item, clicking outside, losing the focus or a
 * kill message leads to KillDropdown, which undoes that set-up. The list and search bar are kept
 * for the next opening, while the container is built anew. Results reach the box's listeners after
 * the drop-down has closed.
 */
#include "FancyComboBox.h"

CFancyComboBox::CFancyComboBox() : juce::ComboBox (juce::String())
{
    // The box listens to itself, so a message sent through its own broadcaster also ends in
    // actionListenerCallback.
    addActionListener (this);
}

CFancyComboBox::~CFancyComboBox()
{
    // An open drop-down is registered with the desktop and modal: undo that before it goes.
    if (showing)
        KillDropdown();

    removeActionListener (this);
    // The container holds the list and search bar as children without owning them; each is freed
    // through its own pointer.
    container.reset();
    searchBar.reset();
    dropdown.reset();
}

CFancyDropdown& CFancyComboBox::GetOrCreateDropdown()
{
    // The sizes and the search flag are read here once, when the list is first needed.
    if (dropdown == nullptr)
        dropdown = std::make_unique<CFancyDropdown> (pictureWidth, pictureHeight, minimumItemWidth, showSearchBar);

    dropdown->listeners.addIfNotAlreadyThere (this);
    return *dropdown;
}

void CFancyComboBox::AddExtraButton (const TExtraButtonInfo& info)
{
    extraButtons.add (info);

    // Before the search bar exists it is enough to store the button: showPopup adds the stored
    // ones when it creates the bar.
    if (searchBar != nullptr)
    {
        auto identifier = info.identifier;
        searchBar->AddButtonToSearchBar (info.text, info.id, info.flag, identifier);
    }
}

void CFancyComboBox::showPopup()
{
    auto& list = GetOrCreateDropdown();
    list.ShowAllItems();

    if (container != nullptr)
        container->removeActionListener (this);

    container = std::make_unique<CDropdownContainer> ("Dropdown Container");
    container->addActionListener (this);
    list.setVisible (true);
    container->addAndMakeVisible (list);

    if (showSearchBar)
    {
        if (searchBar == nullptr)
        {
            searchBar = std::make_unique<CFancyDropdownSearchControl>();
            searchBar->setSize (50, 24);
            searchBar->listeners.addIfNotAlreadyThere (this);

            for (auto& info : extraButtons)
            {
                auto identifier = info.identifier;
                searchBar->AddButtonToSearchBar (info.text, info.id, info.flag, identifier);
            }
        }

        searchBar->Reset();
        searchBar->addActionListener (this);
        container->addAndMakeVisible (*searchBar);
    }
    else if (searchBar != nullptr)
    {
        searchBar->setVisible (false);
    }

    auto searchBarHeight = (showSearchBar && searchBar != nullptr) ? searchBar->getHeight() : 0;
    auto itemSize = CFancyDropdown::ComputeItemSize (pictureWidth, pictureHeight, minimumItemWidth);

    TDropdownPlacement::Input in;
    // Area and anchor must both be in screen coordinates, as Compute compares them directly.
    in.area = popupParent != nullptr ? popupParent->getScreenBounds() : getParentMonitorArea();
    in.anchor = getScreenBounds();
    in.itemWidth = itemSize.x;
    in.itemHeight = itemSize.y;
    in.numItems = list.model.getNumRows();
    in.borders = 2;
    in.scrollBarThickness = getLookAndFeel().getDefaultScrollbarWidth();
    in.searchBarHeight = searchBarHeight;
    in.maximumRows = pictureWidth > 0 ? maximumRowsWithPictures : maximumRowsTextOnly;
    in.maximumColumns = maximumColumns;
    in.minimumRowsBelow = minimumRowsBelow;
    in.minimumColumnsRight = minimumColumnsRight;

    auto placement = TDropdownPlacement::Compute (in);
    container->setSize (placement.width, placement.height);
    container->setVisible (true);

    auto boxScreen = getScreenPosition();

    if (popupParent != nullptr)
    {
        popupParent->addChildComponent (*container);
        auto offset = boxScreen - popupParent->getScreenPosition();
        // Opening left lines up the right edges: a box at x 300, 120 wide, with a list 400 wide
        // gives 300 - 400 + 120 = 20, and both end at 420.
        auto x = placement.opensLeft ? offset.x - placement.width + getWidth() : offset.x;
        auto y = placement.opensAbove ? offset.y - placement.height : offset.y + getHeight();
        container->setTopLeftPosition (x, y);
        container->toFront (true);
        container->enterModalState();
    }
    else
    {
        // The same sums as above, but in screen coordinates, because a desktop window has no
        // parent to be relative to.
        auto x = placement.opensLeft ? boxScreen.x - placement.width + getWidth() : boxScreen.x;
        auto y = placement.opensAbove ? boxScreen.y - placement.height : boxScreen.y + getHeight();
        container->setTopLeftPosition (x, y);
        container->addToDesktop (0, nullptr);
        container->enterModalState();
        // The desktop keeps this pointer until KillDropdown removes it, so the container must not
        // be deleted before that.
        juce::Desktop::getInstance().addGlobalMouseListener (container.get());
        container->setInterceptsMouseClicks (true, true);
    }

    list.setBounds (0, searchBarHeight, placement.width, placement.height - searchBarHeight);

    if (showSearchBar && searchBar != nullptr)
        searchBar->setBounds (0, 0, placement.width, searchBar->getHeight());

    // Until this is set, focusLost returns early, so focus changes during the set-up do not close
    // the new list.
    showing = true;
    container->setVisible (true);
    list.setVisible (true);

    if (showSearchBar && searchBar != nullptr)
        searchBar->OnShow();

    list.RefreshLayout();
    list.SelectItem (list.selectedId);

    if (popupParent == nullptr)
        list.grabKeyboardFocus();
}

// May run several times for one opening: a missing container is skipped and the steps tolerate one
// already closed. The container is hidden rather than deleted; the next showPopup replaces it.
void CFancyComboBox::KillDropdown()
{
    if (container != nullptr)
    {
        container->exitModalState (0);

        // Must take the same branch as showPopup did, so popupParent must not change while the
        // drop-down is open.
        if (popupParent != nullptr)
        {
            popupParent->removeChildComponent (container.get());
        }
        else
        {
            juce::Desktop::getInstance().removeGlobalMouseListener (container.get());
            container->setInterceptsMouseClicks (false, false);

            if (container->isOnDesktop())
                container->removeFromDesktop();
        }

        container->setVisible (false);
    }

    // Lets the next click on the box open the drop-down again.
    if (isPopupActive())
        hidePopup();

    showing = false;
}

void CFancyComboBox::focusLost (juce::Component::FocusChangeType cause)
{
    juce::ComboBox::focusLost (cause);

    if (dropdown == nullptr || closing || ! showing)
        return;

    // The click that took the focus landed on the list; closing now would remove the list before
    // it could handle the choice.
    if (cause == juce::Component::focusChangedByMouseClick && dropdown->IsMouseOverList())
        return;

    // A window manager activates the drop-down's own window: the focus stays within the drop-down.
    if (popupParent == nullptr && container != nullptr)
        if (auto* peer = container->getPeer(); peer != nullptr && peer->isFocused())
            return;

    if (popupParent != nullptr)
    {
        KillDropdown();
        return;
    }

    // Moving the focus and closing can both call focusLost again; the flag makes the nested call
    // return at once.
    closing = true;
    dropdown->grabKeyboardFocus();
    KillDropdown();
    closing = false;
}

void CFancyComboBox::OnItemSelected (int row, const juce::Uuid& id, const juce::String& text)
{
    // Closing comes first, so listeners run with the drop-down no longer modal.
    KillDropdown();

    auto index = row;

    // With a search bar the row counts only the filtered items: report the item's full-list position.
    if (showSearchBar)
    {
        // Stays -1 if the id is not in the full list. If a search leaves only the third item
        // visible, row 0 is reported as index 2.
        index = -1;

        if (dropdown != nullptr)
        {
            for (int i = 0; i < dropdown->model.allItems.size(); ++i)
            {
                if (dropdown->model.allItems.getUnchecked (i)->id == id)
                {
                    index = i;
                    break;
                }
            }
        }
    }

    // Runs backwards and tests the size again because a listener may remove itself or others: if
    // three shrink to one during i = 2, i = 1 is skipped and i = 0 still runs.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnItemSelected (index, id, text);
}

void CFancyComboBox::OnExtraButtonClicked (TExtraButtonInfo info)
{
    KillDropdown();

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnExtraButtonClicked (info);
}

void CFancyComboBox::OnClickOutsideDropdown (const juce::MouseEvent& e)
{
    // The search bar lies outside the list but belongs to the drop-down, so a press on it must not
    // close it.
    if (showSearchBar && searchBar != nullptr && searchBar->IsUnderPress (e))
        return;

    KillDropdown();
}

void CFancyComboBox::actionListenerCallback (const juce::String& message)
{
    if (message == killMessage)
    {
        KillDropdown();
        return;
    }

    if (message.startsWith (CFancyDropdownSearchControl::searchTextChangedMessage) && dropdown != nullptr)
    {
        // The search text travels behind the message's prefix. Cutting at the first occurrence
        // keeps the rest whole, even if the user typed the prefix itself; a bare prefix gives an
        // empty search.
        dropdown->model.SetSearchText (
            message.fromFirstOccurrenceOf (CFancyDropdownSearchControl::searchTextChangedMessage, false, false));
        // The filter has changed the rows, so the layout is renewed before the current item is
        // selected again, by id rather than by row.
        dropdown->RefreshLayout();
        dropdown->SelectItem (dropdown->selectedId);
    }
}
