#pragma once

#include "designer_ui/TListboxProperties.h"
#include "host_ui/MultiColumnListBox.h"

/** One choice of a picture chooser; the picture belongs to someone else. */
struct ChooserItem
{
    juce::String text;
    juce::Uuid id;
    const juce::Image* image = nullptr;
};

/** One entry of a fancy drop-down list; it only holds data and is never shown. */
class CFancyDropdownItem : public juce::Component
{
public:
    CFancyDropdownItem (const juce::String& itemText, const juce::Image& itemImage, juce::Uuid itemId)
        : text (itemText), image (itemImage), id (itemId)
    {
    }

    ~CFancyDropdownItem() override = default;

    /** The label, also what the search filter matches. */
    juce::String text;
    juce::Image image;
    juce::Uuid id;
};

/** The entries of a fancy drop-down list, the search filter over them, and the painting of one cell. */
class CFancyDropdownModel : public juce::ListBoxModel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnItemSelected (int row, const juce::Uuid& id, const juce::String& text) = 0;
    };

    CFancyDropdownModel() = default;
    ~CFancyDropdownModel() override = default;

    /** Appends an item; the shown items are left alone until the filter is applied again. */
    void AddItem (const juce::String& text, const juce::Image& image, juce::Uuid id, int);

    /** Shows the items whose text contains the search text, ignoring case; all for an empty text. */
    void SetSearchText (const juce::String& text);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    /** In insertion order; owned by the drop-down list that embeds the model. */
    juce::Array<CFancyDropdownItem*> allItems;

    /** The items that pass the search text; row numbers index this list. */
    juce::Array<CFancyDropdownItem*> shownItems;

    TListboxProperties properties;
    juce::Array<Listener*> listeners;
};

/**
    The pop-up list the designer's choosers show instead of a plain menu: a grid of items, each a
    text with an optional picture, laid out in columns and filtered by a search text. It reports
    the chosen item, presses outside itself and focus loss to its listeners.
*/
class CFancyDropdown : public MultiColumnListBox, public CFancyDropdownModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnItemSelected (int row, const juce::Uuid& id, const juce::String& text) {}
        virtual void OnFocusLost (juce::Component::FocusChangeType cause) {}
        virtual void OnClickOutsideDropdown (const juce::MouseEvent& e) {}
    };

    CFancyDropdown (int pictureWidth, int pictureHeight, int minimumWidth, bool hasSearchBar);
    ~CFancyDropdown() override;

    /** The size of one cell for these arguments, with the designer's default list look. */
    static juce::Point<int> ComputeItemSize (int pictureWidth, int pictureHeight, int minimumWidth);

    /** The font the lists draw with; owners measure item texts with it. */
    static juce::Font GetDefaultFont();

    /** Highlights the first shown item with this id (the null id clears the highlight). */
    void SelectItem (const juce::Uuid& id);

    /** True while the pointer is over the list; owners keep it open when a click lands there. */
    bool IsMouseOverList() const;

    /** Shows every item again, without a filter. */
    void ShowAllItems();

    /** Lays the columns out again for the shown items and refreshes them, when showing. */
    void RefreshLayout();

    void OnItemSelected (int row, const juce::Uuid& id, const juce::String& text) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void focusLost (juce::Component::FocusChangeType cause) override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    CFancyDropdownModel model;
    bool hasSearchBar = false;
    TListboxProperties properties;

    /** The id of the item last chosen or last selected by SelectItem. */
    juce::Uuid selectedId = juce::Uuid::null();

    juce::Array<Listener*> listeners;

private:
    void NoteShowing();

    /** The desktop's press count when the list appeared: that press opened it and is not one outside it. */
    int pressCountWhenShown = -1;
    bool wasShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFancyDropdown)
};
