#pragma once

#include "designer_ui/TListboxProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

class COruListbox;
class COruListBoxItem;

/**
    The rows of a COruListbox: one record per row, in display order, from which the list's row
    components are refreshed. Derived models make derived rows.
*/
class COruListboxModel : public juce::ListBoxModel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnSelectedRowsChanged (int) {}
        virtual void OnListBoxItemClicked (int, const juce::MouseEvent&) {}
    };

    COruListboxModel();
    ~COruListboxModel() override;

    /** A new row component; derived models return derived rows. */
    virtual COruListBoxItem* CreateListBoxRowItem (COruListbox* owner, int row);

    /** Appends a row and returns its index (-1 when none could be made); the display is not refreshed. */
    int AppendItem (const juce::String& text, juce::Uuid id, const juce::ValueTree* tree);

    /** The index of the row with that id, or -1. */
    int IndexOfItem (juce::Uuid id) const;

    /** Deletes every row record. */
    void ClearItems();

    /** Sets every row's number to its position. */
    void RenumberRows();

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    juce::OwnedArray<COruListBoxItem> rows;
    COruListbox* owner = nullptr;
    TListboxProperties properties;

    /** The rows of the last outward drag. */
    juce::Array<int> draggedRows;

    /** Rows can be dragged onto other rows of the same list to reorder it. */
    bool bReorderable = false;

private:
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COruListboxModel)
};
