/*
 * Lets the user edit table cells by picking from a list. A left click reaches EditCell through the
 * model, and the column's kind decides between a text popup menu and a drop-down window with
 * pictures. Both paths store the cell in editRow and editColumnId, because the choice comes back
 * later through a callback that writes it into the model. The picture window stays up until an
 * item is picked, a press lands outside, the container asks to close or the table loses focus;
 * each of these ends in KillDropdown.
 */
#include "OruTableListbox.h"

#include "designer_ui/mdLookAndFeel.h"
#include "host_ui/DialogLayer.h"

// The base class starts with a null model because the model member is not yet constructed at that
// point; it is installed in the body.
COruTableListBox::COruTableListBox() : juce::TableListBox (juce::String(), nullptr)
{
    setModel (&model);

    model.owner = this;
    // The cast gives null under any other look-and-feel, and paintCell then draws nothing.
    model.lookAndFeel = dynamic_cast<CModuleDesignerLookAndFeel*> (&getLookAndFeel());

    setColour (juce::ListBox::outlineColourId, juce::Colour (0xFF808080));
    setOutlineThickness (model.outlineThickness);
    resized();

    getHeader().setStretchToFitActive (stretchToFit);
    getHeader().setSortColumnId (1, true);
    getHeader().setPopupMenuActive (false);
    setMultipleSelectionEnabled (false);
}

COruTableListBox::~COruTableListBox()
{
    // An open drop-down is taken down first, while its container still exists to be removed from
    // the desktop and from the global mouse listeners.
    if (showing)
        KillDropdown();

    // The rows go and the list is updated while the model is still alive, since members are
    // destroyed before the base class.
    model.rows.clear (true);
    model.selectedRowId = juce::Uuid::null();
    updateContent();

    if (container != nullptr)
        container->removeActionListener (this);

    if (searchBar != nullptr)
        searchBar->removeActionListener (this);

    // addAndMakeVisible gives the container no ownership of its children, so each part is released
    // through its own pointer.
    searchBar.reset();
    container.reset();
    dropdown.reset();
    textPopup.reset();
}

// Returns a position in columnInfos, not a column id; -1 means the column has no entry and is
// treated as plain text. The model's paintCell also uses the position to find the outer columns.
int COruTableListBox::FindColumnInfoIndex (int columnId) const
{
    for (int i = 0; i < columnInfos.size(); ++i)
        if (columnInfos.getReference (i).columnId == columnId)
            return i;

    return -1;
}

void COruTableListBox::resized()
{
    juce::TableListBox::resized();
    ResizeTableListbox();
}

void COruTableListBox::ResizeTableListbox()
{
    auto& header = getHeader();
    // JUCE ignores resizeAllColumnsToFit unless stretching is active, so it is switched on for the
    // call and then set back to the table's own setting. A 300 pixel wide table with an outline of
    // 1 gives the columns 298 pixels.
    header.setStretchToFitActive (true);
    header.resizeAllColumnsToFit (getWidth() - 2 * getOutlineThickness());
    header.setStretchToFitActive (stretchToFit);

    if (auto* viewport = getViewport())
        viewport->getVerticalScrollBar().setAutoHide (true);
}

// Bounds are relative to the table and follow scrolling. With the viewport at y 30, rows 20 high
// and a scroll of 40, row 5 lies at 30 + 100 - 40 = 90. A hidden column gets width 0, and the row
// is not checked against the number of rows.
juce::Rectangle<int> COruTableListBox::GetCellBounds (int row, int columnId)
{
    auto& header = getHeader();
    auto x = header.getX();

    for (int i = 0; i < header.getNumColumns (true); ++i)
    {
        auto id = header.getColumnIdOfIndex (i, true);

        if (id == columnId)
            break;

        x += header.getColumnWidth (id);
    }

    auto width = header.isColumnVisible (columnId) ? header.getColumnWidth (columnId) : 0;
    auto* viewport = getViewport();
    auto y = viewport->getY() + row * getRowHeight() - viewport->getViewPositionY();
    return { x, y, width, getRowHeight() };
}

void COruTableListBox::EditCell (int row, int columnId, const juce::MouseEvent& e)
{
    // Only a plain left press edits; holding the right button as well cancels it.
    if (model.owner == nullptr || ! e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;

    auto infoIndex = FindColumnInfoIndex (columnId);
    auto kind = infoIndex >= 0 ? columnInfos.getReference (infoIndex).kind : 0;

    if (kind == TTableColumnInfo::textChoice)
        EditTextChoice (row, columnId);
    else if (kind == TTableColumnInfo::pictureChoice)
        EditPictureChoice (row, columnId);
}

void COruTableListBox::EditTextChoice (int row, int columnId)
{
    // The choices stay in a member because OnTextPopupFinished searches them when the answer
    // arrives. An empty list opens no menu.
    textChoices.clear();
    FillTextDropdown (textChoices, row, columnId);

    if (textChoices.isEmpty())
        return;

    editCellBounds = GetCellBounds (row, columnId);
    textPopup = std::make_unique<juce::PopupMenu>();
    editRow = row;
    editColumnId = columnId;

    // Zero stands for no ticked choice, as JUCE reserves item id 0. If several are ticked, the
    // last one is scrolled into view.
    auto tickedId = 0;

    for (auto& choice : textChoices)
    {
        textPopup->addItem (choice.id, choice.text, choice.enabled, choice.ticked);

        if (choice.ticked)
            tickedId = choice.id;
    }

    textPopup->setLookAndFeel (&getLookAndFeel());

    auto& header = getHeader();
    auto options = juce::PopupMenu::Options()
                       .withMinimumWidth (header.getColumnWidth (columnId))
                       .withMaximumNumColumns (1)
                       .withStandardItemHeight (header.getHeight());

    if (tickedId != 0)
        options = options.withItemThatMustBeVisible (tickedId).withInitiallySelectedItem (tickedId);

    auto request = DialogLayer::MakePopupMenu (*textPopup);
    request.menuOptions = options;

    // The table may be deleted before the answer arrives; the weak reference then reads as null
    // and the answer is dropped.
    juce::WeakReference<COruTableListBox> table (this);
    DialogLayer::Show (request,
                       [table] (const DialogLayer::Answer& answer)
                       {
                           if (table != nullptr)
                               table->OnTextPopupFinished (answer.result);
                       });
}

// A result that matches no choice id leaves the cell and lastTextChoiceId as they were.
void COruTableListBox::OnTextPopupFinished (int result)
{
    for (auto& choice : textChoices)
    {
        if (choice.id == result)
        {
            model.SetItemText (editRow, editColumnId, choice.text);
            repaint();
            lastTextChoiceId = result;
            return;
        }
    }
}

// Works in a fixed order: collect the choices, measure them, fill the list, build the window
// around it, place it on screen, then show it and give it the focus. The early returns come before
// any window is created.
void COruTableListBox::EditPictureChoice (int row, int columnId)
{
    editCellBounds = GetCellBounds (row, columnId);
    pictureChoices.clear();
    FillFancyDropdown (pictureChoices, row, columnId);

    if (pictureChoices.isEmpty())
        return;

    auto font = CFancyDropdown::GetDefaultFont();
    // Every item gets the same picture box, at least 16 by 16 and large enough for the biggest
    // width and height. Pictures of 20 by 12 and 18 by 30 give 20 by 30.
    pictureWidth = pictureHeight = 16;
    minimumItemWidth = 0;

    for (auto& choice : pictureChoices)
    {
        if (choice.image != nullptr)
        {
            pictureWidth = juce::jmax (pictureWidth, choice.image->getWidth());
            pictureHeight = juce::jmax (pictureHeight, choice.image->getHeight());
        }

        // Rounding up keeps the last fraction of a pixel: a text 41.2 wide needs 42. The result is
        // capped by maximumItemTextWidth below.
        minimumItemWidth = juce::jmax (minimumItemWidth, (int) std::ceil (font.getStringWidthFloat (choice.text)));
    }

    auto currentText = model.GetItemText (row, columnId);
    auto itemWidth = juce::jmin (minimumItemWidth, maximumItemTextWidth);

    dropdown = std::make_unique<CFancyDropdown> (pictureWidth, pictureHeight, itemWidth, false);
    auto preselect = juce::Uuid::null();

    for (auto& choice : pictureChoices)
    {
        // A choice without a picture is left out of the list.
        if (choice.image != nullptr)
            dropdown->model.AddItem (choice.text, *choice.image, choice.id, 0);

        // The cell's current text, compared without regard to case, decides which item starts out
        // selected; the last match wins.
        if (choice.text.equalsIgnoreCase (currentText))
            preselect = choice.id;
    }

    dropdown->listeners.addIfNotAlreadyThere (this);
    dropdown->ShowAllItems();

    // Fourteen choices open without a search bar, fifteen with one.
    showSearchBar = pictureChoices.size() > 14;
    dropdown->hasSearchBar = showSearchBar;

    if (! preselect.isNull())
        dropdown->SelectItem (preselect);

    if (dropdown->model.allItems.isEmpty())
        return;

    // The assignment below destroys the previous container, so the table unregisters from it
    // first.
    if (container != nullptr)
        container->removeActionListener (this);

    container = std::make_unique<CFancyDropdownContainer> ("Dropdown Container");
    container->addActionListener (this);
    container->addAndMakeVisible (*dropdown);
    editRow = row;
    editColumnId = columnId;

    if (showSearchBar)
    {
        // The search bar is made once and kept for later openings, which is why it is reset each
        // time. JUCE holds action listeners in a set, so registering again does not double the
        // messages.
        if (searchBar == nullptr)
        {
            searchBar = std::make_unique<CFancyDropdownSearchControl>();
            searchBar->setSize (50, 24);
        }

        searchBar->Reset();
        searchBar->addActionListener (this);
        container->addAndMakeVisible (*searchBar);
    }
    else if (searchBar != nullptr)
    {
        searchBar->setVisible (false);
    }

    auto searchBarHeight = showSearchBar ? searchBar->getHeight() : 0;
    auto itemSize = CFancyDropdown::ComputeItemSize (pictureWidth, pictureHeight, itemWidth);
    // The window sits on the desktop, so the cell's position is converted to screen coordinates
    // before placement.
    auto tableScreen = getScreenPosition();

    TDropdownPlacement::Input in;
    in.area = getParentMonitorArea();
    in.anchor = juce::Rectangle<int>::leftTopRightBottom (
        tableScreen.x + editCellBounds.getX(), tableScreen.y + editCellBounds.getY(),
        tableScreen.x + editCellBounds.getRight(), tableScreen.y + editCellBounds.getY() + getHeader().getHeight());
    in.itemWidth = itemSize.x;
    in.itemHeight = itemSize.y;
    // Here the count is of items the list currently holds, while the column calculation gets the
    // number of all choices, including those without a picture.
    in.numItems = dropdown->model.getNumRows();
    in.numItemsForColumns = pictureChoices.size();
    in.borders = 2;
    in.scrollBarThickness = getLookAndFeel().getDefaultScrollbarWidth();
    in.searchBarHeight = searchBarHeight;
    in.maximumRows = maximumRows;
    in.maximumColumns = maximumColumns;
    in.minimumRowsBelow = minimumRowsBelow;
    in.minimumColumnsRight = minimumColumnsRight;

    auto placement = TDropdownPlacement::Compute (in);
    container->setSize (placement.width, placement.height);
    container->setVisible (true);
    container->setAlwaysOnTop (true);
    container->addToDesktop (getLookAndFeel().getMenuWindowFlags() | juce::ComponentPeer::windowIsTemporary);
    // Mouse events from the whole desktop reach the container while it is open. KillDropdown has
    // to undo this registration.
    juce::Desktop::getInstance().addGlobalMouseListener (container.get());

    auto x = tableScreen.x + editCellBounds.getX();

    // When opening to the left, the right edges line up: a cell at x 300, 80 wide, with a window
    // 200 wide gives x 180, and both end at 380.
    if (placement.opensLeft)
        x += editCellBounds.getWidth() - placement.width;

    // Opening above puts the window's bottom edge on the cell's top edge; otherwise the window
    // starts at the cell's bottom.
    auto y = placement.opensAbove ? tableScreen.y + editCellBounds.getY() - placement.height
                                  : tableScreen.y + editCellBounds.getBottom();
    container->setTopLeftPosition (x, y);
    container->enterModalState();

    // The list takes what the search bar leaves; with no bar its height counts as 0 and the list
    // fills the window.
    dropdown->setBounds (0, searchBarHeight, placement.width, placement.height - searchBarHeight);

    if (showSearchBar)
        searchBar->setBounds (0, 0, placement.width, searchBar->getHeight());

    container->StartWatchingMouse();
    showing = true;
    container->setVisible (true);
    dropdown->setVisible (true);

    if (showSearchBar)
        searchBar->OnShow();

    dropdown->RefreshLayout();
    dropdown->SelectItem (dropdown->selectedId);
    dropdown->grabKeyboardFocus();
    dropdown->toFront (true);
}

// Hides the window and undoes its registrations but deletes nothing, because the call can come
// from the container or the list inside it. Both objects last until the next opening replaces them
// or the table is destroyed.
void COruTableListBox::KillDropdown()
{
    if (container != nullptr)
    {
        container->exitModalState (0);
        juce::Desktop::getInstance().removeGlobalMouseListener (container.get());
        container->setVisible (false);
        container->StopWatchingMouse();
        container->setInterceptsMouseClicks (false, false);

        if (container->isOnDesktop())
            container->removeFromDesktop();

        container->setVisible (false);
        // This closes every open JUCE popup menu in the application, not just ones belonging to
        // this table.
        juce::PopupMenu::dismissAllActiveMenus();
    }

    showing = false;
}

void COruTableListBox::OnItemSelected (int, const juce::Uuid& id, const juce::String& text)
{
    // The window closes and the cell is updated before the listeners are called, so they find the
    // new text and id in the model. The id and text are references used after the close, which
    // relies on KillDropdown leaving the list alive.
    KillDropdown();
    model.SetItemInfo (editRow, editColumnId, text, id);
    repaint();

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnFancyDropdownItemSelected (editRow, editColumnId, id, text);
}

void COruTableListBox::OnClickOutsideDropdown (const juce::MouseEvent& e)
{
    // A press on the search bar is outside the list but still part of the drop-down, so it must
    // not close it.
    if (showSearchBar && searchBar != nullptr && searchBar->isShowing() && searchBar->IsUnderPress (e))
        return;

    KillDropdown();
}

void COruTableListBox::actionListenerCallback (const juce::String& message)
{
    if (message == CFancyDropdownContainer::killMessage)
    {
        KillDropdown();
        return;
    }

    if (message.startsWith (CFancyDropdownSearchControl::searchTextChangedMessage) && dropdown != nullptr)
    {
        // The typed text follows the message prefix directly, so a prefix followed by "ab" filters
        // by "ab". Filtering changes the rows, hence the new layout and the repeated selection.
        dropdown->model.SetSearchText (
            message.fromFirstOccurrenceOf (CFancyDropdownSearchControl::searchTextChangedMessage, false, false));
        dropdown->RefreshLayout();
        dropdown->SelectItem (dropdown->selectedId);
    }
}

void COruTableListBox::focusLost (juce::Component::FocusChangeType cause)
{
    juce::TableListBox::focusLost (cause);

    if (dropdown == nullptr || closing || ! showing)
        return;

    // A click in the list takes the focus from the table too; closing here would remove the list
    // before the click could pick an item.
    if (cause == juce::Component::focusChangedByMouseClick && dropdown->IsMouseOverList())
        return;

    // Moving the focus and hiding the window can bring on another focus loss; the flag makes that
    // nested call return at once.
    closing = true;
    dropdown->grabKeyboardFocus();
    KillDropdown();
    closing = false;
}
