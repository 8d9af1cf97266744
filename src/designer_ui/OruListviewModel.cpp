/*
 * Stores a table as rows of sparse cells and paints them. A cell comes into being when something
 * is first set for its column, so reads have to cope with a missing cell. The selection is
 * remembered by row id and not by index. Clicks go to the owning table, whose editors write their
 * result back through the setters here, and painting asks the same table for column kinds and
 * colours.
 */
#include "OruListviewModel.h"

#include "designer_ui/OruTableListbox.h"
#include "designer_ui/mdLookAndFeel.h"

TTableCell* TTableRow::FindCell (int columnId) const
{
    for (auto* cell : cells)
        if (cell->columnId == columnId)
            return cell;

    return nullptr;
}

//==============================================================================
TTableRow* COruListviewModel::GetRow (int index) const
{
    // The one range check the index-based methods rely on: a negative or too large index gives
    // null, and callers then do nothing or return an empty value.
    return juce::isPositiveAndBelow (index, rows.size()) ? rows.getUnchecked (index) : nullptr;
}

// The array holds pointers, so the returned reference stays valid when more cells are added, until
// the row itself is deleted.
TTableCell& COruListviewModel::FindOrAddCell (TTableRow& row, int columnId)
{
    if (auto* cell = row.FindCell (columnId))
        return *cell;

    auto* cell = row.cells.add (new TTableCell());
    cell->columnId = columnId;
    return *cell;
}

int COruListviewModel::AppendRow (juce::Uuid id)
{
    auto* row = new TTableRow();
    row->id = id;
    rows.add (row);
    return rows.size() - 1;
}

void COruListviewModel::RemoveRowByIndex (int index)
{
    auto* row = GetRow (index);

    if (row == nullptr)
        return;

    // This has to be read before the removal, which deletes the row.
    auto wasSelected = row->id == selectedRowId;
    rows.remove (index);

    if (wasSelected)
    {
        selectedRowId = juce::Uuid::null();

        // After the removal the same index holds the row that followed. Removing selected row 2 of
        // five selects the old row 3; removing the last row leaves the null id.
        if (auto* next = GetRow (index))
            selectedRowId = next->id;
    }
}

void COruListviewModel::SetItemText (int row, int columnId, const juce::String& text)
{
    if (auto* r = GetRow (row))
        FindOrAddCell (*r, columnId).text = text;
}

void COruListviewModel::SetItemInfo (int row, int columnId, const juce::String& text, const juce::Uuid& id)
{
    if (auto* r = GetRow (row))
    {
        auto& cell = FindOrAddCell (*r, columnId);
        cell.text = text;
        cell.id = id;
    }
}

void COruListviewModel::SetItemImage (int row, int columnId, const juce::Image& image)
{
    if (auto* r = GetRow (row))
    {
        auto& cell = FindOrAddCell (*r, columnId);
        // The two copies let paintCell shrink the shown picture while each rescale still starts
        // from the full source, so repeated fitting does not add up losses.
        cell.shownImage = image.createCopy();
        cell.sourceImage = image.createCopy();
    }
}

TTableCell* COruListviewModel::GetCell (int row, int columnId) const
{
    auto* r = GetRow (row);
    return r != nullptr ? r->FindCell (columnId) : nullptr;
}

juce::String COruListviewModel::GetItemText (int row, int columnId) const
{
    auto* cell = GetCell (row, columnId);
    return cell != nullptr ? cell->text : juce::String();
}

int COruListviewModel::getNumRows()
{
    return rows.size();
}

void COruListviewModel::selectedRowsChanged (int lastRowSelected)
{
    // JUCE passes -1 when nothing is selected; GetRow turns that into null and the selection into
    // the null id.
    auto* row = GetRow (lastRowSelected);
    selectedRowId = row != nullptr ? row->id : juce::Uuid::null();
}

void COruListviewModel::cellClicked (int row, int columnId, const juce::MouseEvent& e)
{
    if (owner != nullptr)
        owner->EditCell (row, columnId, e);
}

juce::Colour COruListviewModel::OwnerColour (int colourId) const
{
    // The lookup does not climb to parent components; without an owner, black is used.
    return owner != nullptr ? owner->findColour (colourId, false) : juce::Colours::black;
}

void COruListviewModel::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected)
{
    auto id = rowIsSelected ? COruTableListBox::selectedRowColourId
                            : ((row % 2) != 0 ? COruTableListBox::oddRowColourId : COruTableListBox::evenRowColourId);
    g.setColour (OwnerColour (id));
    g.fillRect (0, 0, width, height);
}

// Draws in layers: selection frame, then arrow or picture, then text. Plain text cells skip
// straight to the text, as paintRowBackground has already shown their selection.
void COruListviewModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected)
{
    auto* r = GetRow (row);

    if (r == nullptr || lookAndFeel == nullptr || owner == nullptr)
        return;

    // A column without an entry in columnInfos counts as kind 0, plain text.
    auto infoIndex = owner->FindColumnInfoIndex (columnId);
    auto kind = infoIndex >= 0 ? owner->columnInfos.getReference (infoIndex).kind : 0;
    // This range test depends on the three kinds being consecutive values, 1 to 3.
    auto isChoiceOrImage = kind >= TTableColumnInfo::textChoice && kind <= TTableColumnInfo::image;
    auto* cell = r->FindCell (columnId);

    if (isChoiceOrImage)
    {
        if (rowIsSelected)
        {
            // The cell keeps the row's own colour and gets a frame in the selection colour.
            g.setColour (
                OwnerColour ((row % 2) != 0 ? COruTableListBox::oddRowColourId : COruTableListBox::evenRowColourId));
            g.fillRect (0, 0, width, height);
            g.setColour (OwnerColour (COruTableListBox::selectedRowColourId));

            // Each cell draws its top and bottom lines, but only the first column adds a left edge
            // and the last visible one a right edge, so the cells join into one frame around the
            // row. This holds when columnInfos follows the display order with one entry per
            // visible column.
            if (width > 0)
            {
                g.fillRect (0, 0, width, 1);
                g.fillRect (0, height - 1, width, 1);
            }

            if (infoIndex == 0 && height >= 2)
                g.fillRect (0, 0, 1, height - 1);

            if (infoIndex == owner->getHeader().getNumColumns (true) - 1 && height > 1)
                g.fillRect (width - 1, 0, 1, height - 1);
        }

        if (kind == TTableColumnInfo::textChoice || kind == TTableColumnInfo::pictureChoice)
        {
            auto& arrow = lookAndFeel->GetDropdownArrowImage();
            auto iw = arrow.GetBounds().getWidth();
            auto ih = arrow.GetBounds().getHeight();
            // Places the arrow near the right edge, centred vertically. With a 100 by 24 cell and
            // a 20 by 10 arrow, x is 85, y is 7, and the area is 14 by 10, ending one pixel before
            // the cell's edge.
            juce::Rectangle<int> area (width - iw + 5, juce::jmax (0, (height - 2) / 2 - ih / 2) + 1, iw - 6,
                                       juce::jmin (height - 2, ih));
            arrow.Paint (g, StateImage::stateNormal, false, 0.0f, &area, nullptr);
        }
        else if (cell != nullptr && cell->shownImage.isValid())
        {
            auto& source = cell->sourceImage;

            // Rescales from the source, or empties the shown picture when the cell leaves no room
            // for it.
            auto fit = [&] (int w, int h)
            {
                cell->shownImage = (w >= 1 && h >= 1 && source.isValid())
                                       ? source.rescaled (w, h, juce::Graphics::mediumResamplingQuality)
                                       : juce::Image();
            };

            // Height is limited first, then width, keeping two pixels free on each side. A 200 by
            // 100 source in a cell 24 high becomes 40 by 20; if the cell is only 34 wide, the
            // second step makes it 30 by 15.
            if (cell->shownImage.getHeight() > height - 4)
                fit ((height - 4) * source.getWidth() / juce::jmax (1, source.getHeight()), height - 4);

            if (! cell->shownImage.isValid())
                return;

            if (cell->shownImage.getWidth() > width - 4)
                fit (width - 4, source.getHeight() * (width - 4) / juce::jmax (1, source.getWidth()));

            if (! cell->shownImage.isValid())
                return;

            auto& shown = cell->shownImage;
            g.drawImageAt (shown, juce::jmax (2, (width - shown.getWidth()) / 2),
                           juce::jmax (2, (height - shown.getHeight()) / 2));
        }
    }

    // A choice cell without a record has its arrow by now, but there is no text to draw.
    if (cell == nullptr)
        return;

    // Choice and image cells keep the normal text colour when selected, because their background
    // is still the row's own colour.
    auto textColourId =
        (rowIsSelected && ! isChoiceOrImage) ? COruTableListBox::selectedTextColourId : COruTableListBox::textColourId;
    g.setColour (OwnerColour (textColourId));
    g.drawText (cell->text, textMargin, 0, width - 2 * textMargin, height, juce::Justification::centredLeft, true);
}
