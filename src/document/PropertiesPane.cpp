/*
 * Fills a property grid with the rows of a given control or, without one, of the module reached
 * through the globals server. The grid is a child of the pane's body and follows its size.
 */
#include "PropertiesPane.h"
#include "EditableModule.h"
#include "designer_ui/mdLookAndFeel.h"

CPropertiesPane::CPropertiesPane (CGlobalsServer* server) : CBasePane (server, 100, 300, "Properties")
{
    titleBar.titleText = juce::translate ("tab:properties");

    if (server != nullptr)
        if (auto* lookAndFeel = server->GetLookAndFeelManager())
            setLookAndFeel (lookAndFeel);

    body.addAndMakeVisible (propertyPanel);
}

CPropertiesPane::~CPropertiesPane()
{
    // The look and feel belongs to the manager, so the pane lets go of it before its own parts are
    // destroyed.
    setLookAndFeel (nullptr);
}

void CPropertiesPane::EnablePropertyPanelUpdates (bool enable)
{
    if (! enable)
    {
        ++suspendedUpdateCount;
        return;
    }

    if (--suspendedUpdateCount > 0 || bRebuildRunning)
        return;

    controlRememberedWhileSuspended = juce::Uuid::null();
}

void CPropertiesPane::RebuildPropertyPanel (CEditableControl* control)
{
    if (bRebuildRunning)
        return;

    // Filling the panel may lead back here; the flag turns such a call away and is reset on every
    // way out, early returns included.
    const juce::ScopedValueSetter<bool> busy (bRebuildRunning, true);

    if (suspendedUpdateCount >= 1)
    {
        controlRememberedWhileSuspended = control != nullptr ? control->GetUUID() : juce::Uuid::null();
        return;
    }

    propertyPanel.clear();
    propertyPanel.updatePropHolderLayout();

    // Without a control, a server or a module the grid stays empty.
    if (control != nullptr)
        control->FillPropertyPanel (&propertyPanel);
    else if (auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr)
        module->FillPropertyPanel (&propertyPanel);
}

void CPropertiesPane::OnBodyResized()
{
    propertyPanel.setBounds (body.getLocalBounds());
}
