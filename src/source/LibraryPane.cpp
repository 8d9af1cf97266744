/*
 * Shows the library as a tree under a title strip and fills it from tables of API functions. Each
 * class gets a tree item and a value-tree node; its functions, optionally joined by those of a
 * parent class, are sorted and stored as child nodes carrying the properties that describe them.
 * Tooltips depend on a flag in the editors' shared globals object, which real mouse movement over
 * the tree sets. The title strip painter is a free function so that other panes can draw the same
 * header.
 */
#include "LibraryPane.h"
#include "code_editor/CodeEditorGlobals.h"
#include "core/StringsTable.h"
#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/csvReader.h"

CLibraryPane::CLibraryPane (CGlobalsServer* server) : CGlobalsClient (server)
{
    // With the root row hidden, the groups added under it appear as the top level.
    treeView.setRootItemVisible (false);
    treeView.setDefaultOpenness (false);
    treeView.setOpenCloseButtonsVisible (true);
    treeView.setMultiSelectEnabled (false);

    // The tree view does not take ownership of its root item; this pane keeps it alive.
    rootItem = std::make_unique<CValueTreeItem> (createTree ("root"), this);
    treeView.setRootItem (rootItem.get());
    addAndMakeVisible (treeView);
}

CLibraryPane::~CLibraryPane()
{
    // The view holds a plain pointer to the root item, so it is detached before either of them is
    // destroyed.
    treeView.setRootItem (nullptr);
}

juce::ValueTree CLibraryPane::createTree (const juce::String& name)
{
    juce::ValueTree tree ("Item");
    tree.setProperty ("name", name, nullptr);
    return tree;
}

void CLibraryPane::AddTree (CValueTreeItem* parentItem, const juce::String& className, const juce::ValueTree* apiTree,
                            const juce::ValueTree* parentApiTree, const juce::String& tooltip,
                            const juce::String& prefix, const juce::String& parentName,
                            const juce::StringArray* hiddenParentFunctions)
{
    // Without a parent nothing would own the new item, so nothing is made.
    if (parentItem == nullptr)
        return;

    auto node = createTree (className);
    auto* item = new CValueTreeItem (node, this);
    item->SetTooltip (tooltip);
    // The parent item takes ownership of the new one here.
    parentItem->addSubItem (item);

    // The nodes mirror the items. Since a value tree is a shared handle, the functions added to
    // this node afterwards are seen through the parent's node and the item too.
    if (auto parentNode = parentItem->GetNode(); parentNode.isValid())
        parentNode.appendChild (node, nullptr);

    AddItemsToTree (node, apiTree, parentApiTree, prefix, parentName, hiddenParentFunctions);
}

// Appends one node per function to the destination. Either table may be null or invalid and then
// adds nothing; nodes already in the destination are neither removed nor sorted.
void CLibraryPane::AddItemsToTree (juce::ValueTree& destination, const juce::ValueTree* apiTree,
                                   const juce::ValueTree* parentApiTree, const juce::String& prefix,
                                   const juce::String& parentName, const juce::StringArray* hiddenParentFunctions)
{
    juce::Array<TTreeFunction> functions;

    auto collect = [&functions] (const juce::ValueTree& table, const juce::StringArray* hidden)
    {
        for (const auto& row : table)
        {
            const auto name = row[TFunctionStorage::functionName].toString();

            // Hiding goes by name alone, so all overloads of a hidden name drop out. It applies to
            // the parent's rows only, as the class's own table is collected without a list.
            if (hidden != nullptr && hidden->contains (name))
                continue;

            TTreeFunction f;
            f.functionID = row[TFunctionStorage::functionID].toString().getIntValue();
            f.returnType = row[TFunctionStorage::returnType].toString();
            f.functionName = name;
            f.helpKey = row[TFunctionStorage::helpKey].toString();
            f.numParms = row[TFunctionStorage::numParms].toString();
            f.fullSignature = row[TFunctionStorage::fullSignature].toString();
            f.signaturePrefix = row[TFunctionStorage::signaturePrefix].toString();
            f.isNative = (bool) row[TFunctionStorage::isNative];
            functions.add (f);
        }
    };

    if (parentApiTree != nullptr && parentApiTree->isValid())
        collect (*parentApiTree, hiddenParentFunctions);

    if (apiTree != nullptr && apiTree->isValid())
        collect (*apiTree, nullptr);

    // The sort is stable: where the ordering sees two functions as equal, the parent's one stays
    // ahead of the class's own.
    std::stable_sort (functions.begin(), functions.end());

    for (auto& f : functions)
    {
        auto node = createTree (f.functionName);
        // The first line is the declaration, the second the help text, or the help key itself when
        // it has no translation.
        node.setProperty ("tooltip",
                          (f.isNative ? "native " : "") + f.returnType + " " + f.fullSignature + "\n" +
                              CStringsTable::Translate (f.helpKey, f.helpKey),
                          nullptr);
        node.setProperty ("functionID", f.functionID, nullptr);
        node.setProperty ("signature", f.fullSignature, nullptr);
        node.setProperty ("return type", f.returnType, nullptr);

        // Prefix and parent are set only when there is one, so a node without the property means
        // none was given.
        if (prefix.isNotEmpty())
            node.setProperty ("prefix", prefix, nullptr);

        if (parentName.isNotEmpty())
            node.setProperty ("parent", parentName, nullptr);

        destination.appendChild (node, nullptr);
    }
}

bool CLibraryPane::AreTooltipsArmed() const
{
    // Without an editor globals object there is no flag to wait for, and tooltips count as armed.
    auto* editorHub = dynamic_cast<CCodeEditorGlobals*> (globalsServer);
    return editorHub == nullptr || editorHub->tooltipsArmed;
}

void CLibraryPane::ArmTooltips()
{
    if (auto* editorHub = dynamic_cast<CCodeEditorGlobals*> (globalsServer))
        editorHub->tooltipsArmed = true;
}

void CLibraryPane::paint (juce::Graphics& g)
{
    PaintPaneTitleStrip (g, *this, juce::translate ("library"));
}

void CLibraryPane::resized()
{
    if (getWidth() >= 1 && getHeight() >= 1)
        treeView.setBounds (0, titleHeight, getWidth(), juce::jmax (0, getHeight() - titleHeight));
}

//==============================================================================
CLibraryPane::CLibraryPaneTreeView::CLibraryPaneTreeView (CLibraryPane& owner)
    : juce::TreeView (juce::String()), pane (owner)
{
    // The rows are children of the viewport's content, so the listener is attached there, nested
    // components included, to see movement over them.
    getViewport()->getViewedComponent()->addMouseListener (this, true);
}

CLibraryPane::CLibraryPaneTreeView::~CLibraryPaneTreeView()
{
    if (auto* content = getViewport()->getViewedComponent())
        content->removeMouseListener (this);
}

void CLibraryPane::CLibraryPaneTreeView::mouseMove (const juce::MouseEvent& e)
{
    // The event may come from any nested component; positions are comparable only in this view's
    // own coordinates.
    const auto position = e.getEventRelativeTo (this).getPosition();

    // JUCE also sends move events when the content shifts under a resting mouse; an unchanged
    // position must not arm the tooltips.
    if (position == lastMousePosition)
        return;

    lastMousePosition = position;
    pane.ArmTooltips();
}

//==============================================================================
void PaintPaneTitleStrip (juce::Graphics& g, juce::Component& pane, const juce::String& title)
{
    // The whole pane is filled first, then the strip is painted over its top.
    g.fillAll (juce::Colour (0xff7b7b7b));
    g.setColour (pane.findColour (paneHeaderBackgroundColourId));
    g.fillRect (0, 0, pane.getWidth(), CLibraryPane::titleHeight);

    // Bold is added to the current style flags, and the height is only ever reduced, to fit the
    // strip.
    auto font = g.getCurrentFont();
    font.setStyleFlags (font.getStyleFlags() | juce::Font::bold);

    if (font.getHeight() > 16.0f)
        font.setHeight (16.0f);

    g.setFont (font);
    g.setColour (pane.findColour (paneHeaderTextColourId));
    g.drawText (title, 0, 0, pane.getWidth(), CLibraryPane::titleHeight, juce::Justification::centred, true);
}
