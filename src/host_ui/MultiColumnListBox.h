#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MultiColumnListBox;

/** A viewport that consumes no key, so the arrow keys reach the multi-column list. */
class NoKeyViewPort : public juce::Viewport
{
public:
    bool keyPressed (const juce::KeyPress&) override { return false; }
};

/** Shows one consecutive slice of the real model's rows in one column of a MultiColumnListBox. */
class LimitedListModel : public juce::ListBoxModel
{
public:
    LimitedListModel (juce::ListBoxModel* realModel, MultiColumnListBox* owner, int first, int last);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::String getTooltipForRow (int row) override;

    juce::ListBoxModel* model;
    MultiColumnListBox* owner;
    int firstIndex, lastIndex;
};

/**
    Shows the rows of one list model in side-by-side columns of equal width, filled top to bottom
    and then left to right, scrolled sideways by whole columns. One selected and one hovered
    index are kept over all columns.
*/
class MultiColumnListBox : public juce::Component
{
public:
    MultiColumnListBox (juce::ListBoxModel* model, int columnWidth, int rowHeight);
    ~MultiColumnListBox() override;

    /** Lays the columns out again for the current size and the model's rows. */
    void OnNewSize();

    /** Selects an item by its index in the real model. */
    void selectItem (int index, bool dontScroll, bool deselectAllFirst);

    /** Refreshes the content of every column list. */
    void UpdateAllColumns();

    /** Clears the selection of every column list and the selected index. */
    void DeselectAll();

    /** Deletes the column lists (before their model goes away). */
    void ClearColumns();

    int GetNumColumns() const { return columnLists.size(); }
    juce::ListBox* GetColumnList (int index) const { return columnLists[index]; }
    int GetRowsPerColumn() const { return rowsPerColumn; }
    int GetSelectedIndex() const { return selectedIndex; }
    int GetHoverIndex() const { return hoverIndex; }
    int GetColumnWidth() const { return columnWidth; }
    int GetRowHeight() const { return rowHeight; }
    juce::Viewport& GetViewport() { return viewport; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

protected:
    friend class LimitedListModel;

    NoKeyViewPort viewport;
    juce::Component content;
    juce::ListBoxModel* model = nullptr;
    juce::OwnedArray<juce::ListBox> columnLists;
    juce::OwnedArray<LimitedListModel> columnModels;
    int columnWidth = 0;
    int rowHeight = 0;
    int rowsPerColumn = 0;
    int hoverIndex = -1;
    int selectedIndex = -1;
    juce::ListBox* hoveredList = nullptr;

    /** Outline thickness and inset of the viewport. */
    int border = 0;

    /** Copied into every column list: with false a row is selected when the button is released. */
    bool selectOnMouseDown = true;

    /** The arrow keys move the selection only when set. */
    bool keyboardNavigation = false;

private:
    bool listeningGlobally = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiColumnListBox)
};
