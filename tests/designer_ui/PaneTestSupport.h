#pragma once

#include "DesignerUiTest.h"

#include "designer_ui/BasePane.h"
#include "designer_ui/PaneManager.h"

/** A docked pane for tests: records its scroll offsets and can allow detaching. */
class TestPane : public CBasePane
{
public:
    TestPane (const juce::String& name, int minWidth = 100, int minHeight = 100, bool detachable = false)
        : CBasePane (nullptr, minWidth, minHeight, name), bDetachable (detachable)
    {
        titleBar.titleText = name;
    }

    bool CanBeDetached() const override { return bDetachable; }

    void OnScrollBarMoved (bool bVertical, double offset) override
    {
        (bVertical ? verticalOffset : horizontalOffset) = offset;
    }

    bool bDetachable;
    double verticalOffset = -1.0;
    double horizontalOffset = -1.0;
};

/** A pane manager over a real area on the test display, with its listener calls counted. */
class PaneManagerTest : public DesignerUiTest, public CPaneManager::Listener
{
protected:
    void Open (int width, int height)
    {
        window = std::make_unique<UiDriver::TestWindow> (area, width, height, juce::Point<int> (40, 40));
        manager = std::make_unique<CPaneManager> (&area, &area);
        manager->AddListener (this);
    }

    TestPane* Add (int row, double proportion, const juce::String& name, int minWidth = 100, int minHeight = 100,
                   bool detachable = false)
    {
        auto* pane = panes.add (new TestPane (name, minWidth, minHeight, detachable));
        area.addAndMakeVisible (pane);
        manager->AddPane (pane, row, proportion);
        return pane;
    }

    CPaneManagerRow& Row (int index) { return *manager->GetRows()[index]; }

    /** The order of the row's open panes, by name. */
    juce::String Order (int row)
    {
        juce::StringArray names;

        for (auto* record : Row (row).openPanes)
            names.add (record->pane->GetPaneName());

        return names.joinIntoString (",");
    }

    /** Drags from one point of the area to another with the left button. */
    void Drag (juce::Point<int> from, juce::Point<int> to, int steps = 4)
    {
        UiDriver::MouseDown (area, from);

        for (int i = 1; i <= steps; ++i)
            UiDriver::MouseDrag (area, from + (to - from) * i / steps);

        UiDriver::MouseUp (area, to);
        PumpFor (10);
    }

    /** The middle of a pane's title bar, in the area. */
    juce::Point<int> TitleOf (CBasePane& pane) { return { pane.getX() + 30, pane.getY() + 10 }; }

    void ClickTitleButton (CBasePane& pane, CTitleBarButton::TButtonType type)
    {
        UiDriver::Click (pane.GetTitleBar().GetButton (type), { 4, 4 });
        PumpFor (10);
    }

    void OnPaneClosed() override { ++closed; }
    void OnPaneMaximized() override { ++maximized; }
    void OnPaneRestored() override { ++restored; }
    void OnPaneDetached (CBasePane*) override { ++detached; }

    void OnPaneReattached (CBasePane* pane) override
    {
        pane->setVisible (true);
        area.addChildComponent (pane);
        ++reattached;
    }

    int closed = 0, maximized = 0, restored = 0, detached = 0, reattached = 0;

    juce::Component area;
    std::unique_ptr<UiDriver::TestWindow> window;
    juce::OwnedArray<TestPane> panes;
    std::unique_ptr<CPaneManager> manager;
};
