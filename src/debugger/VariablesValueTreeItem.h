#pragma once

#include "core/GlobalsClient.h"
#include "debugger/JavaVariable.h"

#include <juce_gui_basics/juce_gui_basics.h>

class COutputPane;

/**
    One row of a variables tree of the output pane. It shows one node of the tab's value tree
    and, through it, usually one debugger variable record: the name, value and type columns
    between the bars of its tree view. Opening a row fetches what its sub-rows need (class
    variables, values, array slices); arrays are shown in slices of 50 with placeholder rows
    that broadcast "array placeholder expanded." followed by their id when opened.

    Message thread only.
*/
class CVariablesValueTreeItem : public juce::TreeViewItem,
                                public juce::ValueTree::Listener,
                                public CGlobalsClient,
                                public juce::ActionBroadcaster
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnSubTreeOpened (CVariablesValueTreeItem* item) = 0;
    };

    CVariablesValueTreeItem (const juce::ValueTree& node, CGlobalsServer* server);
    ~CVariablesValueTreeItem() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Rebuilds the sub-rows from the node's children, fetching what they need. */
    void refreshSubItems();

    /** Defers (on) or releases (off) the refreshes of this row and every row below it. */
    void SetBatchMode (bool on);
    bool IsInBatchMode() const { return batchMode; }
    bool IsRefreshPending() const { return refreshPending; }

    juce::ValueTree& GetValueTree() { return valueTree; }
    CVariablesValueTreeItem* GetSubRow (int index) const;

    //==============================================================================
    // Array slices.

    /** The node is a next-slice or an expand-all placeholder. */
    bool IsArrayExpansionPlaceholderChild() const;

    /** The node's last or second-to-last child is a next-slice placeholder. */
    bool HasArrayExpansionPlaceholderChild() const;

    /** The node's element children: its children less the "<empty>" and slice placeholders. */
    int GetNumArraySubItems() const;

    /** Rebuilds the slice placeholders after the shown elements changed. */
    void UpdateArrayExpansionPlaceholders();

    /** Shows more elements of the array row, here or below, that owns the placeholder of that id. */
    bool ExpandArrayForSubItem (const juce::String& placeholderID);

    /** Brings the shown arrays at and below this row up to date after a stop. */
    void UpdateArrayValuesAndSizes();

    /** Elements per slice. */
    static constexpr int sliceSize = 50;

    //==============================================================================
    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemSelectionChanged (bool) override {}
    juce::String getTooltip() override;
    juce::var getDragSourceDescription() override { return juce::String(); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override;
    void valueTreeParentChanged (juce::ValueTree&) override {}

    /** The record this row shows; null for placeholders and rows whose record was not found. */
    CJavaVariable* variable = nullptr;

    /** The output pane above the row's tree view; null when there is none. */
    COutputPane* FindOutputPane() const;

    /** An array by the rule of the views: its value kind or its signature. */
    static bool CountsAsArray (const CJavaVariable* record);

private:
    void ChildrenChanged (const juce::ValueTree& parent);
    void MakeSubItems (COutputPane* pane);
    void AppendPlaceholder (bool expandAll, int hiddenCount);
    bool IsExplicitlyOpen() const { return getOpenness() == Openness::opennessOpen; }
    void RemoveAllNodeChildren();
    CDebugComm* Debugger() const;

    juce::ValueTree valueTree;
    bool batchMode = false;
    bool refreshPending = false;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CVariablesValueTreeItem)
};
