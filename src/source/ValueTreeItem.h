#pragma once

#include "code_editor/LibraryDropItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CLibraryPane;

/**
    A row of the library tree: it shows one value-tree node ("name" as text, "tooltip" on hover)
    and builds its sub-items from the node's children while it is open, rebuilding them when the
    children change. A node with a "signature" is a library function and one whose "itemType" is
    "enum" a constant; both can be dragged into a code editor, which reads the node.

    Message thread only.
*/
class CValueTreeItem : public juce::TreeViewItem, public juce::ValueTree::Listener, public CLibraryDropItem
{
public:
    /** The pane may be null: rows then take the default colours and show tooltips ungated. */
    CValueTreeItem (juce::ValueTree node, CLibraryPane* ownerPane);
    ~CValueTreeItem() override;

    void SetTooltip (const juce::String& text);

    /** Deletes the sub-items and makes one per child of the node, in the node's order. */
    void refreshSubItems();

    const juce::ValueTree& GetNode() const { return node; }
    juce::ValueTree GetDropItemTree() const override { return node; }

    bool mightContainSubItems() override { return node.getNumChildren() > 0; }
    juce::String getUniqueName() const override { return node["name"].toString(); }
    void itemOpennessChanged (bool isNowOpen) override;
    void paintItem (juce::Graphics& g, int width, int height) override;
    juce::String getTooltip() override;
    juce::var getDragSourceDescription() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { repaintItem(); }
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override { OnChildrenChanged (parent); }
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override { OnChildrenChanged (parent); }
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override { OnChildrenChanged (parent); }

    static constexpr const char* libraryFunctionDescription = "library function";
    static constexpr const char* enumDescription = "enum";

private:
    /** Changes below a child are reported here too; only this node's own children count. */
    void OnChildrenChanged (const juce::ValueTree& parent);

    juce::ValueTree node;
    CLibraryPane* ownerPane;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CValueTreeItem)
};
