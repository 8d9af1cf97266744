#pragma once

#include "COTreeViewItem.h"

class CJOruTreeView;

/**
    A tree item that mirrors one value-tree node: the row shows the node's name, and the sub-items
    are made from the node's children while the item is open, so the value tree is the data.
*/
class COruTreeViewItem : public COTreeViewItem, public juce::ValueTree::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnSelectionChange (COruTreeViewItem* item, bool isNowSelected) = 0;
        virtual void OnItemClicked (COruTreeViewItem* item, const juce::MouseEvent& e) = 0;
    };

    static const juce::Identifier itemIDKey, nameKey, tooltipKey, textColourKey;

    COruTreeViewItem (juce::ValueTree node, CJOruTreeView* owner);
    ~COruTreeViewItem() override;

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    void paintItem (juce::Graphics&, int width, int height) override;
    void itemClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::String getTooltip() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeParentChanged (juce::ValueTree&) override {}

    /** Rebuilds the sub-items from the node's children. */
    void refreshSubItems();
    juce::Uuid GetItemID() const;
    juce::ValueTree GetNode() const { return node; }

    void AddListener (Listener* listener) { listeners.add (listener); }
    void RemoveListener (Listener* listener) { listeners.remove (listener); }

private:
    void childrenChanged (const juce::ValueTree& parent);
    juce::Colour chooseTextColour() const;

    juce::ValueTree node;
    CJOruTreeView* owner;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (COruTreeViewItem)
};
