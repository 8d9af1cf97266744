/*
 * Stacks the module-functions area above the library area, with a draggable bar between them, and
 * passes selections in the module tree on to this pane's listeners. The constructor sets up the
 * layout, then creates the tree and registers with it; the destructor unregisters. An enumeration
 * goes into the library as a single row item, while its constants exist only as value-tree nodes
 * below that row's node.
 */
#include "FunctionsAndVariablesPane.h"
#include "core/StringsTable.h"

CFunctionsAndVariablesPane::CFunctionsAndVariablesPane (CGlobalsServer* server) : libraryArea (server)
{
    // A negative size is a share of the total: both areas start at half the height, and neither
    // can be dragged below 50 pixels.
    layout.setItemLayout (0, 50, 5000, -0.5);
    layout.setItemLayout (1, resizerBarHeight, resizerBarHeight, resizerBarHeight);
    layout.setItemLayout (2, 50, 5000, -0.5);

    addAndMakeVisible (moduleFunctionsArea);
    addAndMakeVisible (resizerBar);
    addAndMakeVisible (libraryArea);

    moduleFunctionsTree = std::make_unique<CModuleFunctionsTreeView> (server);
    moduleFunctionsArea.addAndMakeVisible (moduleFunctionsTree.get());
    moduleFunctionsTree->AddListener (this);
}

CFunctionsAndVariablesPane::~CFunctionsAndVariablesPane()
{
    moduleFunctionsTree->RemoveListener (this);
}

void CFunctionsAndVariablesPane::OnModulePaneSelectionChange (juce::Uuid id, bool isSelected)
{
    if (! isSelected)
        return;

    // A copy is walked, so a listener may add or remove listeners from inside the callback.
    for (auto* l : juce::Array<Listener*> (listeners))
        l->OnNewModulePaneItemSelected (id);
}

void CFunctionsAndVariablesPane::SetLibraryProportion (double v)
{
    // Phrased as a negated range so that NaN is turned away too.
    if (! (v > 0.0 && v < 1.0))
        return;

    // For v = 0.3 the upper area gets -0.7 and the library -0.3, again as shares of the height.
    layout.setItemLayout (0, 50, 5000, -(1.0 - v));
    layout.setItemLayout (2, 50, 5000, -v);
    resized();
}

void CFunctionsAndVariablesPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff535353));
}

void CFunctionsAndVariablesPane::resized()
{
    // The order matches the layout's item numbers: the bar was made for item 1, so it has to stay
    // in the middle.
    juce::Component* items[] = { &moduleFunctionsArea, &resizerBar, &libraryArea };
    layout.layOutComponents (items, 3, 0, 0, getWidth(), getHeight(), true, true);
}

void CFunctionsAndVariablesPane::CModuleFunctionsPane::resized()
{
    for (auto* child : getChildren())
        child->setBounds (0, CLibraryPane::titleHeight, getWidth(),
                          juce::jmax (0, getHeight() - CLibraryPane::titleHeight));
}

void CFunctionsAndVariablesPane::AddEnumTree (CValueTreeItem* root, const juce::String& enumName,
                                              const juce::String& tooltipKey,
                                              const juce::Array<TSourceEnumItem*>& items)
{
    // An enumeration without a text of its own shows no tooltip rather than its key.
    auto tooltip = CStringsTable::Translate (tooltipKey, tooltipKey);

    if (tooltip == tooltipKey)
        tooltip = {};

    if (root == nullptr)
        return;

    // The node is a shared handle: constants appended to it further down also appear in the item
    // and under root's node.
    auto node = CLibraryPane::createTree (enumName);
    auto* item = new CValueTreeItem (node, &libraryArea);
    item->SetTooltip (tooltip);
    root->addSubItem (item);

    if (auto rootNode = root->GetNode(); rootNode.isValid())
        rootNode.appendChild (node, nullptr);

    for (auto* member : items)
    {
        if (member == nullptr || member->name.isEmpty())
            continue;

        auto constant = CLibraryPane::createTree (member->name);
        constant.setProperty ("tooltip",
                              member->tooltipKey.isEmpty()
                                  ? juce::String()
                                  : member->name + "\n" +
                                        CStringsTable::Translate (member->tooltipKey, member->tooltipKey),
                              nullptr);
        constant.setProperty ("itemType", "enum", nullptr);
        constant.setProperty ("name", member->name, nullptr);
        constant.setProperty ("code", member->code, nullptr);
        node.appendChild (constant, nullptr);
    }
}
