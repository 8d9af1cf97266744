/*
 * Saves and loads pane layouts through a properties file held in memory, using simple panes in
 * place of the designer's own. A fixture builds known rows, and the tests alter them or write keys
 * by hand, load, and compare the order, visibility and heights that result. Loading works in
 * stages that the tests take one at a time: the saved size must match the present one, then each
 * row's height must suit its open panes, and then the panes' own keys count. Keys start with the
 * manager's name, "main", followed by a row index or a pane name.
 */
#include "MainInterfaceTestTools.h"
#include "designer_ui/PaneManager.h"

namespace
{
/** A docked pane that may allow detaching. */
class LayoutPane : public CBasePane
{
public:
    LayoutPane (const juce::String& name, int minHeight, bool detachable)
        : CBasePane (nullptr, 100, minHeight, name), bDetachable (detachable)
    {
        titleBar.titleText = name;
    }

    // Decides whether a saved "detached" key can take effect: B refuses it below, while D accepts
    // it.
    bool CanBeDetached() const override { return bDetachable; }

    bool bDetachable;
};

using Values = std::vector<std::pair<juce::String, juce::String>>;

/** A designer whose pane manager, emptied of the designer's own panes, holds a top row A, B, C
    (and D when asked) and a bottom row "out". */
class PaneLayoutTest : public MainInterfaceTest
{
protected:
    void SetUp() override
    {
        MainInterfaceTest::SetUp();
        mi = std::make_unique<CMainInterface> ("");
        manager = mi->GetPaneManager();
        ASSERT_NE (manager, nullptr);
        // With the designer's panes gone, the rows a test adds are numbered from 0, which Row ()
        // and the "main.0" keys count on.
        manager->RemoveAllRows();
    }

    void TearDown() override
    {
        // The interface goes before the base class tears down its surroundings, and while the
        // panes it shows still exist.
        mi.reset();
        MainInterfaceTest::TearDown();
    }

    void BuildDefaultLayout (bool withDetachableD = false)
    {
        // The rows come first because a pane is added to a row by index. The three panes of the
        // top row take 0.3 each, and D, when wanted, takes the remaining 0.1.
        manager->AddRow (0.8);
        manager->AddRow (0.2);

        for (auto name : { "A", "B", "C" })
            Add (0, 0.3, name);

        if (withDetachableD)
            Add (0, 0.1, "D", 100, true);

        // The minimum height of 80, lower than the 100 of the other panes, lets a test shrink this
        // row while the top row refuses its own height.
        Add (1, 1.0, "out", 80);
    }

    // The fixture owns the pane; the interface and the manager are given plain pointers. It
    // becomes a child of the interface before the manager places it.
    LayoutPane* Add (int row, double proportion, const juce::String& name, int minHeight = 100, bool detachable = false)
    {
        auto* pane = panes.add (new LayoutPane (name, minHeight, detachable));
        mi->addAndMakeVisible (pane);
        manager->AddPane (pane, row, proportion);
        return pane;
    }

    // Returns null for an unknown name, and the tests use the result unchecked, so ask just for
    // panes that were added.
    LayoutPane* Pane (const juce::String& name)
    {
        for (auto* pane : panes)
            if (pane->GetPaneName() == name)
                return pane;

        return nullptr;
    }

    // The index must be valid, since juce::OwnedArray returns null outside its range and the
    // result is dereferenced at once.
    CPaneManagerRow& Row (int index) { return *manager->GetRows()[index]; }

    // An empty list gives an empty string, so Hidden (0) being "" means that no pane of the row is
    // closed.
    static juce::String Names (const juce::OwnedArray<CPaneManagerRow::TPane>& entries)
    {
        juce::StringArray names;

        for (auto* entry : entries)
            names.add (entry->pane->GetPaneName());

        return names.joinIntoString (",");
    }

    juce::String Order (int row) { return Names (Row (row).openPanes); }
    juce::String Hidden (int row) { return Names (Row (row).closedPanes); }

    /** The open panes stand left to right in list order, visible and side by side. */
    void ExpectLaidOutInOrder (int row)
    {
        // Starts at -1 so that a first pane at x = 0 passes the strict comparison.
        int x = -1;

        for (auto* entry : Row (row).openPanes)
        {
            EXPECT_TRUE (entry->pane->isVisible()) << entry->pane->GetPaneName();
            EXPECT_GT (entry->pane->getX(), x) << entry->pane->GetPaneName();
            // An open pane has no remembered place. A closed one keeps in savedIndex the position
            // it will return to.
            EXPECT_EQ (entry->savedIndex, -1) << entry->pane->GetPaneName();
            x = entry->pane->getX();
        }
    }

    std::unique_ptr<juce::PropertiesFile> FileWith (const Values& values)
    {
        juce::PropertiesFile::Options options;
        // Keeps the settings in memory: the path is needed to construct the object, but nothing is
        // written to it.
        options.doNotSave = true;
        auto file = std::make_unique<juce::PropertiesFile> (home.GetFolder().getChildFile ("layout.settings"), options);

        for (auto& [key, value] : values)
            file->setValue (key, value);

        return file;
    }

    /** A file of the main interface's present size and row heights holding the given keys besides. */
    std::unique_ptr<juce::PropertiesFile> SameSizeFileWith (Values values)
    {
        // The present heights go in front of the given keys, and a later setValue replaces an
        // earlier one. A test that passes "99" for row 0 therefore gets 99, not the present
        // height.
        for (int i = 0; i < manager->GetRows().size(); ++i)
            values.insert (values.begin(),
                           { "main." + juce::String (i) + ".pane.row.height", juce::String (Row (i).height) });

        // Appended last so that the sizes match whatever was passed in. Otherwise the whole layout
        // would be refused.
        values.push_back ({ "prev paneManager width", juce::String (mi->getWidth()) });
        values.push_back ({ "prev paneManager height", juce::String (mi->getHeight()) });
        return FileWith (values);
    }

    // The panes outlive the main interface that shows them.
    juce::OwnedArray<LayoutPane> panes;
    std::unique_ptr<CMainInterface> mi;
    // Owned by the interface, so it must not be used after mi is reset.
    CPaneManager* manager = nullptr;
};
} // namespace

TEST_F (PaneLayoutTest, PaneManagerFillsTheMainInterfaceOfDesignerAndClient)
{
    EXPECT_EQ (manager->name, "main");
    EXPECT_EQ (manager->GetParent(), mi.get());
    EXPECT_EQ (mi->getWidth(), 1280);

    manager->AddRow (1.0);
    auto* only = Add (0, 1.0, "only");
    mi->setSize (1400, 900);
    // A single pane with the full share of a single row covers the whole interface, also after a
    // resize.
    EXPECT_EQ (only->getBounds(), juce::Rectangle<int> (0, 0, 1400, 900));

    // The manager pointer is stale from here on, so the checks below ask the client for its own.
    mi.reset();
    CMainInterface client ("NON_DEBUG_CLIENT3");
    ASSERT_NE (client.GetPaneManager(), nullptr);
    EXPECT_EQ (client.GetPaneManager()->GetParent(), &client);
    EXPECT_EQ (client.GetPaneManager()->name, "main");
}

// A round trip: rearrange, save, undo the rearrangement by hand, load, and expect the saved
// arrangement again. Undoing it first shows that the load does the work.
TEST_F (PaneLayoutTest, SavedLayoutReplacesTheDefaultArrangement)
{
    BuildDefaultLayout();

    // The user puts C first and closes B.
    manager->PerformTitleBarMenuItem (Pane ("C"), CPaneManager::moveLeftItem);
    manager->PerformTitleBarMenuItem (Pane ("C"), CPaneManager::moveLeftItem);
    // Each move is one place: A,B,C becomes A,C,B and then C,A,B.
    ASSERT_EQ (Order (0), "C,A,B");
    Pane ("B")->SetState (3);
    // Closing B remembers its place in C,A,B, index 2, which is saved below as its pre-hide index.
    manager->TogglePaneVisibility (Pane ("B"));
    ASSERT_EQ (Hidden (0), "B");

    auto file = FileWith ({});
    mi->SaveToPropertiesFile (*file);
    EXPECT_EQ (file->getIntValue ("prev paneManager width"), 1280);
    EXPECT_EQ (file->getIntValue ("prev paneManager height"), 650);
    EXPECT_EQ (file->getIntValue ("main.0.pane.row.height"), Row (0).height);
    EXPECT_EQ (file->getIntValue ("main.1.pane.row.height"), Row (1).height);
    EXPECT_EQ (file->getValue ("main.C.pane.visible"), "1");
    EXPECT_EQ (file->getValue ("main.C.pane.index"), "0");
    EXPECT_EQ (file->getValue ("main.A.pane.index"), "1");
    // Hidden is stored as an empty text. A missing key counts as visible on loading, so it is the
    // later load, which hides B again, that proves the key was written.
    EXPECT_EQ (file->getValue ("main.B.pane.visible"), "");
    EXPECT_EQ (file->getValue ("main.B.pane.pre-hide-index"), "2");
    // A closed pane has no place among the open ones, so its old position goes under a key of its
    // own.
    EXPECT_FALSE (file->containsKey ("main.B.pane.index"));
    EXPECT_EQ (file->getValue ("main.B.pane.state"), "3");
    EXPECT_EQ (file->getValue ("main.out.pane.index"), "0");
    EXPECT_TRUE (file->containsKey ("main.A.pane.width"));

    // Back to the default order with B shown, and other row heights in the file.
    manager->TogglePaneVisibility (Pane ("B"));
    // B has returned at index 2, giving C,A,B. The two moves then lead over A,C,B to A,B,C.
    manager->PerformTitleBarMenuItem (Pane ("C"), CPaneManager::moveRightItem);
    manager->PerformTitleBarMenuItem (Pane ("C"), CPaneManager::moveRightItem);
    ASSERT_EQ (Order (0), "A,B,C");
    // 446 and 200 leave 4 of the 650 pixels of height, and the lower row is expected to start
    // below the resizer bar.
    file->setValue ("main.0.pane.row.height", 446);
    file->setValue ("main.1.pane.row.height", 200);

    mi->LoadFromPropertiesFile (*file);
    EXPECT_EQ (Order (0), "C,A");
    EXPECT_EQ (Hidden (0), "B");
    // The remembered place comes from the file, so showing B later works as if it had been closed
    // in this session.
    EXPECT_EQ (Row (0).closedPanes[0]->savedIndex, 2);
    EXPECT_FALSE (Pane ("B")->isVisible());
    EXPECT_EQ (Pane ("B")->GetState(), 3);
    ExpectLaidOutInOrder (0);
    EXPECT_EQ (Order (1), "out");
    EXPECT_EQ (Row (0).height, 446);
    EXPECT_EQ (Row (1).height, 200);
    EXPECT_EQ (Pane ("C")->getHeight(), 446);
    EXPECT_EQ (Pane ("out")->getY(), 446 + CPaneManagerRow::resizerBarThickness);

    // Showing B again puts it back where it was closed.
    manager->TogglePaneVisibility (Pane ("B"));
    EXPECT_EQ (Order (0), "C,A,B");
    // Showing a pane ends the closed state 3 that the file had brought back.
    EXPECT_EQ (Pane ("B")->GetState(), 0);
}

TEST_F (PaneLayoutTest, LayoutOfAnotherSizeIsNotApplied)
{
    BuildDefaultLayout();
    // A size other than the starting one, so that the saved sizes below can miss it by a single
    // pixel.
    mi->setSize (1400, 900);
    auto height = Row (0).height;

    struct Case
    {
        Values size;
        const char* line;
    };

    // One pixel off in either direction is enough to refuse a layout, and a missing size reads as
    // 0. Each expected log line is different, so a line left by an earlier case cannot satisfy a
    // later one.
    const Case cases[] = {
        { { { "prev paneManager width", "1400" }, { "prev paneManager height", "901" } },
          "PaneManager initialization mismatch: prevWidth 1400, prevHeight 901 compW 1400, compH 900" },
        { { { "prev paneManager width", "1399" }, { "prev paneManager height", "900" } },
          "PaneManager initialization mismatch: prevWidth 1399, prevHeight 900 compW 1400, compH 900" },
        { {}, "PaneManager initialization mismatch: prevWidth 0, prevHeight 0 compW 1400, compH 900" },
        { { { "prev paneManager width", "1400" } },
          "PaneManager initialization mismatch: prevWidth 1400, prevHeight 0 compW 1400, compH 900" },
    };

    for (auto& c : cases)
    {
        auto values = c.size;
        // These keys would give the order C,A with B hidden if they were applied. 300 is above the
        // row's minimum of 100, so the size is the one reason to refuse them.
        values.push_back ({ "main.0.pane.row.height", "300" });
        values.push_back ({ "main.C.pane.index", "0" });
        values.push_back ({ "main.A.pane.index", "1" });
        values.push_back ({ "main.B.pane.visible", "" });

        mi->LoadFromPropertiesFile (*FileWith (values));
        EXPECT_EQ (Order (0), "A,B,C") << c.line;
        EXPECT_EQ (Hidden (0), "") << c.line;
        EXPECT_EQ (Row (0).height, height) << c.line;
        EXPECT_TRUE (Messages (DesignerLog()).contains (c.line)) << c.line;
    }
}

TEST_F (PaneLayoutTest, VisiblePanesAreOrderedBySavedIndex)
{
    BuildDefaultLayout();

    struct Case
    {
        const char* a;
        const char* b;
        const char* c;
        const char* order;
    };

    // Null: no key. Each case starts from the order the one before left; equal indices keep the
    // order the exchange sort leaves, which need not be the order they had.
    const Case cases[] = {
        { "1", "1", "0", "C,B,A" }, { "1", "2", "0", "C,A,B" },
        { "2", "0", "1", "B,C,A" }, { nullptr, nullptr, nullptr, "B,C,A" },
        { "0", "0", "0", "B,C,A" }, { "0", "1", "2", "A,B,C" },
    };

    for (auto& c : cases)
    {
        Values values;

        // A null index writes no key at all, which differs from writing 0.
        for (auto [name, index] : { std::pair ("A", c.a), std::pair ("B", c.b), std::pair ("C", c.c) })
            if (index != nullptr)
                values.push_back ({ juce::String ("main.") + name + ".pane.index", index });

        mi->LoadFromPropertiesFile (*SameSizeFileWith (values));
        // In the first case A = 1, B = 1, C = 0. C is smaller than A and the two change places,
        // giving C,B,A, where a stable sort would give C,A,B. In the second case B = 2 is larger
        // than A = 1, so those two swap to C,A,B. Reordering the cases would change the expected
        // results.
        EXPECT_EQ (Order (0), c.order) << c.order;
        EXPECT_EQ (Hidden (0), "");
        ExpectLaidOutInOrder (0);
    }
}

TEST_F (PaneLayoutTest, VisibilityDetachingAndStateComeFromThePanesKeys)
{
    BuildDefaultLayout();

    struct Case
    {
        Values values;
        const char* order;
        const char* hidden;
        // State 3 is kept while B is hidden and becomes 0 when B is visible, while state 1 is kept
        // on a visible pane. Without a state key B stays at 0, even when hidden.
        int stateOfB;
    };

    const Case cases[] = {
        // Hidden when saved: back in the hidden list, with its pre-hide index and closed state.
        { { { "main.B.pane.visible", "" }, { "main.B.pane.pre-hide-index", "1" }, { "main.B.pane.state", "3" } },
          "A,C",
          "B",
          3 },
        // No visible key: visible.
        { {}, "A,B,C", "", 0 },
        // Marked detached but not detachable: stays in its row as its visible key says.
        { { { "main.B.pane.detached", "1" } }, "A,B,C", "", 0 },
        { { { "main.B.pane.detached", "1" }, { "main.B.pane.visible", "" }, { "main.B.pane.pre-hide-index", "1" } },
          "A,C",
          "B",
          0 },
        // Visible with the closed state: back to normal.
        { { { "main.B.pane.state", "3" } }, "A,B,C", "", 0 },
        { { { "main.B.pane.state", "1" } }, "A,B,C", "", 1 },
    };

    for (auto& c : cases)
    {
        // Every case starts from all panes shown.
        if (Hidden (0).isNotEmpty())
            manager->TogglePaneVisibility (Pane ("B"));

        // Reset after B is shown again, so the state checked below comes from the file and not
        // from the case before.
        Pane ("B")->SetState (0);

        mi->LoadFromPropertiesFile (*SameSizeFileWith (c.values));
        SCOPED_TRACE (juce::String (c.order) + " / " + c.hidden);
        EXPECT_EQ (Order (0), c.order);
        EXPECT_EQ (Hidden (0), c.hidden);
        EXPECT_EQ (Pane ("B")->isVisible(), juce::String (c.hidden).isEmpty());
        EXPECT_EQ (Pane ("B")->GetState(), c.stateOfB);
        EXPECT_FALSE (Pane ("B")->IsDetached());
        ExpectLaidOutInOrder (0);

        // Both cases that hide B save 1 as its pre-hide index.
        if (Hidden (0).isNotEmpty())
            EXPECT_EQ (Row (0).closedPanes[0]->savedIndex, 1);
    }
}

// A height that is too small rejects everything saved for that row, not just the number. The other
// row is still judged on its own.
TEST_F (PaneLayoutTest, RowHeightsBelowThePanesMinimumLeaveTheRowAsItWas)
{
    BuildDefaultLayout();
    auto top = Row (0).height;
    auto bottom = Row (1).height;

    // 99 is below the top row's minimum of 100; the bottom row's 80 fits.
    mi->LoadFromPropertiesFile (*SameSizeFileWith ({ { "main.0.pane.row.height", "99" },
                                                     { "main.C.pane.index", "0" },
                                                     { "main.A.pane.visible", "" },
                                                     { "main.1.pane.row.height", "80" } }));
    // Had the pane keys been used, A would be hidden and C would stand first.
    EXPECT_EQ (Order (0), "A,B,C");
    EXPECT_EQ (Hidden (0), "");
    EXPECT_TRUE (Pane ("A")->isVisible());

    // The rows are laid out again from the heights they have now.
    EXPECT_GT (Row (0).height, top);
    // The bottom row started with about a fifth of 650 and accepted 80. The two heights then no
    // longer fill the window, and the new layout gives the top row more.
    EXPECT_LT (Row (1).height, bottom);
}

// With no open pane in the row there is no minimum to keep: 37 is taken although "out" needs 80
// when it is open.
TEST_F (PaneLayoutTest, RowWithoutVisiblePanesTakesTheSavedHeight)
{
    BuildDefaultLayout();
    manager->TogglePaneVisibility (Pane ("out"));
    ASSERT_EQ (Hidden (1), "out");

    struct Case
    {
        const char* height;
        int expected;
    };

    // Null: no key. A negative height leaves the row alone.
    const Case cases[] = { { "0", 0 }, { nullptr, 0 }, { "37", 37 }, { "-1", 37 } };

    // The cases build on each other: -1 expects the 37 that the case before it left.
    for (auto& c : cases)
    {
        // The sizes are written out here because SameSizeFileWith would add the present row
        // height, and one case needs that key to be missing.
        Values values = { { "main.out.pane.visible", "" },
                          { "main.out.pane.pre-hide-index", "0" },
                          { "prev paneManager width", "1280" },
                          { "prev paneManager height", "650" } };

        if (c.height != nullptr)
            values.push_back ({ "main.1.pane.row.height", c.height });

        mi->LoadFromPropertiesFile (*FileWith (values));
        EXPECT_EQ (Row (1).height, c.expected) << (c.height == nullptr ? "none" : c.height);
        EXPECT_EQ (Hidden (1), "out");
        EXPECT_FALSE (Pane ("out")->isVisible());
    }
}

TEST_F (PaneLayoutTest, DetachedPaneIsDetachedAgainFromItsOwnKeys)
{
    BuildDefaultLayout (true);
    ASSERT_EQ (Order (0), "A,B,C,D");

    // A damaged placement cannot make a window: the pane stays in its row.
    mi->LoadFromPropertiesFile (*SameSizeFileWith ({ { "main.D.pane.detached", "1" },
                                                     { "main.D.pane.detachedRow", "0" },
                                                     { "main.D.pane.detachedCol", "3" },
                                                     { "main.D.pane.detachedWidth", "0" } }));
    // The saved width of 0 makes the placement unusable, so the pane is treated as if it had not
    // been detached.
    EXPECT_EQ (Order (0), "A,B,C,D");
    EXPECT_FALSE (Pane ("D")->IsDetached());
    EXPECT_TRUE (manager->GetDetachedPanes().isEmpty());

    // Set on the pane and in the file alike, so the 0 expected after loading shows that detaching
    // clears the closed state.
    Pane ("D")->SetState (3);
    mi->LoadFromPropertiesFile (*SameSizeFileWith ({ { "main.D.pane.detached", "1" },
                                                     { "main.D.pane.index", "0" },
                                                     { "main.D.pane.state", "3" },
                                                     { "main.D.pane.detachedRow", "0" },
                                                     { "main.D.pane.detachedCol", "3" },
                                                     { "main.D.pane.detachedWidth", "150" },
                                                     { "main.D.pane.detachedWidthPct", "0.1" },
                                                     { "main.D.pane.detachedHidden", "1" } }));
    // D leaves the row altogether: it is neither open nor in the hidden list, and its saved index
    // of 0 does not push A aside.
    EXPECT_EQ (Order (0), "A,B,C");
    EXPECT_EQ (Hidden (0), "");
    ExpectLaidOutInOrder (0);
    ASSERT_EQ (manager->GetDetachedPanes().size(), 1);
    EXPECT_EQ (manager->GetDetachedPanes()[0]->pane, Pane ("D"));
    EXPECT_TRUE (Pane ("D")->IsDetached());
    EXPECT_EQ (Pane ("D")->GetState(), 0);
    // The width comes from the pane's detachedWidth key, which the damaged placement above had as
    // 0.
    EXPECT_EQ (Pane ("D")->GetDetachRecord().width, 150);

    // Saved while detached: only the pane's own keys, which say it is detached.
    auto file = FileWith ({});
    mi->SaveToPropertiesFile (*file);
    EXPECT_EQ (file->getValue ("main.D.pane.detached"), "1");
    EXPECT_EQ (file->getValue ("main.D.pane.detachedCol"), "3");
    // A place and a visible flag belong to panes in a row. Writing them for D would contradict its
    // detached key.
    EXPECT_FALSE (file->containsKey ("main.D.pane.visible"));
    EXPECT_FALSE (file->containsKey ("main.D.pane.index"));
    // The index counts the open panes of the row, here A, B and C, so C has 2.
    EXPECT_EQ (file->getValue ("main.C.pane.index"), "2");
}
