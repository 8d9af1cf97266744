#include "GuiDesignerPanel.h"
#include "EditableModule.h"
#include "designer_ui/mdLookAndFeel.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"

CGuiDesignerPanel::CGuiDesignerPanel (CGlobalsServer* server, KorvaleObjects* objects)
    : CBasePane (server, 250, 300, "design"), korvaleObjects (objects)
{
    titleBar.titleText = juce::translate ("tab:design");

    if (server != nullptr)
        if (auto* lookAndFeel = server->GetLookAndFeelManager())
            setLookAndFeel (lookAndFeel);

    Zoom (1.0f);
    resized();

    if (IsRunningAsChildProcess())
        InitializeTestSignalsModule();

    if (auto* manager = GetCabinetManager())
    {
        manager->setVisible (true);
        body.addAndMakeVisible (manager);

        testCabinet = manager->Add (-1, false);

        if (testCabinet != nullptr)
            testCabinet->SetSelected (false);

        if (server != nullptr)
        {
            if (auto* module = server->GetModule())
            {
                if (testCabinet != nullptr)
                    testCabinet->Add (module, { 0, 0 }, false);

                manager->UpdateCabinetSizes (true);
                UpdateViewableAreaFromCabinetManager();
            }
        }
    }

    resized();
}

CGuiDesignerPanel::~CGuiDesignerPanel()
{
    // The cabinet manager belongs to the record; it only leaves the body.
    if (auto* manager = GetCabinetManager())
        if (manager->getParentComponent() == &body)
            body.removeChildComponent (manager);

    setLookAndFeel (nullptr);
}

void CGuiDesignerPanel::Zoom (float level)
{
    auto* manager = GetCabinetManager();

    if (manager == nullptr)
        return;

    zoomLevel = level;

    if (level == 1.0f)
        manager->setTransform ({});
    else
        manager->setTransform (juce::AffineTransform::scale (level));

    UpdateViewableAreaFromCabinetManager();
    resized();

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnZoomLevelChanged (this, level);
}

void CGuiDesignerPanel::ZoomIn()
{
    if (zoomLevel >= MaxZoomLevel())
        return;

    float next;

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

    if (zoomLevel <= 1.5f)
        next = (double) zoomLevel <= 0.3 ? 0.25f : zoomLevel - 0.1f;
    else
        next = juce::jmax (zoomLevel - 0.25f, 1.5f);

    Zoom (juce::jmax (next, MinZoomLevel()));
}

void CGuiDesignerPanel::InitializeTestSignalsModule()
{
}

void CGuiDesignerPanel::UpdateViewableAreaFromCabinetManager()
{
    if (auto* manager = GetCabinetManager())
        SetBodyViewableAreaSize ((int) ((float) manager->getWidth() * zoomLevel),
                                 (int) ((float) manager->getHeight() * zoomLevel));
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
    if (bVertical)
        scrollOffset.y = juce::roundToInt (offset);
    else
        scrollOffset.x = juce::roundToInt (offset);

    PlaceCabinetManager();
}

void CGuiDesignerPanel::PlaceCabinetManager()
{
    auto* manager = GetCabinetManager();

    if (manager == nullptr || manager->getParentComponent() != &body)
        return;

    // The transform scales around the manager's origin, so the position is given unscaled.
    manager->setTopLeftPosition ((int) (-(float) scrollOffset.x / zoomLevel),
                                 (int) (-(float) scrollOffset.y / zoomLevel));
}
