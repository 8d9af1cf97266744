/*
 * Draws one list row and turns mouse actions into selection, dragging and reordering. The row
 * reaches the model, the colours and the selection through its owner list, and most methods check
 * that pointer first. While another row hovers, the enter and move calls set the drop markers that
 * paint reads, and exit or drop clears them. A drop becomes a source index and an offset, which go
 * to the list's MoveItem and then to its listeners.
 */
#include "OruListBoxItem.h"

#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/OruListbox.h"

namespace
{
const juce::String dragDescription ("ListBoxItem");
}

COruListBoxItem::COruListBoxItem (COruListbox* listOwner, int rowNumber) : owner (listOwner), row (rowNumber) {}

void COruListBoxItem::mouseDown (const juce::MouseEvent& e)
{
    if (owner == nullptr || ! owner->isEnabled())
        return;

    if (e.mods.isLeftButtonDown() || owner->bAnyButtonSelection)
    {
        auto* model = owner->GetModel();

        if (! owner->properties.multipleSelection)
            owner->deselectAllRows();

        // The row is looked up by id and not by its stored number. Without a model, or with an id
        // the model no longer has, the index is -1 and the selection is cleared.
        auto index = model != nullptr ? model->IndexOfItem (id) : -1;

        if (index >= 0)
            owner->selectRow (index);
        else
            owner->deselectAllRows();
    }

    // Reported for every mouse button, after the selection was brought up to date, so a listener
    // opening a context menu sees the current state.
    owner->OnListBoxItemClicked (row, e);
}

void COruListBoxItem::mouseDrag (const juce::MouseEvent&)
{
    if (owner == nullptr || owner->GetModel() == nullptr)
        return;

    auto allowDragOut = owner->properties.allowDragOut;

    // Dragging out takes precedence over reordering. A list that is only reorderable acts as its
    // own drag container, which keeps the drag inside it; with neither setting no drag starts.
    if (owner->GetModel()->bReorderable && ! allowDragOut)
    {
        owner->startDragging (dragDescription, this, juce::ScaledImage(), false);
    }
    else if (allowDragOut)
    {
        juce::DragAndDropContainer* outermost = nullptr;

        // The walk starts at the list and overwrites the result at each container, so the last one
        // found, nearest the top, wins. Starting the drag there puts targets outside the list
        // within reach.
        for (juce::Component* c = owner; c != nullptr; c = c->getParentComponent())
            if (auto* container = dynamic_cast<juce::DragAndDropContainer*> (c))
                outermost = container;

        if (outermost != nullptr)
            outermost->startDragging (dragDescription, this, juce::ScaledImage(), true);
    }
}

void COruListBoxItem::paint (juce::Graphics& g)
{
    juce::Component& colours = owner != nullptr ? static_cast<juce::Component&> (*owner) : *this;
    auto enabled = owner == nullptr || owner->isEnabled();
    // A disabled list shows no row as selected, even if its selection still exists.
    auto selected = enabled && owner != nullptr && owner->isRowSelected (row);

    const TListboxProperties defaults;
    auto* model = owner != nullptr ? owner->GetModel() : nullptr;
    const auto& props = model != nullptr ? model->properties : defaults;

    int fillId = juce::ListBox::backgroundColourId;
    int textId = juce::ListBox::textColourId;

    if (selected)
    {
        fillId = listboxSelectedRowColourId;
        textId = listboxSelectedTextColourId;
    }
    else if (props.alternateRowColours)
    {
        // Counting starts at 0, so the first row takes the even colour.
        fillId = (row % 2) != 0 ? listboxOddRowColourId : listboxEvenRowColourId;
    }

    if (! enabled)
        textId = listboxDisabledTextColourId;

    g.fillAll (colours.findColour (fillId));

    if (bDropBelow || bDropAbove)
    {
        g.setColour (colours.findColour (listboxDropLineColourId));
        // The line is 3 pixels thick: in a row 20 high it covers y 17 to 19 for the lower half and
        // 0 to 2 for the upper.
        g.fillRect (0, bDropBelow ? getHeight() - 3 : 0, getWidth(), 3);
    }

    auto area = getLocalBounds();
    // Margins count on both sides: a row of 100 by 20 with margins 4 and 2 leaves 92 by 16 at (4,
    // 2). The lower limit of 0 keeps a tiny row from getting a negative size.
    area = { area.getX() + props.textMarginX, area.getY() + props.textMarginY,
             juce::jmax (0, area.getWidth() - 2 * props.textMarginX),
             juce::jmax (0, area.getHeight() - 2 * props.textMarginY) };

    // An empty font name or a height of 0 or less keeps what the graphics context already has.
    auto font = g.getCurrentFont();

    if (props.fontName.isNotEmpty() && ! props.fontName.equalsIgnoreCase (font.getTypefaceName()))
        font.setTypefaceName (props.fontName);

    if (props.fontHeight > 0.0f && props.fontHeight != font.getHeight())
        font.setHeight (props.fontHeight);

    g.setFont (font);
    g.setColour (colours.findColour (textId));
    g.drawText (text, area, juce::Justification::topLeft, true);
}

bool COruListBoxItem::isInterestedInDragSource (const SourceDetails& details)
{
    if (owner == nullptr || owner->GetModel() == nullptr || ! owner->GetModel()->bReorderable)
        return false;

    // The source component may be gone by now; the cast then yields null and the drag is refused.
    // Rows of other lists are refused as well.
    auto* source = dynamic_cast<COruListBoxItem*> (details.sourceComponent.get());
    return source != nullptr && source->owner == owner;
}

void COruListBoxItem::SetDropMarkers (const SourceDetails& details)
{
    // In a row 20 high, y 9 still counts as above and y 10 as below, so exactly one marker is set.
    bDropAbove = details.localPosition.y < getHeight() / 2;
    bDropBelow = ! bDropAbove;
    repaint();
}

void COruListBoxItem::itemDragEnter (const SourceDetails& details)
{
    SetDropMarkers (details);
}

void COruListBoxItem::itemDragMove (const SourceDetails& details)
{
    SetDropMarkers (details);
}

void COruListBoxItem::itemDragExit (const SourceDetails&)
{
    bDropAbove = false;
    bDropBelow = false;
    repaint();
}

void COruListBoxItem::itemDropped (const SourceDetails& details)
{
    // Cleared before any return below, so no drop leaves a line behind.
    bDropAbove = false;
    bDropBelow = false;
    repaint();

    auto* source = dynamic_cast<COruListBoxItem*> (details.sourceComponent.get());

    if (source == nullptr || owner == nullptr)
        return;

    // Row 4 dropped on the upper half of row 1 gives an offset of -3. The locals keep the
    // positions from before the move, which is what the listeners are told.
    auto from = source->row;
    auto to = row;
    auto offset = to - from;
    auto upperHalf = details.localPosition.y < getHeight() / 2;

    // Both halves land the row at this row's index; the halves only decide which drops change nothing.
    if (upperHalf ? to == from : to + 1 == from)
        return;

    owner->MoveItem (from, offset, true);

    const auto& listeners = owner->GetListeners();

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnItemDraggedToNewPosition (from, offset);
}
