/*
 * Runs a grid of text or picture cells that a search text can narrow. The model keeps two arrays
 * of the same item pointers: the full list, through which the drop-down deletes the items, and the
 * shown list, which row numbers index when painting, clicking and selecting. Adding an item
 * touches only the full list, so SetSearchText or ShowAllItems must follow before it appears. A
 * click travels from the model to the drop-down, which records the id and passes it to its own
 * listeners.
 */
#include "FancyDropdown.h"

#include "designer_ui/mdLookAndFeel.h"

namespace
{
// Drops the fraction, so 15.7 becomes 15. Cell size and text position both rely on this value and
// must agree.
int FontHeightInPixels (const TListboxProperties& p)
{
    return (int) p.fontHeight;
}
} // namespace

//==============================================================================
void CFancyDropdownModel::AddItem (const juce::String& text, const juce::Image& image, juce::Uuid id, int)
{
    allItems.add (new CFancyDropdownItem (text, image, id));
}

// Starts from the full list each time, so a shorter search text brings items back. With Red, Green
// and Blue, "re" leaves Red and Green. The columns are not refreshed here; that is up to the
// caller.
void CFancyDropdownModel::SetSearchText (const juce::String& text)
{
    shownItems = allItems;

    if (text.isEmpty())
        return;

    // Runs backwards so that a removal does not shift entries still to be checked. Only the
    // pointer goes, not the item.
    for (int i = shownItems.size(); --i >= 0;)
    {
        auto* item = shownItems.getUnchecked (i);

        if (item == nullptr || ! item->text.containsIgnoreCase (text))
            shownItems.remove (i);
    }
}

int CFancyDropdownModel::getNumRows()
{
    return shownItems.size();
}

void CFancyDropdownModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // A row outside the shown list yields a null pointer, and nothing is painted.
    auto* item = shownItems[row];

    if (item == nullptr)
        return;

    auto font = g.getCurrentFont();
    font.setTypefaceName (properties.fontName);
    font.setHeight (properties.fontHeight);
    g.setFont (font);

    auto fontHeight = FontHeightInPixels (properties);
    auto textWidth = width - 2 * properties.textMarginX;

    // A picture height below 1 means text only, the same test ComputeItemSize uses for the cell
    // height.
    if (properties.pictureHeight < 1)
    {
        if (rowIsSelected)
        {
            g.setColour (properties.selectedBackgroundColour);
            g.fillRect (0, 0, width, height);
        }

        g.setColour (properties.textColour);
        g.drawText (item->text, properties.textMarginX, height - properties.textMarginY - fontHeight, textWidth,
                    fontHeight, juce::Justification::left, true);
        return;
    }

    g.setColour (properties.backgroundColour);
    g.fillRect (0, 0, width, height);

    if (item->image.isValid())
    {
        // Centred without scaling: a picture 100 wide in a cell 108 wide starts at 4. A larger one
        // starts at 0 instead of a negative offset.
        auto x = juce::jmax (0, (width - item->image.getWidth()) / 2);
        auto y = juce::jmax (0, (properties.pictureHeight - item->image.getHeight()) / 2) + properties.pictureMarginTop;
        g.drawImageAt (item->image, x, y);
    }

    g.setColour (properties.textColour);
    g.drawText (item->text, properties.textMarginX, height - properties.pictureTextMarginBottom - fontHeight, textWidth,
                fontHeight, juce::Justification::horizontallyCentred, true);

    // Drawn last and only as an outline, since a filled background would cover the picture and
    // text.
    if (rowIsSelected)
    {
        g.setColour (properties.selectedBackgroundColour);
        g.drawRect (0, 0, width, height, 1);
    }
}

void CFancyDropdownModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    auto* item = shownItems[row];

    if (item == nullptr)
        return;

    // Copies keep the values valid for the remaining listeners if one of them changes the items.
    auto id = item->id;
    auto text = item->text;

    // The second bounds check is needed because a listener may remove itself or others during the
    // call.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnItemSelected (row, id, text);
}

//==============================================================================
juce::Point<int> CFancyDropdown::ComputeItemSize (int pictureWidth, int pictureHeight, int minimumWidth)
{
    auto& p = CModuleDesignerLookAndFeel::msListboxProperties;
    auto fontHeight = FontHeightInPixels (p);
    // The side margins come on top of the wider value: a picture width of 100, a minimum of 60 and
    // margins of 4 give 108.
    auto width = juce::jmax (pictureWidth, minimumWidth) + 2 * p.textMarginX;
    auto height = pictureHeight < 1
                      ? fontHeight + 2 * p.textMarginY
                      : pictureHeight + fontHeight + p.pictureTextMarginBottom + p.pictureMarginTop + p.pictureTextGap;
    return { width, height };
}

juce::Font CFancyDropdown::GetDefaultFont()
{
    auto& p = CModuleDesignerLookAndFeel::msListboxProperties;
    juce::Font font;
    font.setTypefaceName (p.fontName);
    font.setHeight (p.fontHeight);
    return font;
}

// ComputeItemSize is static, so the base can be given the cell size before this class's members
// exist.
CFancyDropdown::CFancyDropdown (int pictureWidth, int pictureHeight, int minimumWidth, bool searchBar)
    : MultiColumnListBox (&model, ComputeItemSize (pictureWidth, pictureHeight, minimumWidth).x,
                          ComputeItemSize (pictureWidth, pictureHeight, minimumWidth).y),
      hasSearchBar (searchBar), properties (CModuleDesignerLookAndFeel::msListboxProperties)
{
    auto& defaultLook = juce::LookAndFeel::getDefaultLookAndFeel();
    properties.backgroundColour = defaultLook.findColour (juce::ListBox::backgroundColourId);
    properties.textColour = defaultLook.findColour (juce::ListBox::textColourId);
    properties.pictureWidth = pictureWidth;
    properties.pictureHeight = pictureHeight;

    // The model paints from its own copy, so a later change to properties must be made in both
    // places.
    model.properties = properties;
    model.listeners.add (this);

    border = 1;
    selectOnMouseDown = false;
}

CFancyDropdown::~CFancyDropdown()
{
    // The column lists must let go of the model before the items go.
    ClearColumns();

    // Deleted through the full list only, as the shown list holds the same pointers.
    for (auto* item : model.allItems)
        delete item;

    model.allItems.clear();
    model.shownItems.clear();
}

void CFancyDropdown::ShowAllItems()
{
    model.shownItems = model.allItems;
    RefreshLayout();
}

void CFancyDropdown::RefreshLayout()
{
    // While hidden, only the shown list has changed; the layout needs another call once the list
    // is showing.
    if (! isShowing())
        return;

    OnNewSize();
    UpdateAllColumns();
}

void CFancyDropdown::SelectItem (const juce::Uuid& id)
{
    selectedId = id;

    if (id.isNull())
    {
        DeselectAll();
        return;
    }

    auto index = -1;

    for (int i = 0; i < model.shownItems.size(); ++i)
    {
        if (model.shownItems.getUnchecked (i)->id == id)
        {
            index = i;
            break;
        }
    }

    // An id that is filtered out or unknown is still remembered in selectedId, but the highlight
    // stays as it was.
    if (index >= 0)
        selectItem (index, false, true);
}

void CFancyDropdown::OnItemSelected (int row, const juce::Uuid& id, const juce::String& text)
{
    selectedId = id;

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnItemSelected (row, id, text);
}

// Called from both hooks, as a new parent or a visibility change can each make the list appear;
// wasShowing lets only the first of them record the count. If the count is 7 then, mouseDown
// ignores press 7 and examines press 8.
void CFancyDropdown::NoteShowing()
{
    auto showing = isShowing();

    if (showing && ! wasShowing)
        pressCountWhenShown = juce::Desktop::getInstance().getMouseButtonClickCounter();

    wasShowing = showing;
}

void CFancyDropdown::parentHierarchyChanged()
{
    MultiColumnListBox::parentHierarchyChanged();
    NoteShowing();
}

void CFancyDropdown::visibilityChanged()
{
    MultiColumnListBox::visibilityChanged();
    NoteShowing();
}

void CFancyDropdown::mouseDown (const juce::MouseEvent& e)
{
    // The press that opened the list reaches it too, as it now listens to every press.
    if (juce::Desktop::getInstance().getMouseButtonClickCounter() == pressCountWhenShown)
        return;

    // Screen coordinates, because the press may have landed on another component.
    auto point = e.getScreenPosition();
    auto bounds = getScreenBounds();

    // The right and bottom edges count as inside.
    auto inside = point.x >= bounds.getX() && point.x <= bounds.getRight() && point.y >= bounds.getY() &&
                  point.y <= bounds.getBottom();

    if (inside)
        return;

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnClickOutsideDropdown (e);
}

void CFancyDropdown::focusLost (juce::Component::FocusChangeType cause)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnFocusLost (cause);
}

bool CFancyDropdown::IsMouseOverList() const
{
    // Unlike the test in mouseDown, contains leaves out the right and bottom edges.
    return getLocalBounds().contains (getLocalPoint (nullptr, juce::Desktop::getMousePosition()));
}
