/*
 * Exercises a tree view whose nodes live in a juce::ValueTree and whose row items exist only for
 * the open part of that tree. The fixture adds nodes by uuid under a parent's uuid, so a parent
 * has to be in the tree before its children. Tests then compare the two sides: Rows reads the
 * items, GetValueTreeByID reads the nodes. Clicks sent to a real window are checked through a
 * listener that keeps its calls in order, and painting through a snapshot of one row.
 */
#include "DesignerUiTest.h"

#include "designer_ui/CJOruTreeView.h"

namespace
{
struct RecordingTreeListener : public CJOruTreeView::Listener
{
    void OnTreeViewSelectionChange (COruTreeViewItem* item, bool isNowSelected) override
    {
        events.add (item->getUniqueName() + (isNowSelected ? " selected" : " deselected"));
    }

    void OnTreeViewItemClicked (COruTreeViewItem* item, const juce::MouseEvent&) override
    {
        events.add (item->getUniqueName() + " clicked");
    }

    // One shared list for both callbacks, so a test can check the order in which selection and
    // click events arrive, not just that they came.
    juce::StringArray events;
};

struct QuietTreeView : public CJOruTreeView
{
    bool AreTooltipsEnabled() const override { return false; }
};

/** Top level: group (with one, two) and leaf. */
class CJOruTreeViewTest : public DesignerUiTest
{
protected:
    // Groups go in before their sub-items, because AddItem drops a node whose parent id is
    // unknown. Adding one and two leaves the group open, so it is closed at the end and leaf ends
    // up on row 1.
    void Fill (CJOruTreeView& view)
    {
        view.AddItem (group, "group", "a group", view.GetRootID());
        view.AddItem (leaf, "leaf", "a leaf", view.GetRootID());
        view.AddItem (one, "one", "", group);
        view.AddItem (two, "two", "", group);
        // As the tree's owners do after filling a group.
        Item (view, group)->setOpen (false);
    }

    COruTreeViewItem* Item (CJOruTreeView& view, juce::Uuid id)
    {
        // Null when the node has no item at the moment, for instance one while its group is
        // closed. Open the group first when the result is to be dereferenced.
        return dynamic_cast<COruTreeViewItem*> (view.GetTreeViewItemByID (id.toString(), view.GetRootItem()));
    }

    static juce::String Rows (COTreeViewItem* item)
    {
        juce::StringArray names;

        for (int i = 0; i < item->getNumSubItems(); ++i)
            names.add (item->getSubItem (i)->getUniqueName());

        return names.joinIntoString (",");
    }

    // A default-constructed juce::Uuid is a new random id, so these five differ from each other
    // and from the root's id.
    juce::Uuid group, leaf, one, two, deep;
    CJOruTreeView view;
};
} // namespace

TEST_F (CJOruTreeViewTest, ItemsAreMadeFromTheOpenPartOfTheValueTree)
{
    auto* root = view.GetRootItem();
    view.AddItem (group, "group", "", view.GetRootID());
    view.AddItem (leaf, "leaf", "", view.GetRootID());
    EXPECT_EQ (Rows (root), "group,leaf");

    // The first node under a closed group marks it open without rows; a later one rebuilds them.
    auto* groupItem = Item (view, group);
    ASSERT_NE (groupItem, nullptr);
    view.AddItem (one, "one", "", group);
    EXPECT_TRUE (groupItem->isOpen());
    EXPECT_EQ (groupItem->getNumSubItems(), 0);
    view.AddItem (two, "two", "", group);
    EXPECT_EQ (Rows (groupItem), "one,two");

    // Closing drops the items; reopening builds them in node order.
    groupItem->setOpen (false);
    EXPECT_EQ (groupItem->getNumSubItems(), 0);
    groupItem->setOpen (true);
    EXPECT_EQ (Rows (groupItem), "one,two");

    // Under an item that does not exist only the node is added.
    groupItem->setOpen (false);
    // The group is closed, so one has a node but no item. The new node still lands under one and
    // gets its row once both levels are opened.
    view.AddItem (deep, "deep", "", one);
    EXPECT_EQ (Item (view, one), nullptr);
    EXPECT_EQ (view.GetValueTreeByID (deep)[COruTreeViewItem::nameKey].toString(), "deep");
    groupItem->setOpen (true);
    Item (view, one)->setOpen (true);
    EXPECT_EQ (Rows (Item (view, one)), "deep");

    // Removing a node from an open item rebuilds its rows at once.
    auto groupNode = view.GetValueTreeByID (group);
    groupNode.removeChild (groupNode.getChildWithProperty (COruTreeViewItem::nameKey, "one"), nullptr);
    EXPECT_EQ (Rows (groupItem), "two");

    // An unknown parent adds nothing.
    view.AddItem (juce::Uuid(), "lost", "", juce::Uuid());
    // Both ids in the call above are freshly made, so the parent matches no node and the root
    // keeps just group and leaf.
    EXPECT_EQ (root->GetNode().getNumChildren(), 2);
}

TEST_F (CJOruTreeViewTest, LookupsByIdentifier)
{
    Fill (view);
    const auto rootNode = view.GetRootItem()->GetNode();

    // The root's id is found even when the search starts at leaf, while a null start finds
    // nothing.
    EXPECT_EQ (view.GetTreeViewItemByID (view.GetRootID().toString(), Item (view, leaf)), view.GetRootItem());
    EXPECT_EQ (view.GetTreeViewItemByID (view.GetRootID().toString(), nullptr), nullptr);
    EXPECT_EQ (view.GetTreeViewItemByID (juce::Uuid().toString(), view.GetRootItem()), nullptr);
    EXPECT_EQ (Item (view, leaf)->GetItemID(), leaf);

    EXPECT_EQ (view.GetValueTreeByID (view.GetRootID()), rootNode);
    EXPECT_EQ (view.GetParentValueTree (leaf.toString(), rootNode), rootNode);
    EXPECT_EQ (view.GetParentValueTree (two.toString(), rootNode), view.GetValueTreeByID (group));
    // The root node has no parent, so the result is an invalid tree, just as for an unknown id.
    EXPECT_FALSE (view.GetParentValueTree (view.GetRootID().toString(), rootNode).isValid());
    EXPECT_FALSE (view.GetValueTreeByID (juce::Uuid()).isValid());

    // A template keeps its type and its other properties.
    juce::ValueTree templateNode ("Method");
    templateNode.setProperty ("line", 12, nullptr);
    const juce::Uuid made;
    view.AddItem (made, "made", "", view.GetRootID(), templateNode);
    const auto node = view.GetValueTreeByID (made);
    EXPECT_EQ (node.getType().toString(), "Method");
    EXPECT_EQ ((int) node["line"], 12);
    EXPECT_EQ (node[COruTreeViewItem::itemIDKey].toString(), made.toString());
}

TEST_F (CJOruTreeViewTest, ClicksAndSelectionReachTheListeners)
{
    RecordingTreeListener listener;
    view.AddListener (&listener);
    Fill (view);
    UiDriver::TestWindow window (view, 200, 200);
    view.recalculateIfNeeded();

    // Rows are 20 high and the group is closed, so y 30 falls on row 1, which is leaf. The x of 60
    // lies to the right of the indent, where a click reaches the item.
    UiDriver::Click (view, { 60, 30 });
    EXPECT_EQ (listener.events.joinIntoString ("|"), "leaf selected|leaf clicked");

    listener.events.clear();
    UiDriver::Click (view, { 60, 10 });
    EXPECT_EQ (listener.events.joinIntoString ("|"), "leaf deselected|group selected|group clicked");
    // The view belongs to the fixture and outlives this local listener, so the listener has to be
    // taken out before it goes out of scope.
    view.RemoveListener (&listener);
}

TEST_F (CJOruTreeViewTest, RowsShowTheirNodesTextColourAndTooltip)
{
    Fill (view);
    view.GetValueTreeByID (leaf).setProperty (COruTreeViewItem::textColourKey, "FF00FF00", nullptr);
    UiDriver::TestWindow window (view, 200, 200);
    view.recalculateIfNeeded();

    // Looks only at leaf's row, y 20 to 40. Glyph edges are blended with the background, so one
    // pixel of the exact colour is enough to count as green text.
    const auto hasGreenText = [this]
    {
        auto image = view.createComponentSnapshot ({ 0, 20, 200, 20 }, false, 1.0f);

        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y) == juce::Colour (0xff00ff00))
                    return true;

        return false;
    };

    EXPECT_TRUE (hasGreenText());
    // The node's own colour applies only to an enabled, unselected row. The selection is undone
    // before disabling, so that each condition is tested alone.
    Item (view, leaf)->setSelected (true, true);
    EXPECT_FALSE (hasGreenText());
    Item (view, leaf)->setSelected (false, true);
    view.setEnabled (false);
    EXPECT_FALSE (hasGreenText());

    EXPECT_EQ (Item (view, leaf)->getTooltip(), "a leaf");
    QuietTreeView quiet;
    Fill (quiet);
    EXPECT_EQ (Item (quiet, leaf)->getTooltip(), "");
}
