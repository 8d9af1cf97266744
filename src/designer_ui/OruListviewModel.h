#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class COruTableListBox;
class CModuleDesignerLookAndFeel;

/** How a table column edits and paints its cells. */
struct TTableColumnInfo
{
    enum Kind
    {
        plainText = 0,
        textChoice = 1,
        pictureChoice = 2,
        image = 3
    };

    int columnId = 0;
    int kind = plainText;
};

/** One cell of a table row. */
struct TTableCell
{
    juce::String text;
    int columnId = 0;
    juce::Uuid id;

    /** The picture as last fitted into the cell, and as set. */
    juce::Image shownImage, sourceImage;
};

/** One row of a table: its id and its cells in creation order. */
struct TTableRow
{
    juce::Uuid id;
    juce::OwnedArray<TTableCell> cells;

    /** The row's first cell of that column, or null. */
    TTableCell* FindCell (int columnId) const;
};

/**
    The model of the designer's table list box: rows of cells addressed by row index and column
    id, each with a text, an id and optionally a picture. It paints rows in alternating colours,
    choice cells with a drop-down arrow and image cells with a fitted picture.
*/
class COruListviewModel : public juce::TableListBoxModel
{
public:
    COruListviewModel() = default;
    ~COruListviewModel() override = default;

    /** Appends a row without cells; returns its index. */
    int AppendRow (juce::Uuid id);
    void RemoveRowByIndex (int index);

    void SetItemText (int row, int columnId, const juce::String& text);
    void SetItemInfo (int row, int columnId, const juce::String& text, const juce::Uuid& id);
    void SetItemImage (int row, int columnId, const juce::Image& image);

    /** The cell's text, or an empty text when the row or its cell for the column does not exist. */
    juce::String GetItemText (int row, int columnId) const;
    TTableCell* GetCell (int row, int columnId) const;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;

    juce::OwnedArray<TTableRow> rows;

    /** Matches no row until a row is selected. */
    juce::Uuid selectedRowId;

    COruTableListBox* owner = nullptr;
    int textMargin = 8;
    int outlineThickness = 1;

    /** Cells are painted only with the designer look-and-feel. */
    CModuleDesignerLookAndFeel* lookAndFeel = nullptr;

private:
    TTableRow* GetRow (int index) const;
    TTableCell& FindOrAddCell (TTableRow& row, int columnId);
    juce::Colour OwnerColour (int colourId) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COruListviewModel)
};
