#pragma once

#include "COTreeView.h"
#include "COruTreeViewItem.h"

/**
    A tree view over a value tree whose items are identified by the Uuid in their node's
    "item ID": items are added under a parent given by its id, found by id, and row clicks and
    selection changes reach the listeners. The tree owns its root item.
*/
class CJOruTreeView : public COTreeView, public COruTreeViewItem::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnTreeViewSelectionChange (COruTreeViewItem* item, bool isNowSelected) = 0;
        virtual void OnTreeViewItemClicked (COruTreeViewItem* item, const juce::MouseEvent& e) = 0;
    };

    CJOruTreeView();
    ~CJOruTreeView() override;

    void OnSelectionChange (COruTreeViewItem* item, bool isNowSelected) override;
    void OnItemClicked (COruTreeViewItem* item, const juce::MouseEvent& e) override;
    /** Subclasses switch row tooltips off here. */
    virtual bool AreTooltipsEnabled() const { return true; }

    void AddListener (Listener* listener) { listeners.add (listener); }
    void RemoveListener (Listener* listener) { listeners.remove (listener); }

    /** The parent id of top-level items. */
    juce::Uuid GetRootID() const { return rootID; }
    COruTreeViewItem* GetRootItem() const { return rootItem.get(); }

    /** Adds a node under the parent's node; a template node gives its type, properties and children. */
    void AddItem (juce::Uuid itemID, const juce::String& name, const juce::String& tooltip, juce::Uuid parentID,
                  juce::ValueTree templateNode = {});
    /** Only items that exist are found: nodes under closed items have none. */
    COTreeViewItem* GetTreeViewItemByID (const juce::String& id, COTreeViewItem* start) const;
    /** These search the whole value tree, open or not. */
    juce::ValueTree GetValueTreeByID (juce::Uuid id) const;
    juce::ValueTree GetValueTreeByID (const juce::String& id, const juce::ValueTree& start) const;
    juce::ValueTree GetParentValueTree (const juce::String& id, const juce::ValueTree& start) const;

private:
    std::unique_ptr<COruTreeViewItem> rootItem;
    juce::Uuid rootID;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (CJOruTreeView)
};
