// The designer's View menu and zoom commands, driven through the real main window's command table.
#include "MainInterfaceTestTools.h"
#include "MenuTestTools.h"
#include "app/MainWindow.h"
#include "document/ControlsPane.h"
#include "document/EditableModule.h"
#include "document/PropertiesPane.h"
#include "patch/CabinetMgr.h"

namespace
{
class MainInterfaceMenusTest : public MainInterfaceTest
{
protected:
    juce::PopupMenu ViewMenu() { return window.GetMenuBarModel()->getMenuForIndex (4, {}); }

    bool Invoke (int id) { return mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false); }

    bool IsActive (int id)
    {
        juce::ApplicationCommandInfo info (id);
        mi->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    CMainWindow window{ "Korvale Module Designer", "" };
    CMainInterface* mi = window.GetMainInterface();
};
} // namespace

TEST_F (MainInterfaceMenusTest, TheHubReachesThePanesAndThePropertyPanel)
{
    // Asked through the hub, as the menus and the module document ask.
    CGlobalsServer& hub = *mi;
    EXPECT_EQ (hub.GetControlsPane(), mi->GetControlsPane());
    EXPECT_EQ (hub.GetDesignPane(), mi->GetDesignPane());
    EXPECT_EQ (hub.GetPropertiesPane(), mi->GetPropertiesPane());
    EXPECT_EQ (hub.GetSourceCodePane(), mi->GetSourceCodePane());
    EXPECT_EQ (hub.GetOutputPane(), mi->GetOutputPane());
    EXPECT_NE (hub.GetControlsPane(), nullptr);
    ASSERT_NE (hub.GetPropertyPanel(), nullptr);
    EXPECT_EQ (hub.GetPropertyPanel(), mi->GetPropertiesPane()->GetPropertyPanel());
    EXPECT_EQ (hub.GetResourceManager(), ResourceManager::GetInstance());
}

TEST_F (MainInterfaceMenusTest, ViewMenuTicksTheShownPanesAndTheirCommandsToggleThem)
{
    const int paneItems[] = { 7000, 7001, 7002, 7003, 7004 };

    for (auto id : paneItems)
        EXPECT_TRUE (FindEntry (ViewMenu(), id).ticked) << id;

    EXPECT_TRUE (Invoke (7004));
    EXPECT_FALSE (mi->GetOutputPane()->isVisible());
    EXPECT_FALSE (FindEntry (ViewMenu(), 7004).ticked);
    EXPECT_TRUE (FindEntry (ViewMenu(), 7003).ticked);

    EXPECT_TRUE (Invoke (7004));
    EXPECT_TRUE (FindEntry (ViewMenu(), 7004).ticked);
}

TEST_F (MainInterfaceMenusTest, ZoomCommandsStepTheDesignPaneAndFollowItsRange)
{
    auto* design = mi->GetDesignPane();
    auto* manager = mi->GetCabinetManager();
    auto* module = mi->GetModule();

    // At 1.0: in and out are possible, actual size is not.
    EXPECT_TRUE (FindEntry (ViewMenu(), 7006).enabled);
    EXPECT_TRUE (FindEntry (ViewMenu(), 7007).enabled);
    EXPECT_FALSE (FindEntry (ViewMenu(), 7008).enabled);
    EXPECT_TRUE (IsActive (7006));
    EXPECT_TRUE (IsActive (10005));

    EXPECT_TRUE (Invoke (7006));
    EXPECT_EQ (design->GetZoomLevel(), 1.0f + 0.1f);
    EXPECT_EQ (manager->getTransform(), juce::AffineTransform::scale (1.0f + 0.1f));
    EXPECT_DOUBLE_EQ ((double) module->moduleTree.getProperty (CEditableModule::idZoomLevel), (double) (1.0f + 0.1f));
    EXPECT_EQ (FindEntry (ViewMenu(), 7008).text, CMainMenuBarModel::FormatUnzoomLabel (1.1f));
    EXPECT_TRUE (FindEntry (ViewMenu(), 7008).enabled);

    // Steps of 0.1 up to 1.5, then of 0.25 up to 5.0, where zooming in stops.
    float expected = 1.1f;

    for (int step = 0; step < 4; ++step)
    {
        expected += 0.1f;
        EXPECT_TRUE (Invoke (10005));
        EXPECT_EQ (design->GetZoomLevel(), expected);
    }

    for (int step = 0; step < 14; ++step)
    {
        expected += 0.25f;
        EXPECT_TRUE (Invoke (10006));
        EXPECT_EQ (design->GetZoomLevel(), expected);
    }

    EXPECT_EQ (design->GetZoomLevel(), 5.0f);
    EXPECT_FALSE (FindEntry (ViewMenu(), 7006).enabled);
    EXPECT_FALSE (IsActive (7006));
    Invoke (7006);
    EXPECT_EQ (design->GetZoomLevel(), 5.0f);

    // Actual size, then down to the bottom of the range: 0.3 goes straight to 0.25.
    EXPECT_TRUE (Invoke (7008));
    EXPECT_EQ (design->GetZoomLevel(), 1.0f);
    EXPECT_TRUE (manager->getTransform().isIdentity());
    EXPECT_FALSE (FindEntry (ViewMenu(), 7008).enabled);

    for (int step = 0; step < 20 && mi->CanZoomOut(); ++step)
        EXPECT_TRUE (Invoke (7007));

    EXPECT_EQ (design->GetZoomLevel(), 0.25f);
    EXPECT_FALSE (FindEntry (ViewMenu(), 7007).enabled);
    EXPECT_TRUE (Invoke (10005));
    EXPECT_EQ (design->GetZoomLevel(), 0.3f);
    EXPECT_TRUE (Invoke (7006));
    EXPECT_EQ (design->GetZoomLevel(), 0.3f + 0.1f);

    // A hidden design pane cannot be zoomed.
    EXPECT_TRUE (Invoke (7001));
    EXPECT_FALSE (FindEntry (ViewMenu(), 7001).ticked);
    EXPECT_FALSE (FindEntry (ViewMenu(), 7006).enabled);
    EXPECT_FALSE (FindEntry (ViewMenu(), 7007).enabled);
    EXPECT_FALSE (FindEntry (ViewMenu(), 7008).enabled);
    Invoke (7007);
    EXPECT_EQ (design->GetZoomLevel(), 0.3f + 0.1f);
}
