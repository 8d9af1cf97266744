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
    setLookAndFeel (nullptr);
}

void CPropertiesPane::EnablePropertyPanelUpdates (bool enable)
{
    if (! enable)
    {
        ++updatesDisabledCount;
        return;
    }

    if (--updatesDisabledCount != 0)
        return;

    // A control deleted during the hold is not shown: the module's rows take its place.
    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;
    auto* target = module != nullptr && module->controls.contains (pendingControl) ? pendingControl : nullptr;

    RebuildPropertyPanel (target);
    rebuilding = false;
    pendingControl = nullptr;
}

void CPropertiesPane::RebuildPropertyPanel (CEditableControl* control)
{
    if (rebuilding)
        return;

    const juce::ScopedValueSetter<bool> busy (rebuilding, true);

    if (updatesDisabledCount >= 1)
    {
        pendingControl = control;
        return;
    }

    propertyPanel.clear();
    propertyPanel.updatePropHolderLayout();

    if (control != nullptr)
        control->FillPropertyPanel (&propertyPanel);
    else if (auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr)
        module->FillPropertyPanel (&propertyPanel);
}

void CPropertiesPane::paint (juce::Graphics& g)
{
    if (GetState() != 1)
        g.fillAll (juce::Colour (0xFF535353));
}

void CPropertiesPane::OnBodyResized()
{
    propertyPanel.setBounds (body.getLocalBounds());
}

void CPropertiesPane::OnMinimized()
{
    propertyPanel.setVisible (false);
}

void CPropertiesPane::OnRestored()
{
    propertyPanel.setVisible (true);
}
