/*
 * Keeps one record per row and fills the visible row components from those records. Records and
 * components come from the same factory, CreateListBoxRowItem, but live apart: the records stay in
 * rows, while JUCE holds the components and has them refreshed. Clicks and selection changes pass
 * on to the model's listeners, and a drag is described from the records' texts.
 */
#include "OruListboxModel.h"

#include "designer_ui/OruListbox.h"

COruListboxModel::COruListboxModel() = default;

COruListboxModel::~COruListboxModel()
{
    rows.clear();
    draggedRows.clear();
    listeners.clear();
}

COruListBoxItem* COruListboxModel::CreateListBoxRowItem (COruListbox* listOwner, int row)
{
    return new COruListBoxItem (listOwner, row);
}

// The new row's number is the count before adding, so the first row gets 0. The tree is copied
// deeply, so later edits to the caller's tree do not reach the row.
int COruListboxModel::AppendItem (const juce::String& text, juce::Uuid id, const juce::ValueTree* tree)
{
    std::unique_ptr<COruListBoxItem> item (CreateListBoxRowItem (owner, rows.size()));

    if (item == nullptr)
        return -1;

    item->text = text;
    item->id = id;

    if (tree != nullptr)
        item->tree = tree->createCopy();

    rows.add (item.release());
    return rows.size() - 1;
}

int COruListboxModel::IndexOfItem (juce::Uuid id) const
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.getUnchecked (i)->id == id)
            return i;

    return -1;
}

void COruListboxModel::ClearItems()
{
    rows.clear();
}

void COruListboxModel::RenumberRows()
{
    for (int i = 0; i < rows.size(); ++i)
        rows.getUnchecked (i)->row = i;
}

int COruListboxModel::getNumRows()
{
    return rows.size();
}

juce::Component* COruListboxModel::refreshComponentForRow (int rowNumber, bool, juce::Component* existing)
{
    // OwnedArray's [] yields null outside its range, which covers requests for rows past the end.
    // A component passed in then belongs to this method and has to be deleted.
    auto* record = rows[rowNumber];

    if (record == nullptr)
    {
        delete existing;
        return nullptr;
    }

    COruListBoxItem* item = nullptr;

    if (existing == nullptr)
        item = CreateListBoxRowItem (record->owner, rowNumber);
    else if (auto* reused = dynamic_cast<COruListBoxItem*> (existing))
        item = reused;
    else
        return existing;

    if (item == nullptr)
        return nullptr;

    item->text = record->text;
    item->id = record->id;
    item->row = rowNumber;
    item->owner = record->owner;
    item->bDropBelow = record->bDropBelow;
    item->bDropAbove = record->bDropAbove;
    item->repaint();
    return item;
}

void COruListboxModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Counting down with a second range check lets a listener remove itself or others during the
    // call.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnListBoxItemClicked (row, e);
}

void COruListboxModel::selectedRowsChanged (int lastRowSelected)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnSelectedRowsChanged (lastRowSelected);
}

// An empty var tells JUCE not to start a drag. Reordering uses one fixed text and leaves
// draggedRows empty; an outward drag of rows "A" and "B" gives "A, B".
juce::var COruListboxModel::getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe)
{
    draggedRows.clear();

    if (bReorderable)
        return "row for dragging.ID";

    if (! properties.allowDragOut)
        return {};

    juce::StringArray texts;

    for (int i = 0; i < rowsToDescribe.size(); ++i)
    {
        auto index = rowsToDescribe[i];

        if (auto* record = rows[index])
        {
            draggedRows.add (index);
            texts.add (record->text);
        }
    }

    return texts.joinIntoString (", ");
}
