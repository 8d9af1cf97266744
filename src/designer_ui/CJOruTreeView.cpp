/*
 * Keeps two parallel structures, the value tree of nodes and the row items built from it, and
 * looks things up by id in either. AddItem works on both when the parent has a row item, and on
 * the value tree alone when it has none. Item events arrive through the listener overrides and are
 * passed on to this tree's own listeners.
 */
#include "CJOruTreeView.h"

CJOruTreeView::CJOruTreeView() : COTreeView (juce::String())
{
    setRootItemVisible (false);
    setDefaultOpenness (false);
    setOpenCloseButtonsVisible (true);
    setMultiSelectEnabled (false);

    juce::ValueTree rootNode ("Item");
    rootNode.setProperty (COruTreeViewItem::nameKey, "root", nullptr);
    rootItem = std::make_unique<COruTreeViewItem> (rootNode, this);
    // The root is hidden, so setRootItem opens it even though items are closed by default;
    // top-level rows need that.
    setRootItem (rootItem.get());
}

CJOruTreeView::~CJOruTreeView()
{
    // The base destructor runs after rootItem is gone and would still touch the item, so it is
    // detached from the view first.
    setRootItem (nullptr);
    rootItem.reset();
    listeners.clear();
}

void CJOruTreeView::OnSelectionChange (COruTreeViewItem* item, bool isNowSelected)
{
    listeners.call ([item, isNowSelected] (Listener& l) { l.OnTreeViewSelectionChange (item, isNowSelected); });
}

void CJOruTreeView::OnItemClicked (COruTreeViewItem* item, const juce::MouseEvent& e)
{
    listeners.call ([item, &e] (Listener& l) { l.OnTreeViewItemClicked (item, e); });
}

void CJOruTreeView::AddItem (juce::Uuid itemID, const juce::String& name, const juce::String& tooltip,
                             juce::Uuid parentID, juce::ValueTree templateNode)
{
    // The template is copied, so the properties set below leave the caller's node as it was.
    // Without a template the name also becomes the node's type.
    auto node = templateNode.isValid() ? templateNode.createCopy() : juce::ValueTree (name);
    node.setProperty (COruTreeViewItem::itemIDKey, itemID.toString(), nullptr);
    node.setProperty (COruTreeViewItem::nameKey, name, nullptr);
    node.setProperty (COruTreeViewItem::tooltipKey, tooltip, nullptr);

    if (auto* parent = dynamic_cast<COruTreeViewItem*> (GetTreeViewItemByID (parentID.toString(), rootItem.get())))
    {
        // The parent rebuilds its rows from its node's children when the node arrives there.
        parent->addSubItem (new COruTreeViewItem (node, this)); // owned by the parent

        if (auto parentNode = parent->GetNode(); parentNode.isValid())
            parentNode.appendChild (node, nullptr);

        parent->AddListener (this);
        return;
    }

    // No row item exists for the parent, so only the value tree grows. If no node has that id
    // either, the new node is attached nowhere.
    if (auto parentNode = GetValueTreeByID (parentID); parentNode.isValid())
        parentNode.appendChild (node, nullptr);
}

COTreeViewItem* CJOruTreeView::GetTreeViewItemByID (const juce::String& id, COTreeViewItem* start) const
{
    if (start == nullptr)
        return nullptr;

    // The root's id is held by the tree and not by an item, so it matches whatever the start item
    // is.
    if (id == rootID.toString())
        return rootItem.get();

    // Direct children are all compared before any of them is searched deeper, so a match on this
    // level wins over one further down.
    for (int i = 0; i < start->getNumSubItems(); ++i)
        if (auto* item = dynamic_cast<COruTreeViewItem*> (start->getSubItem (i));
            item != nullptr && item->GetNode()[COruTreeViewItem::itemIDKey].toString() == id)
            return item;

    for (int i = 0; i < start->getNumSubItems(); ++i)
        if (auto* found = GetTreeViewItemByID (id, start->getSubItem (i)))
            return found;

    return nullptr;
}

juce::ValueTree CJOruTreeView::GetValueTreeByID (juce::Uuid id) const
{
    if (rootItem == nullptr)
        return {};

    // The root node is built without an item ID, so the search below could not match it by rootID.
    if (id == rootID)
        return rootItem->GetNode();

    return GetValueTreeByID (id.toString(), rootItem->GetNode());
}

juce::ValueTree CJOruTreeView::GetValueTreeByID (const juce::String& id, const juce::ValueTree& start) const
{
    if (! start.isValid())
        return {};

    if (start.hasProperty (COruTreeViewItem::itemIDKey) && start[COruTreeViewItem::itemIDKey].toString() == id)
        return start;

    for (const auto& child : start)
        if (auto found = GetValueTreeByID (id, child); found.isValid())
            return found;

    return {};
}

// Walks down from start, since the node holding the matching child is the answer. The root's id
// gives an invalid tree, as it has no parent.
juce::ValueTree CJOruTreeView::GetParentValueTree (const juce::String& id, const juce::ValueTree& start) const
{
    if (! start.isValid() || id == rootID.toString())
        return {};

    for (const auto& child : start)
    {
        if (child[COruTreeViewItem::itemIDKey].toString() == id)
            return start;

        if (auto found = GetParentValueTree (id, child); found.isValid())
            return found;
    }

    return {};
}
