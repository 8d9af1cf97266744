/*
 * Keeps a row of the library tree in step with one value-tree node, which it listens to from
 * construction to destruction. Opening a row builds a sub-item per child and closing it deletes
 * them; a change among the node's own children rebuilds them and opens the row. Painting, tooltip
 * and drag description read the node's properties afresh on each call, so no text is cached here.
 */
#include "ValueTreeItem.h"
#include "LibraryPane.h"
#include "code_editor/CodeEditorGlobals.h"
#include "designer_ui/DesignerColourIds.h"

CValueTreeItem::CValueTreeItem (juce::ValueTree n, CLibraryPane* owner) : node (std::move (n)), ownerPane (owner)
{
    node.addListener (this);
}

CValueTreeItem::~CValueTreeItem()
{
    node.removeListener (this);
    clearSubItems();
}

void CValueTreeItem::SetTooltip (const juce::String& text)
{
    node.setProperty ("tooltip", text, nullptr);
}

void CValueTreeItem::refreshSubItems()
{
    clearSubItems();

    for (const auto& child : node)
        addSubItem (new CValueTreeItem (child, ownerPane));
}

void CValueTreeItem::itemOpennessChanged (bool isNowOpen)
{
    // Sub-items exist only while the item is open, so they always show the node as it is.
    if (isNowOpen && getNumSubItems() == 0)
        refreshSubItems();
    else if (! isNowOpen)
        clearSubItems();
}

void CValueTreeItem::OnChildrenChanged (const juce::ValueTree& parent)
{
    // Value trees compare equal only when they share the same underlying node, so another node
    // with equal contents does not pass.
    if (parent != node)
        return;

    refreshSubItems();
    treeHasChanged();

    // Any rows exist by now, so itemOpennessChanged does not build them a second time.
    if (! isOpen())
        setOpen (true);
}

void CValueTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    juce::Colour colour (juce::Colours::black);

    if (ownerPane != nullptr)
    {
        auto enabled = true;

        for (juce::Component* c = ownerPane; c != nullptr; c = c->getParentComponent())
            enabled = enabled && c->isEnabled();

        colour = ownerPane->findColour (! enabled      ? treeItemDisabledTextColourId
                                        : isSelected() ? treeItemSelectedTextColourId
                                                       : treeItemTextColourId);
    }
    else if (auto* v4 = dynamic_cast<juce::LookAndFeel_V4*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
    {
        colour = v4->getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText);
    }

    g.setColour (colour);
    g.setFont (15.0f);
    g.drawText (node["name"].toString(), 4, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::String CValueTreeItem::getTooltip()
{
    // Tooltips stay away while the user types, until the mouse moves over a tree or an editor.
    if (ownerPane != nullptr)
        if (auto* hub = ownerPane->GetGlobalsServer())
            if (! hub->AreTooltipsEnabledForLibrary() || ! ownerPane->AreTooltipsArmed())
                return {};

    return node["tooltip"].toString();
}

juce::var CValueTreeItem::getDragSourceDescription()
{
    // The signature is tested first, so a node that also has the enum itemType counts as a
    // function.
    if (node["signature"].toString().isNotEmpty())
        return libraryFunctionDescription;

    if (node["itemType"].toString().equalsIgnoreCase (enumDescription))
        return enumDescription;

    // A tree view starts no drag for an empty description.
    return juce::String();
}
