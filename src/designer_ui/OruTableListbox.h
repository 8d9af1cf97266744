#pragma once

#include "designer_ui/DropdownContainer.h"
#include "designer_ui/FancyDropdown.h"
#include "designer_ui/FancyDropdownSearchControl.h"
#include "designer_ui/OruListviewModel.h"

/**
    The designer's table: columns that stretch to its width, and in-cell editing. A click on a
    text-choice cell opens a menu of texts; a click on a picture-choice cell opens a fancy drop-down
    list in a self-closing container. Subclasses supply the choices of a cell.
*/
class COruTableListBox : public juce::TableListBox, public juce::ActionListener, public CFancyDropdown::Listener
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0100B800,
        evenRowColourId = 0x0100B802,
        oddRowColourId = 0x0100B803,
        selectedRowColourId = 0x0100B804,
        textColourId = 0x0100B805,
        selectedTextColourId = 0x0100B806
    };

    /** One choice of a text-choice cell. */
    struct TTextDropdownInfo
    {
        juce::String text;
        int id = 0;
        bool ticked = false;
        bool enabled = true;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnFancyDropdownItemSelected (int row, int columnId, const juce::Uuid& id,
                                                  const juce::String& text) = 0;
    };

    COruTableListBox();
    ~COruTableListBox() override;

    void focusLost (juce::Component::FocusChangeType cause) override;
    void resized() override;

    void actionListenerCallback (const juce::String& message) override;

    /** The text menu closed with this item id (0 when dismissed). */
    virtual void OnTextPopupFinished (int result);

    /** Hooks: the choices of the clicked cell; the base offers none. */
    virtual void FillTextDropdown (juce::Array<TTextDropdownInfo>& choices, int row, int columnId) {}
    virtual void FillFancyDropdown (juce::Array<ChooserItem>& choices, int row, int columnId) {}

    void OnClickOutsideDropdown (const juce::MouseEvent& e) override;
    void OnItemSelected (int row, const juce::Uuid& id, const juce::String& text) override;

    /** Starts editing a clicked cell (the model's cell click). */
    void EditCell (int row, int columnId, const juce::MouseEvent& e);

    /** Closes the picture-choice drop-down. */
    void KillDropdown();

    /** Fits the columns to the table's width. */
    void ResizeTableListbox();

    /** The index of the column's entry in columnInfos, or -1. */
    int FindColumnInfoIndex (int columnId) const;

    /** The cell's bounds in the table's coordinates. */
    juce::Rectangle<int> GetCellBounds (int row, int columnId);

    COruListviewModel& GetModel() { return model; }
    bool IsShowingDropdown() const { return showing; }

    COruListviewModel model;
    juce::Array<Listener*> listeners;
    bool stretchToFit = false;
    juce::Array<TTableColumnInfo> columnInfos;
    std::unique_ptr<juce::PopupMenu> textPopup;
    std::unique_ptr<CFancyDropdown> dropdown;
    std::unique_ptr<CFancyDropdownContainer> container;
    juce::Rectangle<int> editCellBounds;
    juce::Array<TTextDropdownInfo> textChoices;
    juce::Array<ChooserItem> pictureChoices;
    int editRow = -1, editColumnId = -1;
    int lastTextChoiceId = -1;
    std::unique_ptr<CFancyDropdownSearchControl> searchBar;
    int pictureWidth = 64, pictureHeight = 64, minimumItemWidth = 128;
    int maximumRows = 5, maximumColumns = 5, minimumRowsBelow = 3, minimumColumnsRight = 3;
    bool closing = false, showing = false;
    bool showSearchBar = false;

    /** Widest measured choice text. */
    static constexpr int maximumItemTextWidth = 200;

private:
    void EditTextChoice (int row, int columnId);
    void EditPictureChoice (int row, int columnId);

    JUCE_DECLARE_WEAK_REFERENCEABLE (COruTableListBox)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COruTableListBox)
};
