#pragma once

#include "ValueTreeItem.h"
#include "core/GlobalsClient.h"

/** One function of an API description file while a class's items are made. */
struct TTreeFunction
{
    int functionID = 0;
    juce::String returnType, functionName, helpKey, numParms, fullSignature, signaturePrefix;
    bool isNative = false;

    bool operator<(const TTreeFunction& other) const { return functionID < other.functionID; }
};

/**
    The library pane below the module-functions tree: a titled tree of the Java module API whose
    rows are CValueTreeItems over "Item" nodes. Its functions and constants are dragged from here
    into a code editor; it is the drag container and the owner of every row.

    Message thread only.
*/
class CLibraryPane : public juce::Component, public juce::DragAndDropContainer, public CGlobalsClient
{
public:
    explicit CLibraryPane (CGlobalsServer* server);
    ~CLibraryPane() override;

    /** A new "Item" node whose "name" is the text. */
    static juce::ValueTree createTree (const juce::String& name);

    /** Appends a class row under the parent item (and its node under the parent's node) with one
        function node per row of the class's table and of its parent table less the hidden names;
        nothing without a parent item. */
    void AddTree (CValueTreeItem* parentItem, const juce::String& className, const juce::ValueTree* apiTree,
                  const juce::ValueTree* parentApiTree, const juce::String& tooltip, const juce::String& prefix,
                  const juce::String& parentName, const juce::StringArray* hiddenParentFunctions);

    /** Appends the function nodes of the parent table (less the hidden names) and of the table to
        destination, ordered by their ids. */
    static void AddItemsToTree (juce::ValueTree& destination, const juce::ValueTree* apiTree,
                                const juce::ValueTree* parentApiTree, const juce::String& prefix,
                                const juce::String& parentName, const juce::StringArray* hiddenParentFunctions);

    CValueTreeItem* GetRootItem() const { return rootItem.get(); }
    juce::TreeView& GetTreeView() { return treeView; }

    /** Whether the mouse has moved over a tree or an editor since the last key press in an editor. */
    bool AreTooltipsArmed() const;

    /** Arms the hub's tooltips again. */
    void ArmTooltips();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override { ArmTooltips(); }

    static constexpr int titleHeight = 28;

    /** The tree view: a mouse move to a new place over its rows arms the tooltips. */
    class CLibraryPaneTreeView : public juce::TreeView
    {
    public:
        explicit CLibraryPaneTreeView (CLibraryPane& owner);
        ~CLibraryPaneTreeView() override;

        void mouseMove (const juce::MouseEvent& e) override;

    private:
        CLibraryPane& pane;
        juce::Point<int> lastMousePosition{ 9999999, 9999999 };
    };

private:
    CLibraryPaneTreeView treeView{ *this };
    std::unique_ptr<CValueTreeItem> rootItem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLibraryPane)
};

/** Paints a pane's 28-pixel title strip with its translated title, as the library and
    module-functions panes show it. */
void PaintPaneTitleStrip (juce::Graphics& g, juce::Component& pane, const juce::String& title);
