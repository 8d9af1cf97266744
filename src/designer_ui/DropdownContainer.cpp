/*
 * Works out where a drop-down fits beside its anchor, and provides the containers that report
 * resizing and requests to close. Compute is pure arithmetic on screen pixels. The containers do
 * not close themselves: they post action messages, which listeners receive after the sending call
 * has returned.
 */
#include "DropdownContainer.h"

TDropdownPlacement TDropdownPlacement::Compute (const Input& in)
{
    TDropdownPlacement placement;

    // Avoids dividing by zero below; the caller gets the default size with no rows or columns.
    if (in.itemWidth < 1 || in.itemHeight < 1)
        return placement;

    auto numForColumns = in.numItemsForColumns >= 0 ? in.numItemsForColumns : in.numItems;
    auto padding = juce::jmax (2, in.borders);
    auto extraHeight = padding + in.scrollBarThickness + in.searchBarHeight;

    // With 100 pixels below the anchor, 36 of extra height and items 20 high, 64 / 20 gives 3
    // whole rows.
    auto rowsBelow = (in.area.getBottom() - in.anchor.getBottom() - extraHeight) / in.itemHeight;
    auto rowsAbove = (in.anchor.getY() - in.area.getY() - extraHeight) / in.itemHeight;
    auto wanted = juce::jmax (1, juce::jmin (in.numItems, in.maximumRows));

    // All three tests must hold. With a minimum of 3, a list wanting 5 rows stays below if 3 fit
    // there, even with 10 above.
    placement.opensAbove = rowsBelow < rowsAbove && rowsBelow < wanted && rowsBelow < in.minimumRowsBelow;
    placement.rows = juce::jmin (wanted, placement.opensAbove ? rowsAbove : rowsBelow);

    // With no room for a single row on either side the list still gets one row.
    placement.rows = juce::jmax (1, placement.rows);
    placement.height = placement.rows * in.itemHeight + in.scrollBarThickness + padding + in.searchBarHeight;

    // Rounds up: 12 items in 5 rows need (12 + 4) / 5 = 3 columns.
    auto columns = juce::jmin (in.maximumColumns, (numForColumns + placement.rows - 1) / placement.rows);
    auto columnsRight = (in.area.getRight() - in.anchor.getX() - in.borders) / in.itemWidth;
    auto columnsLeft = (in.anchor.getRight() - in.area.getX() - in.borders) / in.itemWidth;

    placement.opensLeft = columnsRight < columnsLeft && columnsRight < columns && columnsRight < in.minimumColumnsRight;
    placement.columns = juce::jmax (1, juce::jmin (columns, placement.opensLeft ? columnsLeft : columnsRight));
    placement.width = placement.columns * in.itemWidth + in.borders;

    // Every item is visible, so the height reserved for the scroll bar is given back.
    if (placement.columns * placement.rows >= numForColumns)
        placement.height -= in.scrollBarThickness;

    return placement;
}

//==============================================================================
void CDropdownContainer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF202020));
}

void CDropdownContainer::resized()
{
    sendActionMessage (resizedMessage);
}

//==============================================================================
void CFancyDropdownContainer::mouseDown (const juce::MouseEvent& e)
{
    // Catches presses to the left of the container; the timer below tests all four sides.
    if (juce::roundToInt (e.position.x) < 0)
        sendActionMessage (killMessage);
}

void CFancyDropdownContainer::focusLost (juce::Component::FocusChangeType)
{
    sendActionMessage (killMessage);
}

void CFancyDropdownContainer::inputAttemptWhenModal()
{
    sendActionMessage (killMessage);
}

void CFancyDropdownContainer::timerCallback()
{
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto mods = juce::ModifierKeys::currentModifiers;

    // The stored modifiers follow events this application received, so the system is asked
    // directly about presses made elsewhere.
    if (! mods.isAnyMouseButtonDown())
        mods = juce::ModifierKeys::getCurrentModifiersRealtime();

    if (! mods.isAnyMouseButtonDown())
    {
        pressedInside = false;
        return;
    }

    if (pressedInside)
        return;

    auto position = mouse.getScreenPosition() - getScreenPosition().toFloat();
    auto outside =
        position.x < 0.0f || position.y < 0.0f || position.x > (float) getWidth() || position.y > (float) getHeight();

    // A press held outside sends this again at each tick until watching stops, so the receiver
    // must cope with repeats.
    if (outside)
        sendActionMessage (killMessage);
    else
        pressedInside = true;
}
