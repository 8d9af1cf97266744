/*
 * Shows the cabinet manager inside a scrollable, zoomable pane body and switches its test cabinet
 * between the module document and the modules of a test run. Zooming, scrolling, resizing and
 * changes in the manager's own size all lead to PlaceCabinetManager, which recomputes the cabinet
 * sizes, positions the manager and reports the scaled extent to the body. The zoom level, scroll
 * offset and last reported extent are the state these paths share. The manager and the document
 * outlive the panel, while the two test modules are destroyed by it, so each has to leave the
 * cabinet before it goes.
 */
#include "GuiDesignerPanel.h"
#include "EditableModule.h"
#include "designer_ui/mdLookAndFeel.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "build_run/testSignalsModule.h"
#include "build_run/TTestModeState.h"

CGuiDesignerPanel::CGuiDesignerPanel (CGlobalsServer* server, KorvaleObjects* objects)
    : CBasePane (server, 250, 300, "design"), korvaleObjects (objects)
{
    titleBar.titleText = juce::translate ("tab:design");

    if (server != nullptr)
        if (auto* lookAndFeel = server->GetLookAndFeelManager())
            setLookAndFeel (lookAndFeel);

    // The manager outlives any one panel, so this also clears a scale that an earlier panel may
    // have left on it. Placement does nothing yet, because the manager is not a child of this body
    // until further down.
    Zoom (1.0f);
    resized();

    // A child process has its test-signal module from the start; SetTestMode later keeps this
    // instance instead of building another.
    if (IsRunningAsChildProcess())
        InitializeTestSignalsModule();

    if (auto* manager = GetCabinetManager())
    {
        manager->setVisible (true);
        body.addAndMakeVisible (manager);
        manager->addComponentListener (this);
        manager->scrollView = this;

        // The test cabinet is as narrow as what it shows, and only its modules are picked.
        manager->bAllowCabinetDrag = false;
        manager->bAllowCabinetClickSelect = false;
        manager->defaultWidth = 30;
        manager->bFitToMainWindow = false;
        manager->bAllowNewCabinetOnDrop = false;
        manager->UpdateCabinetSizes (true);

        testCabinet = manager->Add (-1, false);

        if (testCabinet != nullptr)
        {
            testCabinet->bRemovable = false;
            manager->SelectCabinet (testCabinet->serialID, false, true, false);
        }

        if (server != nullptr)
        {
            if (auto* module = server->GetModule())
            {
                if (testCabinet != nullptr)
                    testCabinet->Add (module, { 0, 0 }, false);

                // The extent is computed from the manager's size, so the cabinets must be measured
                // with the document in place first.
                manager->UpdateCabinetSizes (true);
                UpdateViewableAreaFromCabinetManager();
            }
        }
    }

    resized();
}

CGuiDesignerPanel::~CGuiDesignerPanel()
{
    // Both deletions look into the test cabinet, and the first also needs the manager, so they run
    // before the manager is detached.
    DeleteTestModeModule();
    DeleteTestSignalsModule();

    // The cabinet manager belongs to the record; it only leaves the body.
    if (auto* manager = GetCabinetManager())
    {
        manager->removeComponentListener (this);

        // Another panel may have taken over as scroll view by now; its pointer must not be
        // cleared.
        if (manager->scrollView == this)
            manager->scrollView = nullptr;

        if (manager->getParentComponent() == &body)
            body.removeChildComponent (manager);
    }

    setLookAndFeel (nullptr);
}

void CGuiDesignerPanel::Zoom (float level)
{
    auto* manager = GetCabinetManager();

    if (manager == nullptr)
        return;

    // The level is stored as given, without clamping: ZoomIn and ZoomOut apply the range
    // themselves. Without a manager the old level stays and no listener is told.
    zoomLevel = level;

    if (level == 1.0f)
        manager->setTransform ({});
    else
        manager->setTransform (juce::AffineTransform::scale (level));

    UpdateViewableAreaFromCabinetManager();
    resized();

    // Counting down and testing the index again lets a listener remove itself or others during the
    // callback. With three listeners, if the call at index 2 removes two of them, index 1 is
    // skipped and index 0 is still called.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnZoomLevelChanged (this, level);
}

void CGuiDesignerPanel::ZoomIn()
{
    if (zoomLevel >= MaxZoomLevel())
        return;

    float next;

    // Examples: 0.25 goes to 0.3, 1.0 to 1.1 and 1.5 to 1.75. A step past the top, such as 4.9 to
    // 5.15, is cut to 5.0 below.
    if ((double) zoomLevel < 0.3)
        next = 0.3f;
    else if (zoomLevel >= 1.5f)
        next = zoomLevel + 0.25f;
    else
        next = zoomLevel + 0.1f;

    Zoom (juce::jmin (next, MaxZoomLevel()));
}

void CGuiDesignerPanel::ZoomOut()
{
    if (zoomLevel <= MinZoomLevel())
        return;

    float next;

    // At 0.3f, which is slightly above 0.3 as a double, the subtraction gives about 0.2 and the
    // lower limit raises it to 0.25, the same result as the special case.
    if (zoomLevel <= 1.5f)
        next = (double) zoomLevel <= 0.3 ? 0.25f : zoomLevel - 0.1f;
    else
        next = juce::jmax (zoomLevel - 0.25f, 1.5f);

    Zoom (juce::jmax (next, MinZoomLevel()));
}

Module* CGuiDesignerPanel::GetTestSignalsModule() const
{
    return testSignalsModule;
}

void CGuiDesignerPanel::DeleteTestSignalsModule()
{
    if (testSignalsModule == nullptr)
        return;

    // The audio thread lets go of it before it goes.
    if (globalsServer != nullptr)
        globalsServer->OnTestSignalsModuleChanged (nullptr);

    // The member is cleared before the removal, so code called during it no longer finds the
    // module through this panel.
    auto* module = std::exchange (testSignalsModule, nullptr);

    // The serial ID finds the entry and the pointer comparison confirms that it is this very
    // module. Removal leaves the object alive for Destroy below.
    if (testCabinet != nullptr && testCabinet->GetModule (module->serialID) == module)
        testCabinet->Remove (module, false, false);

    bTestSignalsModuleInTestCabinet = false;
    module->Destroy();
}

void CGuiDesignerPanel::InitializeTestSignalsModule()
{
    // An instance left from the previous run is still alive, since leaving test mode only takes it
    // out of the cabinet.
    DeleteTestSignalsModule();
    testSignalsModule = new CTestSignalsModule (korvaleObjects, globalsServer);
    testSignalsModule->setBounds (testSignalsModule->getX(), testSignalsModule->getY(), CTestSignalsModule::panelWidth,
                                  CTestSignalsModule::panelHeight);

    // Announced only once it is built and sized.
    if (globalsServer != nullptr)
        globalsServer->OnTestSignalsModuleChanged (testSignalsModule);
}

void CGuiDesignerPanel::DeleteTestModeModule()
{
    auto* module = std::exchange (testModeModule, nullptr);
    bTestModeModuleInTestCabinet = false;

    if (module == nullptr)
        return;

    if (testCabinet != nullptr && testCabinet->GetModule (module->serialID) == module)
        testCabinet->Remove (module, false, false);

    // Done even if the module never reached the cabinet, so that the manager holds no registration
    // for a destroyed module.
    if (auto* manager = GetCabinetManager())
        manager->UnregisterModule (module);

    module->Destroy();
}

void CGuiDesignerPanel::ResetTestSignalsPlayer()
{
    if (testSignalsModule == nullptr)
        return;

    testSignalsModule->transport.stop();
    testSignalsModule->transport.setPosition (0.0);
    testSignalsModule->filePlaying = false;
}

// Can be called again with the same value: the two placement flags stop a second insertion, and a
// module handed over after test mode began is added by the next call with true.
void CGuiDesignerPanel::SetTestMode (bool on)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* document = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;
    auto* manager = GetCabinetManager();

    if (document != nullptr)
        document->SetTestMode (on);

    if (testCabinet != nullptr && manager != nullptr)
    {
        auto* settings = globalsServer != nullptr ? globalsServer->GetTestModeSettings() : nullptr;

        if (on)
        {
            if (! bTestSignalsModuleInTestCabinet)
            {
                // The document leaves the cabinet but is not deleted; the branch for leaving test
                // mode puts the same object back.
                if (document != nullptr && testCabinet->GetModule (document->serialID) == document)
                    testCabinet->Remove (document, false, false);

                if (document != nullptr)
                    manager->UnregisterModule (document);

                if (! (IsRunningAsChildProcess() && testSignalsModule != nullptr))
                    InitializeTestSignalsModule();

                if (testSignalsModule != nullptr)
                {
                    // A negative saved position is raised to 0.
                    auto x = settings != nullptr ? juce::jmax (0, settings->testSignalsModuleXPosition) : 0;
                    // The flag takes the result of Add, so a failed insertion is tried again on
                    // the next call.
                    bTestSignalsModuleInTestCabinet = testCabinet->Add (testSignalsModule, { x, 0 }, true);
                    ResetTestSignalsPlayer();
                    testSignalsModule->startTimer (100);
                }
            }

            if (testModeModule != nullptr && ! bTestModeModuleInTestCabinet)
            {
                // By default the module under test starts at the test-signal module's width. A
                // saved position replaces that only if it is above 0: with a width of 170, a saved
                // 0 gives 170 and a saved 400 gives 400.
                auto x = testSignalsModule != nullptr ? testSignalsModule->getWidth() : 0;

                if (settings != nullptr && settings->testModuleXPosition > 0)
                    x = settings->testModuleXPosition;

                bTestModeModuleInTestCabinet = testCabinet->Add (testModeModule, { x, 0 }, true);
            }
        }
        else
        {
            // Whatever the developer added to the test rack goes, and every cabinet but the first.
            for (int c = 0; c < manager->GetNumCabinets();)
            {
                // The index advances only past a cabinet that stays. After a removal the next
                // cabinet moves into the same index.
                auto* cabinet = manager->GetCabinetAt (c);

                if (cabinet == nullptr)
                {
                    ++c;
                    continue;
                }

                // Runs backwards because removal shortens the list.
                for (int m = cabinet->GetNumModules(); --m >= 0;)
                {
                    auto* module = cabinet->GetModuleAt (m);

                    // These three are not the developer's additions and must survive this loop;
                    // each is dealt with separately below.
                    if (module == nullptr || module == document || module == testSignalsModule ||
                        module == testModeModule)
                        continue;

                    // Unregistered first, while the pointer is still valid: the removal that
                    // follows deletes the module.
                    manager->UnregisterModule (module);
                    cabinet->Remove (module, true, false);
                }

                // The test cabinet is kept wherever it stands, and so is whatever cabinet is at
                // index 0.
                if (cabinet != testCabinet && c > 0)
                    manager->Remove (cabinet, true, false);
                else
                    ++c;
            }

            if (bTestSignalsModuleInTestCabinet && testSignalsModule != nullptr)
            {
                // Only taken out, not destroyed: the player reset below still uses it.
                testCabinet->Remove (testSignalsModule, false, false);
                manager->UnregisterModule (testSignalsModule);
            }

            bTestSignalsModuleInTestCabinet = false;
            DeleteTestModeModule();

            if (document != nullptr)
            {
                // Avoids a second insertion when test mode was already off.
                if (testCabinet->GetModule (document->serialID) != document)
                    testCabinet->Add (document, { 0, 0 }, false);

                manager->RegisterModule (document);
            }

            if (testSignalsModule != nullptr)
            {
                // The module lives on outside the cabinet, so its playback and timer have to be
                // stopped explicitly.
                ResetTestSignalsPlayer();
                testSignalsModule->stopTimer();
            }
        }
    }

    UpdateCabinetWidth();
    resized();

    if (manager != nullptr)
        UpdateViewableAreaFromCabinetManager();
}

void CGuiDesignerPanel::UpdateViewableAreaFromCabinetManager()
{
    if (auto* manager = GetCabinetManager())
    {
        // The manager's own size is unscaled. The product is truncated, as in PlaceCabinetManager,
        // so that the two results compare equal: 333 at 1.5 gives 499 in both.
        viewableWidth = (int) ((float) manager->getWidth() * zoomLevel);
        viewableHeight = (int) ((float) manager->getHeight() * zoomLevel);
        SetBodyViewableAreaSize (viewableWidth, viewableHeight);
    }
}

Module* CGuiDesignerPanel::GetShownModule()
{
    if (globalsServer == nullptr || testCabinet == nullptr)
        return nullptr;

    Module* module = IsRunningAsChildProcess() ? testModeModule : globalsServer->GetModule();

    if (module == nullptr || testCabinet->GetModule (module->serialID) != module)
        return nullptr;

    return module;
}

void CGuiDesignerPanel::UpdateCabinetWidth()
{
    // The fitting itself happens in PlaceCabinetManager, which resized() reaches.
    resized();
}

void CGuiDesignerPanel::RealignCabinetManager()
{
    PlaceCabinetManager();
}

void CGuiDesignerPanel::OnModuleWidthChanged (int)
{
    // The new width is not needed, because the layout measures the cabinets again.
    resized();
}

void CGuiDesignerPanel::OnBodyMouseDown (const juce::MouseEvent& e)
{
    // A popup-menu click keeps the selection, so the menu can act on it.
    if (InTestMode() || e.mods.isPopupMenu() || globalsServer == nullptr)
        return;

    if (auto* module = globalsServer->GetModule())
        module->ClearSelections();
}

void CGuiDesignerPanel::OnMinimized()
{
    if (testCabinet != nullptr)
        testCabinet->setVisible (false);
}

void CGuiDesignerPanel::OnRestored()
{
    if (testCabinet != nullptr)
        testCabinet->setVisible (true);
}

bool CGuiDesignerPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return globalsServer != nullptr && globalsServer->OnFilesDraggedFromOS (files);
}

void CGuiDesignerPanel::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (globalsServer != nullptr)
        globalsServer->OnFilesDroppedFromOS (files, x, y);
}

void CGuiDesignerPanel::paint (juce::Graphics& g)
{
    if (GetState() != 1)
        g.fillAll (backgroundColour);
}

void CGuiDesignerPanel::PaintBody (juce::Graphics& g, int width, int height)
{
    if (GetState() != 1)
    {
        g.setColour (backgroundColour);
        g.fillRect (0, 0, width, height);
    }
}

void CGuiDesignerPanel::resized()
{
    CBasePane::resized();
    // Placement reads the body's size, so it follows the base class layout.
    PlaceCabinetManager();
}

void CGuiDesignerPanel::OnBodyResized()
{
    lastBodyWidth = body.getWidth();
    lastBodyHeight = body.getHeight();
    PlaceCabinetManager();
}

void CGuiDesignerPanel::OnScrollBarMoved (bool bVertical, double offset)
{
    // Offsets are in zoomed pixels; PlaceCabinetManager divides them by the zoom level.
    if (bVertical)
        scrollOffset.y = juce::roundToInt (offset);
    else
        scrollOffset.x = juce::roundToInt (offset);

    PlaceCabinetManager();
    repaint();
}

bool CGuiDesignerPanel::AutoScrollRack (juce::Point<int> screenPoint, int border, int maxSpeed)
{
    const auto p = body.getLocalPoint (nullptr, screenPoint);

    // Deeper into the edge zone (or past the edge) scrolls faster, up to maxSpeed.
    auto step = [border, maxSpeed] (int position, int size)
    {
        // With a border of 20 and a maxSpeed of 15, position 15 gives -5 and position -40 gives
        // -15. In a body 300 wide, position 290 gives 10. Between the two zones the result is 0.
        if (position < border)
            return juce::jmax (-maxSpeed, position - border);

        if (position > size - border)
            return juce::jmin (maxSpeed, position - (size - border));

        return 0;
    };

    bool moved = false;

    for (bool vertical : { false, true })
    {
        const int delta = vertical ? step (p.y, body.getHeight()) : step (p.x, body.getWidth());

        if (delta == 0)
            continue;

        // The offset is read back because the body may not accept all of it. At the end of the
        // range nothing changes, and the caller gets false if neither axis moved.
        const int before = GetBodyScrollOffset (vertical);
        SetBodyScrollOffset (vertical, before + delta);
        moved = moved || GetBodyScrollOffset (vertical) != before;
    }

    return moved;
}

void CGuiDesignerPanel::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Placement itself resizes the manager, which calls back here at once; without the flag the
    // two would call each other again. Plain moves need no new layout.
    if (wasResized && ! bPlacingCabinetManager && &component == GetCabinetManager())
        PlaceCabinetManager();
}

void CGuiDesignerPanel::PlaceCabinetManager()
{
    auto* manager = GetCabinetManager();

    if (manager == nullptr || manager->getParentComponent() != &body)
        return;

    // The former value is restored on return, so a nested call leaves the guard up for the outer
    // one.
    const juce::ScopedValueSetter<bool> placing (bPlacingCabinetManager, true);

    // The level is a divisor below, so zero or less counts as 1.
    auto z = zoomLevel > 0.0f ? zoomLevel : 1.0f;

    // The manager is as large as its cabinets, which are as wide as what they show.
    manager->UpdateCabinetSizes (true);

    auto totalWidth = (int) ((float) manager->getWidth() * z);
    auto totalHeight = (int) ((float) manager->getHeight() * z);

    // A larger body centres the content; a smaller one shows it from the scroll position. The
    // transform scales around the manager's origin, so the position is given unscaled.
    auto x = body.getWidth() > totalWidth ? (int) ((float) ((body.getWidth() - totalWidth) / 2) / z)
                                          : (int) (-(float) scrollOffset.x / z);
    // At zoom 2, a content height of 400 in a body of 600 leaves 100 above it, given as 50 and
    // doubled by the transform. When scrolled by 90, the position is -45, which shows at -90.
    auto y = body.getHeight() > totalHeight ? (int) ((float) ((body.getHeight() - totalHeight) / 2) / z)
                                            : (int) (-(float) scrollOffset.y / z);
    manager->setTopLeftPosition (x, y);

    // Reported only on a change, and stored before the call: if the body responds by laying out
    // again, the nested pass finds equal values and does not report once more.
    if (totalWidth != viewableWidth || totalHeight != viewableHeight)
    {
        viewableWidth = totalWidth;
        viewableHeight = totalHeight;
        SetBodyViewableAreaSize (totalWidth, totalHeight);
    }
}
