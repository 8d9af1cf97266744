/*
 * Shows a value-tree node as a tree row and follows the node's changes. Opening an item without
 * sub-items builds one item per child node, closing it drops them, and a change among the node's
 * own children goes through childrenChanged(). Clicks and selection changes are passed to the
 * registered listeners, which for items made in refreshSubItems() include the owner.
 */
#include "COruTreeViewItem.h"

#include "CJOruTreeView.h"
#include "DesignerColourIds.h"

const juce::Identifier COruTreeViewItem::itemIDKey ("item ID"), COruTreeViewItem::nameKey ("name"),
    COruTreeViewItem::tooltipKey ("tooltip"), COruTreeViewItem::textColourKey ("vt_text_color");

COruTreeViewItem::COruTreeViewItem (juce::ValueTree nodeToShow, CJOruTreeView* ownerToUse)
    : node (std::move (nodeToShow)), owner (ownerToUse)
{
    node.addListener (this);
}

COruTreeViewItem::~COruTreeViewItem()
{
    listeners.clear();
    // Unregister before the node is cleared: assigning to a ValueTree that still has listeners
    // calls their valueTreeRedirected().
    node.removeListener (this);
    node = {};
}

bool COruTreeViewItem::mightContainSubItems()
{
    return node.isValid() && node.getNumChildren() > 0;
}

juce::String COruTreeViewItem::getUniqueName() const
{
    return node[nameKey].toString();
}

void COruTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    if (isNowOpen && getNumSubItems() == 0)
        refreshSubItems();
    else
        clearSubItems();
}

void COruTreeViewItem::refreshSubItems()
{
    clearSubItems();

    for (const auto& child : node)
    {
        // The child gets the same owner, so when it opens, its own refreshSubItems() registers
        // that owner one level further down.
        auto* item = new COruTreeViewItem (child, owner);
        addSubItem (item, -1); // owned by this item from here on

        if (owner != nullptr)
            item->AddListener (owner);
    }
}

juce::Colour COruTreeViewItem::chooseTextColour() const
{
    if (owner == nullptr)
    {
        if (auto* v4 = dynamic_cast<juce::LookAndFeel_V4*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
            return v4->getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText);

        return juce::Colours::black;
    }

    // The order sets the priority: disabled beats selected, and selected beats the node's own
    // colour.
    if (! owner->isEnabled())
        return owner->findColour (treeItemDisabledTextColourId);

    if (isSelected())
        return owner->findColour (treeItemSelectedTextColourId);

    // The text is read as hexadecimal ARGB, so "ffff0000" is opaque red, while "ff0000" has alpha
    // 0 and paints nothing visible.
    if (node.hasProperty (textColourKey))
        return juce::Colour ((juce::uint32) node[textColourKey].toString().getHexValue32());

    return owner->findColour (treeItemTextColourId);
}

void COruTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    g.setColour (chooseTextColour());
    g.setFont (g.getCurrentFont().withHeight (15.0f));
    // The text starts 4 pixels in and the width shrinks by the same 4, so a row 100 wide draws
    // from 4 to 100; longer names end in an ellipsis.
    g.drawText (getUniqueName(), juce::Rectangle<int> (4, 0, width - 4, height), juce::Justification::centredLeft,
                true);
}

void COruTreeViewItem::itemClicked (const juce::MouseEvent& e)
{
    listeners.call ([this, &e] (Listener& l) { l.OnItemClicked (this, e); });
}

void COruTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    listeners.call ([this, isNowSelected] (Listener& l) { l.OnSelectionChange (this, isNowSelected); });
}

juce::String COruTreeViewItem::getTooltip()
{
    // Only an owner can switch tooltips off; an item without one still returns its text.
    if (owner != nullptr && ! owner->AreTooltipsEnabled())
        return {};

    return node[tooltipKey].toString();
}

juce::Uuid COruTreeViewItem::GetItemID() const
{
    return juce::Uuid (node[itemIDKey].toString());
}

void COruTreeViewItem::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // Name and colour are read from the node on each paint, so a repaint is enough. Property
    // changes of nodes further down arrive here too and also repaint this row.
    repaintItem();
}

// A change below the node rebuilds the rows; an item that was closed is marked open, which
// drops the rows again until it is closed and reopened.
void COruTreeViewItem::childrenChanged (const juce::ValueTree& parent)
{
    // A ValueTree listener also hears of changes deeper in the subtree; those are left to the item
    // whose node is the changed parent.
    if (parent != node)
        return;

    refreshSubItems();
    treeHasChanged();

    if (! isOpen())
        setOpen (true);
}

void COruTreeViewItem::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    childrenChanged (parent);
}

void COruTreeViewItem::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    childrenChanged (parent);
}

void COruTreeViewItem::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    childrenChanged (parent);
}
