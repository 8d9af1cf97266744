#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CGlobalsServer;

/**
    The module-functions tree: the sections of the module source and the methods and nested
    classes the parser found, one row per value-tree node below a hidden root. Every node has
    "item ID" (a Uuid as text), "name" and "tooltip"; parsed rows add their bracket lines.
    Selecting a row tells the listeners its id. Row tooltips follow the hub's library tooltip
    preference and stay away while the user types, until the mouse moves over the tree.

    Message thread only.
*/
class CModuleFunctionsTreeView : public juce::TreeView
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnModulePaneSelectionChange (juce::Uuid id, bool isSelected) = 0;
    };

    /** server may be null: tooltips are then always shown. */
    explicit CModuleFunctionsTreeView (CGlobalsServer* server = nullptr);
    ~CModuleFunctionsTreeView() override;

    /** True when the rows may show their tooltips now. */
    bool AreTooltipsEnabled() const;

    /** Movement over the rows arms the tooltips that a key press in an editor disarmed. */
    void mouseMove (const juce::MouseEvent& e) override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Appends a row under the row parentId (the root's id for a top-level row); node, when
        valid, is copied with "item ID", "name" and "tooltip" added. Nothing when no row has parentId. */
    void AddItem (juce::Uuid id, const juce::String& name, const juce::String& tooltip, juce::Uuid parentId,
                  juce::ValueTree node);

    /** Deletes every row and node below the root. */
    void Clear();

    /** The node whose "item ID" is id, or an invalid tree. */
    juce::ValueTree GetValueTreeByID (const juce::Uuid& id) const;

    /** The row whose node has that id, below the root; null when none. */
    juce::TreeViewItem* GetTreeViewItemByID (const juce::Uuid& id) const;

    juce::Uuid GetRootID() const { return rootID; }
    const juce::ValueTree& GetRootNode() const { return rootNode; }

    static const juce::Identifier itemIDKey, nameKey, tooltipKey, openingBracketLineKey, closingBracketLineKey;

private:
    class Item;

    juce::ValueTree rootNode{ "Item" };
    std::unique_ptr<Item> rootItem;
    juce::Uuid rootID;
    juce::Array<Listener*> listeners;
    CGlobalsServer* globalsServer = nullptr;
    juce::Point<int> lastMousePosition{ 9999999, 9999999 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CModuleFunctionsTreeView)
};
