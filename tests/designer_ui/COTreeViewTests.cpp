/*
 * Drives the tree view through its item API, real X key events, mouse clicks, the wheel and direct
 * drag calls. The items write to one log shared by the whole tree, so a test can compare the exact
 * sequence of notifications. The fixture builds the items detached; Attach hands the root to the
 * tree and empties the log, and Show puts the tree in a window, which input and painting need.
 * Rows are 20 high and each level indents by 20, which is where the coordinates and row numbers
 * below come from.
 */
#include "DesignerUiTest.h"

#include "designer_ui/COTreeView.h"
#include "designer_ui/COTreeViewport.h"

#include <X11/keysym.h>

namespace
{
/** An item that records what happens to it in a log the whole tree shares. */
struct LoggingItem : public COTreeViewItem
{
    // The log is held by reference, so it has to outlive the items.
    LoggingItem (juce::StringArray& logToUse, const juce::String& nameToUse, bool isGroup)
        : log (logToUse), name (nameToUse), group (isGroup)
    {
    }

    bool mightContainSubItems() override { return group; }
    juce::String getUniqueName() const override { return name; }
    void itemOpennessChanged (bool isNowOpen) override { log.add (name + (isNowOpen ? " opened" : " closed")); }
    // The event's x is relative to the item's own content, so a click at 50 on an item indented by
    // 40 is logged as 10.
    void itemClicked (const juce::MouseEvent& e) override { log.add (name + " clicked at " + juce::String (e.x)); }
    juce::var getDragSourceDescription() override { return dragDescription; }
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override { return acceptsItems; }
    // No item takes files, so a file drag finds no target anywhere in the tree.
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }

    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override
    {
        log.add (name + " got " + details.description.toString() + " at " + juce::String (insertIndex));
    }

    void filesDropped (const juce::StringArray& files, int insertIndex) override
    {
        log.add (name + " got files " + files.joinIntoString (",") + " at " + juce::String (insertIndex));
    }

    // The new item is handed to this one through addSubItem; the returned pointer is only for
    // access and must not be deleted by the caller.
    LoggingItem* Add (const juce::String& childName, bool isGroup = false)
    {
        auto* child = new LoggingItem (log, childName, isGroup);
        addSubItem (child);
        return child;
    }

    juce::StringArray& log;
    juce::String name;
    bool group;
    juce::var dragDescription;
    bool acceptsItems = true;
};

juce::String NameOf (COTreeViewItem* item)
{
    return item != nullptr ? item->getUniqueName() : "none";
}

juce::String Names (COTreeViewItem& parent)
{
    juce::StringArray names;

    for (int i = 0; i < parent.getNumSubItems(); ++i)
        names.add (parent.getSubItem (i)->getUniqueName());

    return names.joinIntoString (",");
}

/** A window content that keeps the keys the tree leaves to its parents, and can carry drags. */
struct TreeHost : public juce::Component, public juce::DragAndDropContainer
{
    // The focused tree sees a key first, and it arrives here only if the tree did not use it.
    // Returning true ends its journey, so passedOn holds exactly the keys the tree refused.
    bool keyPressed (const juce::KeyPress& key) override
    {
        passedOn.add (key.getKeyCode());
        return true;
    }

    void resized() override
    {
        if (auto* child = getChildComponent (0))
            child->setBounds (getLocalBounds());
    }

    juce::Array<int> passedOn;
};

/** root (hidden) with a [a1, a2], b and c [c1], all closed. */
class COTreeViewTest : public DesignerUiTest
{
protected:
    // The order of the calls sets the order of the rows: a, b, c at the top, with a1, a2 and c1
    // showing only when their groups are open.
    COTreeViewTest()
    {
        a = root.Add ("a", true);
        a1 = a->Add ("a1");
        a2 = a->Add ("a2");
        b = root.Add ("b");
        c = root.Add ("c", true);
        c1 = c->Add ("c1");
    }

    ~COTreeViewTest() override
    {
        // The window goes first, so nothing is showing when the tree lets go of the root. The root
        // is a member of the fixture, so it is detached while both it and the tree still exist.
        window.reset();
        tree.setRootItem (nullptr);
    }

    void Attach (bool rootVisible = false)
    {
        tree.setRootItemVisible (rootVisible);
        tree.setRootItem (&root);
        // Making a hidden root the tree's root logs \"root opened\"; clearing here lets tests
        // compare the log with only what they cause themselves.
        log.clear();
    }

    // Call after Attach. An ASSERT that fails in here leaves only this helper, not the test that
    // called it.
    void Show (int height = 200)
    {
        host.addAndMakeVisible (tree);
        window = std::make_unique<UiDriver::TestWindow> (host, 200, height);
        ASSERT_TRUE (PumpUntil ([this] { return tree.isShowing(); }));
        // Brings row positions up to date at once, so that the coordinates used right after Show
        // hit the intended rows.
        tree.recalculateIfNeeded();
    }

    LoggingItem* Find (const juce::String& name)
    {
        for (auto* item : { a, a1, a2, b, c, c1 })
            if (item->name == name)
                return item;

        return nullptr;
    }

    /** A key pressed and released on the tree's window as the X server sends it. */
    void Press (unsigned long keysym)
    {
        ASSERT_TRUE (UiDriver::XKey (tree, keysym, true));
        ASSERT_TRUE (UiDriver::XKey (tree, keysym, false));
    }

    /** The marker the tree shows for a drag over it; null when none. */
    COTreeView::InsertPointHighlight* Marker()
    {
        // The marker is a direct child of the tree, not of its viewport, so its position can be
        // compared in the tree's own coordinates.
        for (auto* child : tree.getChildren())
            if (auto* marker = dynamic_cast<COTreeView::InsertPointHighlight*> (child))
                return marker;

        return nullptr;
    }

    // Declared before root because root's initialiser takes a reference to it. Members are
    // destroyed in reverse order, so the log also outlives the items.
    juce::StringArray log;
    LoggingItem root{ log, "root", true };
    LoggingItem *a, *a1, *a2, *b, *c, *c1;
    COTreeView tree{ "tree" };
    TreeHost host;
    std::unique_ptr<UiDriver::TestWindow> window;
};
} // namespace

TEST_F (COTreeViewTest, SubItemsGoWhereTheirPositionSays)
{
    struct Case
    {
        int position;
        const char* order;
    };

    // A negative position, one equal to the count and one beyond it all append; others insert
    // before the item now at that index.
    const Case cases[] = { { -1, "a,b,c,n" }, { 3, "a,b,c,n" }, { 99, "a,b,c,n" }, { 0, "n,a,b,c" }, { 1, "a,n,b,c" } };

    for (const auto& check : cases)
    {
        auto* added = new LoggingItem (log, "n", false);
        root.addSubItem (added, check.position);
        EXPECT_EQ (Names (root), check.order) << "at " << check.position;
        EXPECT_EQ (added->getParentItem(), &root);
        // Names are one letter with a comma between, so the character index halved is the item's
        // index: in \"a,n,b,c\" the n is at 2, which gives item 1. Each pass must remove its n, or
        // the next case would start with four items.
        root.removeSubItem (root.getNumSubItems() - 1 == check.position ? check.position
                                                                        : Names (root).indexOf ("n") / 2);
    }

    EXPECT_EQ (Names (root), "a,b,c");
    // A null item and an index past the end are both ignored and leave the order as it was.
    root.addSubItem (nullptr);
    root.removeSubItem (7);
    EXPECT_EQ (Names (root), "a,b,c");
}

TEST_F (COTreeViewTest, OpennessOfDetachedAndAttachedItems)
{
    // Detached, default openness is closed whatever the sub-items.
    EXPECT_FALSE (a->isOpen());
    EXPECT_EQ (a->getNumRows(), 1);

    auto* open = new LoggingItem (log, "g", true);
    // Opened while detached, then the log is cleared, so the single \"g opened\" expected below
    // comes from addSubItem, which announces an item that is already open.
    open->setOpen (true);
    open->addSubItem (new LoggingItem (log, "g1", false));
    log.clear();
    root.addSubItem (open);
    EXPECT_EQ (log.joinIntoString ("|"), "g opened");
    root.removeSubItem (3);

    Attach();
    tree.setDefaultOpenness (true);
    EXPECT_TRUE (a->isOpen());
    // The default now means open, so going from default to explicitly open changes the stored
    // value but not what the user sees. Notifications follow the visible state, hence the empty
    // log.
    a->setOpenness (COTreeViewItem::opennessDefault);
    a->setOpenness (COTreeViewItem::opennessOpen);
    EXPECT_TRUE (log.isEmpty()) << log.joinIntoString ("|");

    a->toggleOpenness();
    EXPECT_EQ (log.joinIntoString ("|"), "a closed");
    // Toggling stores an explicit state, not the default, so a later change of the tree's default
    // no longer decides for this item.
    EXPECT_EQ (a->getOpenness(), COTreeViewItem::opennessClosed);
}

TEST_F (COTreeViewTest, HiddenRootIsOpenedWhenItBecomesTheRoot)
{
    tree.setRootItemVisible (false);
    tree.setRootItem (&root);
    // A hidden root has no row from which it could be opened, so the tree opens it itself;
    // otherwise a, b and c would never show.
    EXPECT_EQ (log.joinIntoString ("|"), "root opened");
    EXPECT_EQ (tree.getNumRowsInTree(), 3);
    EXPECT_EQ (NameOf (tree.getItemOnRow (0)), "a");
}

TEST_F (COTreeViewTest, RowNumbersAndLookupAgree)
{
    struct Case
    {
        bool rootVisible;
        const char* item;
        int row;
    };

    // In each case a is open and c closed. A visible root takes row 0 and pushes the rest down by
    // one: a2 goes from row 2 to row 3.
    const Case cases[] = {
        { false, "a", 0 }, { false, "a1", 1 }, { false, "a2", 2 },
        { false, "b", 3 }, { false, "c", 4 },  { false, "c1", 4 }, // inside the closed group: its parent's row
        { true, "a", 1 },  { true, "a2", 3 },  { true, "b", 4 },
    };

    for (const auto& check : cases)
    {
        Attach (check.rootVisible);
        a->setOpen (true);
        auto* item = Find (check.item);
        EXPECT_EQ (item->getRowNumberInTree(), check.row) << check.item << " root visible " << check.rootVisible;

        // The lookup is not reversible for c1: it reports row 4, but the item on row 4 is its
        // closed parent c.
        if (item != c1)
            EXPECT_EQ (tree.getItemOnRow (check.row), item) << check.item;
    }

    // The last case left the root visible and a open, so root, a, a1, a2, b and c fill rows 0 to
    // 5, and 6 is the first row past the end.
    EXPECT_EQ (tree.getItemOnRow (6), nullptr);
    EXPECT_EQ (tree.getItemOnRow (-1), nullptr);

    // The selection is searched in closed branches too.
    c1->setSelected (true, true);
    // The second argument says whether to deselect the others first; false adds b to the
    // selection. Results come in tree order, so b is item 0 although c1 was selected earlier.
    b->setSelected (true, false);
    EXPECT_EQ (tree.getSelectedItem (0), b);
    EXPECT_EQ (tree.getSelectedItem (1), c1);
    EXPECT_EQ (tree.getSelectedItem (2), nullptr);
    // The argument limits the depth: 1 covers the root and its direct sub-items, so b counts and
    // c1, one level further down, does not.
    EXPECT_EQ (root.countSelectedItemsRecursively (1), 1);
    a1->setSelected (true, true);
    EXPECT_EQ (tree.getNumSelectedItems(), 1);
}

TEST_F (COTreeViewTest, IndentFollowsRootRowAndButtons)
{
    struct Case
    {
        bool rootVisible, buttons;
        int rootIndent, topIndent, childIndent;
    };

    // A hidden root and hidden buttons each take 20 off every indent. For the root that gives 20
    // with both shown, 0 with the root hidden and -20 with neither; each level below adds 20.
    const Case cases[] = { { false, true, 0, 20, 40 }, { false, false, -20, 0, 20 }, { true, true, 20, 40, 60 } };

    for (const auto& check : cases)
    {
        Attach (check.rootVisible);
        tree.setOpenCloseButtonsVisible (check.buttons);
        EXPECT_EQ (root.getIndentX(), check.rootIndent);
        EXPECT_EQ (a->getIndentX(), check.topIndent);
        EXPECT_EQ (a1->getIndentX(), check.childIndent);
    }
}

TEST_F (COTreeViewTest, KeysMoveOpenAndCloseAsTheUserExpects)
{
    struct Case
    {
        const char* selected; // "" for none
        bool aOpen;
        unsigned long key;
        const char* selectedAfter;
        const char* events;
        bool passedOn;
    };

    // With nothing selected, Down lands on row 1 and Up on row 0. Left closes an open group, else
    // selects the parent if that has a row. Right opens a closed group, else moves one row down,
    // so it goes from an open a to a1 and from b to c. Return toggles a group but is passed on for
    // b, which cannot have sub-items.
    const Case cases[] = {
        { "", false, XK_Down, "b", "", false },
        { "", false, XK_Up, "a", "", false },
        { "a", false, XK_Up, "a", "", false },
        { "c", false, XK_Down, "c", "", false },
        { "b", false, XK_Home, "a", "", false },
        { "a", true, XK_End, "c", "", false },
        { "a", false, XK_Left, "a", "", false }, // top-level item: its parent is the hidden root
        { "a", true, XK_Left, "a", "a closed", false },
        { "a2", true, XK_Left, "a", "", false },
        { "a", false, XK_Right, "a", "a opened", false },
        { "a", true, XK_Right, "a1", "", false },
        { "b", false, XK_Right, "c", "", false },
        { "b", false, XK_Return, "b", "", true },
        { "c", false, XK_Return, "c", "c opened", false },
        { "b", false, XK_a, "b", "", true },
    };

    Attach();
    Show();
    // X key events go to the focused component, so without focus the cases would not reach the
    // tree.
    ASSERT_TRUE (UiDriver::FocusForSynthesizedKeys (tree));

    for (const auto& check : cases)
    {
        const juce::String start (check.selected);
        // Null means no item is spared. Without this, the second case, which wants no selection,
        // would start with b still selected from the first.
        root.deselectAllRecursively (nullptr);

        if (start.isNotEmpty())
            Find (start)->setSelected (true, true);

        // Openness carries over from the case before, so both groups are set each time. This may
        // itself log an event, so the log is cleared only afterwards.
        a->setOpen (check.aOpen);
        c->setOpen (false);
        log.clear();
        host.passedOn.clear();

        Press (check.key);

        EXPECT_EQ (NameOf (tree.getSelectedItem (0)), check.selectedAfter) << start << " key " << check.key;
        EXPECT_EQ (log.joinIntoString ("|"), check.events) << start << " key " << check.key;
        EXPECT_EQ (! host.passedOn.isEmpty(), check.passedOn) << start << " key " << check.key;
    }
}

TEST_F (COTreeViewTest, PagesAndEndsScrollTheSelectionIntoView)
{
    // Adds c2 to c31. With c open and a closed, the rows are a, b, c and 31 sub-items: 34 in all,
    // far more than the 5 that fit a height of 100.
    for (int i = 0; i < 30; ++i)
        c->Add ("c" + juce::String (i + 2));

    Attach();
    c->setOpen (true);
    Show (100);
    ASSERT_TRUE (UiDriver::FocusForSynthesizedKeys (tree));
    a->setSelected (true, true);

    // A page is the view's height less the selected row.
    Press (XK_Page_Down);
    // 100 less the selected row's 20 leaves 80, which is 4 rows, so the selection moves from row 0
    // to row 4.
    EXPECT_EQ (tree.getSelectedItem (0)->getRowNumberInTree(), 4);

    Press (XK_End);
    auto* last = tree.getSelectedItem (0);
    EXPECT_EQ (last->getRowNumberInTree(), tree.getNumRowsInTree() - 1);
    // The view scrolls just far enough to show the row's bottom edge. Row 33 has its top at 660,
    // so a 100 high view ends up at 660 + 20 - 100 = 580.
    EXPECT_EQ (tree.getViewport()->getViewPositionY(), last->getRowTop() + 20 - tree.getViewport()->getViewHeight());

    Press (XK_Page_Up);
    // The same page of 4 rows upwards: from row 33 to row 29, which is 34 - 5.
    EXPECT_EQ (tree.getSelectedItem (0)->getRowNumberInTree(), tree.getNumRowsInTree() - 5);

    Press (XK_Home);
    EXPECT_EQ (tree.getSelectedItem (0), a);
    EXPECT_EQ (tree.getViewport()->getViewPositionY(), 0);
}

TEST_F (COTreeViewTest, ClicksInTheButtonColumnToggleAndElsewhereSelect)
{
    Attach();
    a->setOpen (true);
    Show();
    log.clear();

    // b cannot have sub-items and shows no button, yet its column still toggles it.
    UiDriver::Click (tree, { 10, 70 });
    EXPECT_EQ (log.joinIntoString ("|"), "b opened");
    EXPECT_EQ (tree.getSelectedItem (0), nullptr);

    // Left of a1's button column nothing happens.
    log.clear();
    // y 30 is a1. Its content starts at 40 and its button column at 20, so x 10 lies outside both.
    UiDriver::Click (tree, { 10, 30 });
    EXPECT_TRUE (log.isEmpty()) << log.joinIntoString ("|");
    EXPECT_EQ (tree.getSelectedItem (0), nullptr);

    UiDriver::Click (tree, { 50, 30 });
    EXPECT_EQ (tree.getSelectedItem (0), a1);
    EXPECT_EQ (log.joinIntoString ("|"), "a1 clicked at 10");

    // Without buttons the indent margin selects, but the item hears no click.
    tree.setOpenCloseButtonsVisible (false);
    log.clear();
    // Hiding the buttons moves a2's indent from 40 to 20, so x 10 is still left of its content.
    UiDriver::Click (tree, { 10, 50 });
    EXPECT_EQ (tree.getSelectedItem (0), a2);
    EXPECT_TRUE (log.isEmpty()) << log.joinIntoString ("|");

    UiDriver::DoubleClick (tree, { 50, 10 });
    // The double click also selects and clicks the row, so the test looks for this one entry
    // instead of comparing the whole log.
    EXPECT_TRUE (log.contains ("a closed")) << log.joinIntoString ("|");
}

TEST_F (COTreeViewTest, SelectedRowIsPaintedFromItsIndentToTheRightEdge)
{
    Attach();
    Show();
    b->setSelected (true, true);

    const auto selectedColour = tree.findColour (juce::TreeView::selectedItemBackgroundColourId);
    const auto background = tree.findColour (juce::TreeView::backgroundColourId);
    // b is row 1, y 20 to 40, with its content from x 20. Samples at 25 and 190 therefore sit near
    // both ends of the highlight in a tree 200 wide.
    EXPECT_EQ (PixelOf (tree, 25, 30), selectedColour);
    EXPECT_EQ (PixelOf (tree, 190, 30), selectedColour);
    EXPECT_NE (PixelOf (tree, 25, 10), selectedColour);
    // The three closed rows end at y 60, so this samples the empty area below them.
    EXPECT_EQ (PixelOf (tree, 100, 150), background);
}

TEST_F (COTreeViewTest, OnlyRowsWithADescriptionCanBeDragged)
{
    Attach();
    Show();
    // An empty text counts as no description, so dragging b must start nothing. All groups are
    // closed here, which puts b at y 20 to 40 and c at 40 to 60.
    b->dragDescription = "";
    c->dragDescription = "c's data";

    UiDriver::MouseDown (tree, { 50, 30 });
    UiDriver::MouseDrag (tree, { 60, 40 });
    UiDriver::MouseDrag (tree, { 70, 60 });
    EXPECT_FALSE (host.isDragAndDropActive());
    UiDriver::MouseUp (tree, { 70, 60 });

    UiDriver::MouseDown (tree, { 50, 50 });
    UiDriver::MouseDrag (tree, { 60, 60 });
    UiDriver::MouseDrag (tree, { 70, 80 });
    EXPECT_TRUE (host.isDragAndDropActive());
    EXPECT_EQ (host.getCurrentDragDescription().toString(), "c's data");

    // Dropped back onto the middle of b, the drag goes into b.
    log.clear();
    UiDriver::MouseDrag (tree, { 60, 30 });
    EXPECT_NE (Marker(), nullptr);
    UiDriver::MouseUp (tree, { 60, 30 });
    // The log and the marker are checked only once the container reports that the drag is over.
    EXPECT_TRUE (PumpUntil ([this] { return ! host.isDragAndDropActive(); }));
    EXPECT_EQ (log.joinIntoString ("|"), "b got c's data at 0");
    EXPECT_EQ (Marker(), nullptr);
}

TEST_F (COTreeViewTest, DropsLandWhereTheMarkerShows)
{
    struct Case
    {
        juce::Point<int> at;
        const char* drop;
        // The insert position less 6 each way. Into b means its sub-items' indent 40 and its
        // bottom edge 80, so (34, 74). Before b means b's own indent 20 and its top edge 60, so
        // (14, 54).
        juce::Point<int> marker; // top-left: the marker is centred on the insert position
    };

    // Rows: a 0-20 (open), a1 20-40, a2 40-60, b 60-80, c 80-100; one level indents 20.
    const Case cases[] = {
        { { 60, 70 }, "b got row at 0", { 34, 74 } },     // middle half of a closed row: into it
        { { 60, 62 }, "root got row at 1", { 14, 54 } },  // upper half: before it
        { { 60, 58 }, "a got row at 2", { 34, 54 } },     // lower half of a last sub-item: after it
        { { 10, 58 }, "root got row at 1", { 14, 54 } },  // ... and left of its indent: after its group
        { { 60, 150 }, "root got row at 3", { 14, 94 } }, // below the last row: at the root's end
    };

    Attach();
    a->setOpen (true);
    Show();

    for (const auto& check : cases)
    {
        log.clear();
        // Calls the tree's drop target methods directly with made-up details, so each position is
        // tested without a mouse or a running drag. The point is relative to the tree.
        const juce::DragAndDropTarget::SourceDetails details (juce::var ("row"), &tree, check.at);
        tree.itemDragEnter (details);
        ASSERT_NE (Marker(), nullptr) << check.drop;
        EXPECT_EQ (Marker()->getPosition(), check.marker) << check.drop;
        tree.itemDropped (details);
        EXPECT_EQ (log.joinIntoString ("|"), check.drop);
        EXPECT_EQ (Marker(), nullptr);
    }

    // A target that does not take the drag shows no marker and gets nothing.
    b->acceptsItems = false;
    root.acceptsItems = false;
    log.clear();
    const juce::DragAndDropTarget::SourceDetails onB (juce::var ("row"), &tree, { 60, 62 });
    tree.itemDragMove (onB);
    EXPECT_EQ (Marker(), nullptr);
    tree.itemDropped (onB);

    tree.fileDragEnter ({ "/tmp/x.wav" }, 60, 70);
    EXPECT_EQ (Marker(), nullptr);
    tree.filesDropped ({ "/tmp/x.wav" }, 60, 70);
    EXPECT_TRUE (log.isEmpty()) << log.joinIntoString ("|");
}

TEST_F (COTreeViewTest, WheelScrollsOnlyWhileNoButtonIsHeld)
{
    // 30 sub-items make 33 rows, 660 high, so a view of 100 has room to scroll. b opens through
    // setOpen even though it says it cannot contain sub-items.
    for (int i = 0; i < 30; ++i)
        b->addSubItem (new LoggingItem (log, "b" + juce::String (i), false));

    Attach();
    b->setOpen (true);
    Show (100);

    UiDriver::MouseDown (tree, { 50, 50 });
    // The same wheel step is sent twice, first with the button down and then released, so the
    // button alone accounts for the difference.
    UiDriver::Wheel (tree, { 50, 50 }, -1.0f);
    EXPECT_EQ (tree.getViewport()->getViewPositionY(), 0);
    UiDriver::MouseUp (tree, { 50, 50 });

    UiDriver::Wheel (tree, { 50, 50 }, -1.0f);
    EXPECT_GT (tree.getViewport()->getViewPositionY(), 0);
}
