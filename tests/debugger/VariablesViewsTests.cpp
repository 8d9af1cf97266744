// The variables tree view's column bars, the threads sub-pane's split, and the variables rows'
// batch mode and array placeholders, without a debugged program.
#include "debugger/OutputPane.h"
#include "debugger/ThreadsSubPane.h"
#include "debugger/VariablesTreeView.h"
#include "debugger/VariablesValueTreeItem.h"

#include <gtest/gtest.h>

namespace
{
// Presses the bar, drags it by dx and releases it, as the mouse would.
void DragBar (CPaneResizerBar& bar, int dx)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The press position is fixed at x = 0, so the x passed in is also the distance dragged. The
    // last argument tells the bar whether the mouse has moved since the press.
    auto event = [&] (float x, bool dragged)
    {
        return juce::MouseEvent (source, { x, 1.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &bar, &bar, now, { 0.0f, 1.0f }, now, 1, dragged);
    };

    // The press has to come first, as a drag is measured from where it began; the release repeats
    // the final position.
    bar.mouseDown (event (0.0f, false));
    bar.mouseDrag (event ((float) dx, true));
    bar.mouseUp (event ((float) dx, true));
}

// A view width and two column shares, with the left edges expected for the two bars.
struct TBarCase
{
    int width;
    double nameFraction, valueFraction;
    int bar0, bar1;
};
} // namespace

TEST (VariablesTreeView, BarsFollowTheFractionsWithTheLeastColumnWidth)
{
    // A bar is 2 wide and the second column starts behind the first bar. At width 1000 the name
    // column takes 400, the value column runs from 402 for 300, and the second bar lands at 702.
    // At width 200 the shares would give 80 and 60, so both rise to 100 and the second bar goes to
    // 202, past the view's right edge.
    const TBarCase cases[] = {
        { 1000, 0.4, 0.3, 400, 702 },
        { 200, 0.4, 0.3, 100, 202 }, // both columns held at 100
        { 800, 0.25, 0.5, 200, 602 },
        { 800, 0.0, 0.0, 100, 202 }, // a stored share that was no number
    };

    for (auto& c : cases)
    {
        CVariablesTreeView view ("class tab", nullptr);
        view.nameColumnFraction = c.nameFraction;
        view.valueColumnFraction = c.valueFraction;
        view.setSize (c.width, 300);
        view.resized();
        EXPECT_EQ (view.GetResizerBar (0)->getBounds(), juce::Rectangle<int> (c.bar0, 0, 2, 300)) << c.width;
        EXPECT_EQ (view.GetResizerBar (1)->getBounds(), juce::Rectangle<int> (c.bar1, 0, 2, 300)) << c.width;
    }
}

TEST (VariablesTreeView, DraggedBarsStopAtTheLeastColumnWidths)
{
    CVariablesTreeView view ("locals tab", nullptr);
    // The default shares 0.4 and 0.3 put the bars at 400 and 702, the starting points of the drags
    // below.
    view.setSize (1000, 300);
    auto& bar0 = *view.GetResizerBar (0);
    auto& bar1 = *view.GetResizerBar (1);

    // Aims at x = 50 but stops at 100, the least width of the name column; the share becomes 100 /
    // 1000.
    DragBar (bar0, 50 - 400);
    EXPECT_EQ (bar0.getX(), 100);
    EXPECT_DOUBLE_EQ (view.nameColumnFraction, 0.1);
    EXPECT_EQ (bar1.getX(), 702); // the other bar stays until the next layout

    // Aims at 690. The value column must keep 100 in front of the second bar at 702, which leaves
    // 600 for this 2-wide bar.
    DragBar (bar0, 690 - 100);
    EXPECT_EQ (bar0.getX(), 702 - 2 - 100);

    // The last column keeps 100 too, so the bar stops at 1000 - 2 - 100 = 898. The value share is
    // measured from the end of the first bar, 602, and not from the view's edge.
    DragBar (bar1, 990 - 702);
    EXPECT_EQ (bar1.getX(), 898);
    EXPECT_DOUBLE_EQ (view.valueColumnFraction, (898.0 - 602.0) / 1000.0);

    // A drag that ends where it began changes nothing.
    const auto name = view.nameColumnFraction;
    DragBar (bar0, 0);
    EXPECT_EQ (bar0.getX(), 600);
    EXPECT_DOUBLE_EQ (view.nameColumnFraction, name);
}

TEST (VariablesTreeView, ColumnSharesSurviveThePreferencesFile)
{
    // A temporary file keeps the test away from the user's real settings.
    juce::TemporaryFile temp (".settings");
    juce::PropertiesFile::Options options;
    juce::PropertiesFile props (temp.getFile(), options);

    CVariablesTreeView saved ("class tab", nullptr);
    saved.nameColumnFraction = 0.25;
    saved.valueColumnFraction = 0.5;
    saved.SaveToPropertiesFile (props, "class");
    EXPECT_EQ (props.getDoubleValue ("debugger vars col width.class.0"), 0.25);
    EXPECT_EQ (props.getDoubleValue ("debugger vars col width.class.1"), 0.5);

    CVariablesTreeView loaded ("class tab", nullptr);
    // The size is set before loading, so the loaded shares must move the bars by themselves: 0.25
    // of 800 is 200, and 202 + 400 is 602.
    loaded.setSize (800, 100);
    loaded.LoadFromPropertiesFile (props, "class");
    EXPECT_EQ (loaded.GetResizerBar (0)->getX(), 200);
    EXPECT_EQ (loaded.GetResizerBar (1)->getX(), 602);

    // Keys of another prefix are missing: the shares stay.
    CVariablesTreeView other ("locals tab", nullptr);
    other.LoadFromPropertiesFile (props, "locals");
    EXPECT_DOUBLE_EQ (other.nameColumnFraction, 0.4);
    EXPECT_DOUBLE_EQ (other.valueColumnFraction, 0.3);
}

TEST (ThreadsSubPane, SplitFollowsItsShareAndDragsKeepBothListsWide)
{
    CThreadsSubPane pane (nullptr);
    // The list share starts at 0.4: the bar sits at 400 and, being 2 wide, leaves 598 for the call
    // stack.
    pane.setSize (1000, 200);
    EXPECT_EQ (pane.GetThreadList().getBounds(), juce::Rectangle<int> (0, 0, 400, 200));
    EXPECT_EQ (pane.GetResizerBar().getX(), 400);
    EXPECT_EQ (pane.GetCallStackList().getBounds(), juce::Rectangle<int> (402, 0, 598, 200));

    // Aims at 100 and stops at 150, the least list width here. Both lists are laid out again
    // during the drag, without a separate resize.
    DragBar (pane.GetResizerBar(), 100 - 400);
    EXPECT_EQ (pane.GetResizerBar().getX(), 150);
    EXPECT_EQ (pane.GetThreadList().getWidth(), 150);
    EXPECT_EQ (pane.GetCallStackList().getX(), 152);

    // The call stack keeps 150 as well: 1000 - 2 - 150 = 848, which is also the new share in
    // thousandths.
    DragBar (pane.GetResizerBar(), 900 - 150);
    EXPECT_EQ (pane.GetResizerBar().getX(), 848);
    EXPECT_DOUBLE_EQ (pane.GetThreadListProportion(), 0.848);
}

TEST (VariablesValueTreeItem, BatchModeDefersOneRefresh)
{
    auto node = COutputPane::createTree ("root");
    node.appendChild (COutputPane::createTree ("a"), nullptr);
    CVariablesValueTreeItem item (node, nullptr);

    item.SetBatchMode (true);
    // In batch mode the request is just remembered, so no rows appear yet; switching the mode off
    // carries it out once.
    item.refreshSubItems();
    EXPECT_TRUE (item.IsRefreshPending());
    EXPECT_EQ (item.getNumSubItems(), 0);

    item.SetBatchMode (false);
    EXPECT_FALSE (item.IsRefreshPending());
    EXPECT_EQ (item.getNumSubItems(), 1);

    // Nothing pending: switching off again changes nothing.
    node.appendChild (COutputPane::createTree ("b"), nullptr);
    // Node "b" is already in the tree but gets no row, because no refresh was asked for since the
    // last one ran.
    item.SetBatchMode (false);
    EXPECT_EQ (item.getNumSubItems(), 1);
}

TEST (VariablesValueTreeItem, PlaceholdersAreNotCountedAsElementsAndNeverGetRows)
{
    auto node = COutputPane::createTree ("data");
    COutputPane::AddPlaceholderChild (node, "<empty>");
    CVariablesValueTreeItem empty (node, nullptr);
    EXPECT_EQ (empty.GetNumArraySubItems(), 0);
    EXPECT_EQ (node.getChild (0)["name"].toString(), "<empty>");
    // A property that is absent reads as false, so this holds whether it was left out or set to
    // false.
    EXPECT_FALSE ((bool) node.getChild (0)["prevent expansion"]);

    auto other = COutputPane::createTree ("object");
    // An empty name falls back to a default text, so the placeholder still has a name.
    COutputPane::AddPlaceholderChild (other, {});
    EXPECT_EQ (other.getChild (0)["name"].toString(), "variable placeholder");

    // 50 elements, a next-slice and an expand-all placeholder.
    auto array = COutputPane::createTree ("big");

    for (int i = 0; i < 50; ++i)
        array.appendChild (COutputPane::createTree ("[" + juce::String (i) + "]"), nullptr);

    juce::ValueTree more ("expand array placeholder");
    more.setProperty ("expand array placeholder", true, nullptr);
    more.setProperty ("array placeholder ID", juce::Uuid().toString(), nullptr);
    array.appendChild (more, nullptr);
    juce::ValueTree all ("expand all array placeholder");
    all.setProperty ("expand all array placeholder", true, nullptr);
    array.appendChild (all, nullptr);

    // A ValueTree is a shared handle, so changes the item made to its node would show in array
    // below.
    CVariablesValueTreeItem big (array, nullptr);
    EXPECT_TRUE (big.HasArrayExpansionPlaceholderChild());
    EXPECT_EQ (big.GetNumArraySubItems(), 50);

    // An id that no row owns changes nothing.
    EXPECT_FALSE (big.ExpandArrayForSubItem (juce::Uuid().toString()));
    // The 50 elements and both placeholders are still there.
    EXPECT_EQ (array.getNumChildren(), 52);

    // A placeholder row's own node never gets sub-rows.
    CVariablesValueTreeItem placeholderRow (node.getChild (0), nullptr);
    placeholderRow.refreshSubItems();
    EXPECT_EQ (placeholderRow.getNumSubItems(), 0);
}

TEST (OutputPane, VariablesAreSortedThisFirstThenIgnoringCase)
{
    juce::OwnedArray<CJavaVariable> records;

    for (auto name : { "Beta", "alpha", "this", "Alpha" })
        records.add (new CJavaVariable())->fieldName = name;

    CJavaVariablePointerComparator comparator;
    records.sort (comparator, true);
    juce::StringArray names;

    for (auto* record : records)
        names.add (record->fieldName);

    EXPECT_EQ (names, (juce::StringArray{ "this", "Alpha", "alpha", "Beta" }));
    // After sorting, index 2 is "alpha"; the search has to return that very record, not a copy. A
    // newly made Uuid is random and matches none, which gives null.
    EXPECT_EQ (COutputPane::GetVariableWithIDInternal (records, records[2]->variableUuid), records[2]);
    EXPECT_EQ (COutputPane::GetVariableWithIDInternal (records, juce::Uuid()), nullptr);
}
