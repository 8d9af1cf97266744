// The designer's rack through the mouse: the cabinet menu, the add-module menu of the user's
// library, and a module's own menu.
#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "document/GuiDesignerPanel.h"
#include "java/JavaModule.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "store/KorvaleWeb.h"
#include "support/JavaTestTools.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

namespace
{
class RackAppTest : public MainInterfaceTest
{
protected:
    void TearDown() override
    {
        KorvaleWeb::DeleteInstance();
        MainInterfaceTest::TearDown();
    }

    /** Builds the designed module and enters its package in the user's library as "Tester". */
    void PublishDesignedModule (CMainInterface& mi)
    {
        auto jar = BuildModuleJar (mi);
        ASSERT_FALSE (jar.isEmpty());
        auto package = home.GetFolder().getChildFile ("Tester.module");
        const auto className = TopLevelClassOf (jar);
        WriteTree (MakePackage (className, jar, 360), package);

        TCatItem item;
        item.productID = "301";
        item.name = "Tester";
        item.productType = "modules";
        item.category = "Effect";
        item.bOwnedByUser = true;
        item.fullyQualifiedPackage = className;
        item.filePath = package.getFullPathName();
        item.revisionNumber = 1;
        KorvaleWeb::GetInstance()->GetCatalog().AddItem (item);
    }

    static void RightClick (juce::Component& component, juce::Point<int> where)
    {
        UiDriver::Click (component, where, false, juce::ModifierKeys::rightButtonModifier);
        PumpFor (100);
    }
};
} // namespace

TEST_F (RackAppTest, ModulesAddedFromTheCabinetMenuAndDuplicatedFromTheirOwnMenuAreOneStepEach)
{
    CMainWindow window ("Korvale Module Designer", "");
    auto& mi = *window.GetMainInterface();
    ASSERT_TRUE (PumpUntil ([&] { return window.isShowing(); }));
    PublishDesignedModule (mi);

    // A cabinet above the test cabinet, as a test run can leave one.
    auto* rack = mi.GetCabinetManager();
    auto* extra = rack->Add (0, false);
    ASSERT_TRUE (PumpUntil ([&] { return extra->isShowing(); }));
    auto& undo = rack->undoManager;
    undo.clearUndoHistory();

    responder.PushMenuItem ("Tester");
    RightClick (*extra, { extra->leftWidth + 20, 100 });
    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_NE (ScriptedResponder::FindMenuItemId (responder.GetLastRequest().menu, "Tester"), 0);
    ASSERT_EQ (extra->GetNumModules(), 1);
    auto* added = extra->GetModuleAt (0);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Add Tester"));
    EXPECT_EQ (rack->selectedModuleIDs, juce::Array<unsigned int> (added->serialID));

    // The module's own menu copies it after itself.
    ASSERT_TRUE (
        PumpUntil ([&] { return added->isShowing() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    responder.PushMenuItem ("Duplicate");
    RightClick (*added, { 20, 200 });
    ASSERT_EQ (extra->GetNumModules(), 2);
    EXPECT_EQ (Cabinet::EffectiveBounds (extra->GetModuleAt (1)).getX(), added->getRight() + 1);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Duplicate Module", "Add Tester"));

    // The test cabinet's free background opens its menu, which cannot remove it; its
    // "Add Empty Cabinet" inserts the new cabinet at the selected cabinet's place.
    auto* testCabinet = mi.GetDesignPane()->GetTestCabinet();
    // A free spot of its background that the design pane shows.
    juce::Point<int> free (testCabinet->getWidth() - testCabinet->rightWidth - 5,
                           testCabinet->GetBackground().getY() + 5);

    while (free.y < testCabinet->getHeight() &&
           juce::Desktop::getInstance().findComponentAt (testCabinet->localPointToGlobal (free)) != testCabinet)
        ++free.y;

    ASSERT_LT (free.y, testCabinet->getHeight());
    responder.PushMenuItem ("Add Empty Cabinet");
    RightClick (*testCabinet, free);
    auto& menu = responder.GetLastRequest().menu;
    bool removable = true;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Remove Cabinet")
            removable = it.getItem().isEnabled;

    EXPECT_FALSE (removable);
    ASSERT_EQ (rack->GetNumCabinets(), 3);
    EXPECT_EQ (rack->IndexOfCabinet (extra), 1);
    EXPECT_EQ (undo.getUndoDescriptions()[0], "Add Empty Cabinet");

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (rack->GetNumCabinets(), 2);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (extra->GetNumModules(), 1);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (extra->GetNumModules(), 0);

    undo.clearUndoHistory();
    rack->Remove (extra, true, false);
}

TEST_F (RackAppTest, AModuleDraggedByItsStripIntoTheCabinetBelowIsOneMoveStep)
{
    CMainWindow window ("Korvale Module Designer", "");
    auto& mi = *window.GetMainInterface();
    ASSERT_TRUE (PumpUntil ([&] { return window.isShowing(); }));
    PublishDesignedModule (mi);

    auto* rack = mi.GetCabinetManager();
    auto* lower = rack->Add (0, false);
    auto* upper = rack->Add (0, false);
    rack->AddModule ("301");
    ASSERT_EQ (upper->GetNumModules(), 1);
    auto* module = upper->GetModuleAt (0);
    ASSERT_TRUE (
        PumpUntil ([&] { return module->isShowing() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    auto& undo = rack->undoManager;
    undo.clearUndoHistory();

    // The mouse holds the module's strip on the screen while it moves down one cabinet.
    const auto press = module->localPointToGlobal (juce::Point<int> (30, 10));
    const int down = lower->getScreenY() - upper->getScreenY();
    auto at = [&window] (juce::Point<int> screen) { return window.getLocalPoint (nullptr, screen); };
    UiDriver::MouseDown (*module, { 30, 10 });

    for (int step = 1; step <= 6; ++step)
        UiDriver::MouseDrag (window, at (press + juce::Point<int> (0, down * step / 6)));

    EXPECT_TRUE (module->dragging);
    EXPECT_TRUE (lower->bReceivingDrop);
    UiDriver::MouseUp (window, at (press + juce::Point<int> (0, down)));
    PumpFor (200);

    EXPECT_EQ (module->cabinet, lower);
    EXPECT_FALSE (module->dragging);
    EXPECT_EQ (upper->GetNumModules(), 0);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Move Module"));

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (module->cabinet, upper);
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (module->cabinet, lower);

    undo.clearUndoHistory();
    rack->Remove (upper, true, false);
    rack->Remove (lower, true, false);
}

TEST_F (RackAppTest, TheRackScrollsUnderTheWheelAndABandAwayFromThePanesEdgesLeavesItStill)
{
    CMainWindow window ("Korvale Module Designer", "");
    auto& mi = *window.GetMainInterface();
    ASSERT_TRUE (PumpUntil ([&] { return window.isShowing(); }));
    auto* rack = mi.GetCabinetManager();
    auto* pane = mi.GetDesignPane();
    auto& body = pane->GetBody();

    // Empty cabinets below the test cabinet make the rack much taller than the pane.
    while (rack->getHeight() <= body.getHeight() + 600)
        rack->Add (-1, false);

    PumpFor (50);
    ASSERT_TRUE (pane->GetVerticalScrollBar().isVisible());
    ASSERT_EQ (pane->GetBodyScrollOffset (true), 0);
    auto rackTopInBody = [&] { return body.getLocalPoint (rack, juce::Point<int>()).y; };
    EXPECT_EQ (rackTopInBody(), 0);

    // The first cabinet below the test cabinet, a point of its right side that the body shows.
    auto* cabinet = rack->GetCabinetAt (1);
    const juce::Point<int> press (cabinet->getWidth() - juce::jmax (1, cabinet->rightWidth / 2), 40);
    ASSERT_TRUE (
        body.getLocalBounds().reduced (0, CabinetMgr::autoScrollBorder).contains (body.getLocalPoint (cabinet, press)));

    // The wheel over the cabinet moves the rack up, and back.
    UiDriver::Wheel (*cabinet, press, -0.5f);
    PumpFor (50);
    const int wheeled = pane->GetBodyScrollOffset (true);
    EXPECT_GT (wheeled, 0);
    EXPECT_EQ (rackTopInBody(), -wheeled);
    UiDriver::Wheel (*cabinet, press, 1.0f);
    PumpFor (50);
    EXPECT_EQ (pane->GetBodyScrollOffset (true), 0);
    EXPECT_EQ (rackTopInBody(), 0);

    // A band drawn away from the edges scrolls nothing.
    UiDriver::MouseDown (*cabinet, press);
    UiDriver::MouseDrag (*cabinet, press.translated (-40, 0));
    ASSERT_NE (rack->GetRubberBand(), nullptr);
    PumpFor (200);
    EXPECT_EQ (pane->GetBodyScrollOffset (true), 0);
    UiDriver::MouseUp (*cabinet, press.translated (-40, 0));

    while (rack->GetNumCabinets() > 1)
        rack->Remove (rack->GetCabinetAt (rack->GetNumCabinets() - 1), true, false);
}

namespace
{
/** A row of the user's library: dragging it starts a library drag of product 301. */
class LibraryRow : public juce::Component
{
public:
    void mouseDrag (const juce::MouseEvent&) override
    {
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
            if (! container->isDragAndDropActive())
                container->startDragging ("library-module 301", this);
    }
};
} // namespace

TEST_F (RackAppTest, AModuleDraggedInFromTheLibraryLandsInTheCabinetUnderTheMouseAsOneAddStep)
{
    CMainWindow window ("Korvale Module Designer", "");
    auto& mi = *window.GetMainInterface();
    ASSERT_TRUE (PumpUntil ([&] { return window.isShowing(); }));
    PublishDesignedModule (mi);

    auto* rack = mi.GetCabinetManager();
    auto* cabinet = rack->Add (0, false);
    LibraryRow row;
    mi.addAndMakeVisible (row);
    row.setBounds (mi.getWidth() - 120, mi.getHeight() - 40, 100, 30);
    ASSERT_TRUE (PumpUntil ([&] { return cabinet->isShowing() && row.isShowing(); }));
    auto& undo = rack->undoManager;
    undo.clearUndoHistory();

    // The mouse carries the row onto the (narrow) empty cabinet, away from the edges that
    // scroll the pane; the module it holds by its top-right corner lands at the cabinet's start.
    auto& inner = cabinet->GetBackground();
    const auto target = inner.localPointToGlobal (juce::Point<int> (inner.getWidth() - 20, 40));
    ASSERT_TRUE (
        mi.GetDesignPane()->GetBody().getScreenBounds().reduced (CabinetMgr::autoScrollBorder).contains (target));
    const auto start = row.localPointToGlobal (juce::Point<int> (10, 10));
    auto at = [&window] (juce::Point<int> screen) { return window.getLocalPoint (nullptr, screen); };
    UiDriver::MouseDown (row, { 10, 10 });

    for (int step = 1; step <= 8; ++step)
    {
        UiDriver::MouseDrag (window, at (start + (target - start) * step / 8));
        PumpFor (20);
    }

    EXPECT_TRUE (rack->bModuleDragActive);
    EXPECT_EQ (rack->GetLibraryDropTarget(), cabinet);
    EXPECT_EQ (rack->GetLibraryDragSize(), juce::Point<int> (200, 360));
    UiDriver::MouseUp (window, at (target));
    ASSERT_TRUE (PumpUntil ([&] { return cabinet->GetNumModules() == 1; }));
    PumpFor (200);

    auto* added = cabinet->GetModuleAt (0);
    EXPECT_EQ (Cabinet::EffectiveBounds (added).getX(), 0);
    EXPECT_GE (cabinet->GetBackground().getWidth(), added->getWidth());
    EXPECT_EQ (rack->selectedModuleIDs, juce::Array<unsigned int> (added->serialID));
    EXPECT_FALSE (rack->bModuleDragActive);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Add Tester"));

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (cabinet->GetNumModules(), 0);

    undo.clearUndoHistory();
    rack->Remove (cabinet, true, false);
}
