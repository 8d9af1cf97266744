/*
 * Keeps two parallel trees, value-tree nodes and the rows that show them, tied together by the id
 * text each node carries. AddItem finds the parent row, appends a node under the parent's node and
 * a row under the parent row, so both trees keep the same shape; Clear empties both. A selection
 * or a repeated click runs from the row through Notify to the listeners, which receive only the id
 * and can look the node up with GetValueTreeByID. Mouse movement and the rows' tooltips meet in
 * the hub's armed flag: mouseMove sets it and AreTooltipsEnabled reads it.
 */
#include "ModuleFunctionsTreeView.h"
#include "code_editor/CodeEditorGlobals.h"
#include "core/GlobalsServer.h"

const juce::Identifier CModuleFunctionsTreeView::itemIDKey ("item ID"), CModuleFunctionsTreeView::nameKey ("name"),
    CModuleFunctionsTreeView::tooltipKey ("tooltip"),
    CModuleFunctionsTreeView::openingBracketLineKey ("opening bracket line"),
    CModuleFunctionsTreeView::closingBracketLineKey ("closing bracket line");

/** One row over its node; the row text is the node's "name". */
class CModuleFunctionsTreeView::Item : public juce::TreeViewItem
{
public:
    // A juce::ValueTree is a counted reference, so the row shares its node with the tree below
    // rootNode and shows later property changes at its next paint.
    Item (CModuleFunctionsTreeView& v, juce::ValueTree n) : view (v), node (std::move (n)) {}

    bool mightContainSubItems() override { return getNumSubItems() > 0; }
    // GetTreeViewItemByID compares this text, so it must stay the plain id.
    juce::String getUniqueName() const override { return node[itemIDKey].toString(); }
    juce::String getTooltip() override
    {
        return view.AreTooltipsEnabled() ? node[tooltipKey].toString() : juce::String();
    }

    void paintItem (juce::Graphics& g, int width, int height) override
    {
        if (isSelected())
            g.fillAll (juce::Colours::white.withAlpha (0.8f));

        // An optional colour on the node, in the text form juce::Colour::fromString reads. It
        // counts only while the row is unselected; a selected row is black on the light fill.
        const auto colourText = node["vt_text_color"].toString();
        g.setColour (isSelected()
                         ? juce::Colours::black
                         : (colourText.isNotEmpty() ? juce::Colour::fromString (colourText) : juce::Colours::white));
        // The text scales with the row: a 20-pixel row gets a 14-pixel font.
        g.setFont ((float) height * 0.7f);
        g.drawText (node[nameKey].toString(), 4, 0, width - 4, height, juce::Justification::centredLeft, true);
    }

    void itemSelectionChanged (bool isNowSelected) override
    {
        // A press that selects the row is told here; itemClicked then leaves it alone.
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        // A selection made with no button held, by key or by code, stores a zero time. That
        // matches no real press, so the next click on the row notifies again.
        selectingPressTime = isNowSelected && mouse.isDragging() ? mouse.getLastMouseDownTime() : juce::Time();
        Notify (isNowSelected);
    }

    void itemClicked (const juce::MouseEvent& e) override
    {
        // A click on the row already selected goes to its source again, so the keyboard
        // follows to the editor instead of staying in the tree.
        if (isSelected() && e.mouseDownTime != selectingPressTime)
            Notify (true);

        selectingPressTime = {};
    }

    void Notify (bool isNowSelected)
    {
        const juce::Uuid id (node[itemIDKey].toString());

        // The loop runs over a copy, so a listener may add or remove listeners in its callback
        // without upsetting the iteration. One removed during the round is still called in it and
        // must live until the round ends.
        for (auto* l : juce::Array<Listener*> (view.listeners))
            l->OnModulePaneSelectionChange (id, isNowSelected);
    }

    CModuleFunctionsTreeView& view;
    juce::ValueTree node;
    juce::Time selectingPressTime;
};

CModuleFunctionsTreeView::CModuleFunctionsTreeView (CGlobalsServer* server)
    : juce::TreeView (juce::String()), globalsServer (server)
{
    rootNode.setProperty (nameKey, "root", nullptr);
    rootNode.setProperty (itemIDKey, rootID.toString(), nullptr);
    rootItem = std::make_unique<Item> (*this, rootNode);
    setRootItem (rootItem.get());
    setRootItemVisible (false);
    setDefaultOpenness (false);
    setMultiSelectEnabled (false);
    // Moves over the rows go to the viewport's content and its children, not to the tree view, so
    // mouseMove would miss them without this listener.
    getViewport()->getViewedComponent()->addMouseListener (this, true);
}

CModuleFunctionsTreeView::~CModuleFunctionsTreeView()
{
    if (auto* content = getViewport()->getViewedComponent())
        content->removeMouseListener (this);

    // A TreeView does not own its root item. It must let go of it here, because rootItem is
    // destroyed before the base class destructor runs.
    setRootItem (nullptr);
}

bool CModuleFunctionsTreeView::AreTooltipsEnabled() const
{
    if (globalsServer == nullptr)
        return true;

    auto* editorHub = dynamic_cast<CCodeEditorGlobals*> (globalsServer);
    // Both conditions must hold. With a server that is not a CCodeEditorGlobals there is no armed
    // flag, and the preference alone decides.
    return globalsServer->AreTooltipsEnabledForLibrary() && (editorHub == nullptr || editorHub->tooltipsArmed);
}

void CModuleFunctionsTreeView::mouseMove (const juce::MouseEvent& e)
{
    // Events arrive from several components, so the position is converted to this view's
    // coordinates before it is compared.
    const auto position = e.getEventRelativeTo (this).getPosition();

    // A move event at an unchanged place, such as one caused by rows changing under a resting
    // pointer, must not arm the tooltips.
    if (position == lastMousePosition)
        return;

    lastMousePosition = position;

    if (auto* editorHub = dynamic_cast<CCodeEditorGlobals*> (globalsServer))
        editorHub->tooltipsArmed = true;
}

void CModuleFunctionsTreeView::AddItem (juce::Uuid id, const juce::String& name, const juce::String& tooltip,
                                        juce::Uuid parentId, juce::ValueTree node)
{
    // The root needs its own test, since GetTreeViewItemByID searches only below it.
    auto* parent = parentId == rootID ? rootItem.get() : dynamic_cast<Item*> (GetTreeViewItemByID (parentId));

    if (parent == nullptr)
        return;

    // A node can have only one parent, so a copy is attached and the caller's node stays where it
    // is. A new node takes its type from the name, with "item" standing in for an empty one, which
    // juce::Identifier does not accept.
    auto itemNode =
        node.isValid() ? node.createCopy() : juce::ValueTree (juce::Identifier (name.isEmpty() ? "item" : name));
    itemNode.setProperty (itemIDKey, id.toString(), nullptr);
    itemNode.setProperty (nameKey, name, nullptr);
    itemNode.setProperty (tooltipKey, tooltip, nullptr);
    parent->node.appendChild (itemNode, nullptr);
    // The parent row takes ownership of the new row.
    parent->addSubItem (new Item (*this, itemNode));
}

void CModuleFunctionsTreeView::Clear()
{
    rootItem->clearSubItems();

    // Counting down keeps the remaining indices valid while children are removed.
    for (int i = rootNode.getNumChildren(); --i >= 0;)
        rootNode.removeChild (i, nullptr);
}

juce::ValueTree CModuleFunctionsTreeView::GetValueTreeByID (const juce::Uuid& id) const
{
    const auto text = id.toString();
    // Depth first, each child before its own children; the first match ends the search. The root
    // node itself is not tested.
    std::function<juce::ValueTree (const juce::ValueTree&)> find = [&] (const juce::ValueTree& n)
    {
        for (const auto& child : n)
        {
            if (child[itemIDKey].toString() == text)
                return child;

            if (auto found = find (child); found.isValid())
                return found;
        }

        return juce::ValueTree();
    };

    return find (rootNode);
}

juce::TreeViewItem* CModuleFunctionsTreeView::GetTreeViewItemByID (const juce::Uuid& id) const
{
    const auto text = id.toString();
    // The same walk over the rows. It uses the sub-items rather than what is on screen, so rows
    // inside closed parents are found too.
    std::function<juce::TreeViewItem*(juce::TreeViewItem*)> find = [&] (juce::TreeViewItem* item) -> juce::TreeViewItem*
    {
        for (int i = 0; i < item->getNumSubItems(); ++i)
        {
            auto* sub = item->getSubItem (i);

            if (sub->getUniqueName() == text)
                return sub;

            if (auto* found = find (sub))
                return found;
        }

        return nullptr;
    };

    return find (rootItem.get());
}
