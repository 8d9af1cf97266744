#include "CabinetMgr.h"
#include "app/KorvaleObjects.h"

CabinetMgr::CabinetMgr (KorvaleObjects* objectsToUse, bool) : objects (objectsToUse), snapshotManager (objectsToUse)
{
    setOpaque (true);
    setWantsKeyboardFocus (false);

    if (objects != nullptr && objects->cabinetMgr == nullptr)
        objects->cabinetMgr = this;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayScale = display->scale;

    cableMgr = std::make_unique<CableMgr> (objects, this);
    addAndMakeVisible (cableMgr.get());

    setSize (600, 400);
    setComponentID ("CABINET_MGR");
}

CabinetMgr::~CabinetMgr()
{
    cableMgr.reset();

    if (objects != nullptr && objects->cabinetMgr == this)
        objects->cabinetMgr = nullptr;
}

void CabinetMgr::RegisterModule (Module* module)
{
    modules.addIfNotAlreadyThere (module);
}

void CabinetMgr::UnregisterModule (Module* module)
{
    modules.removeFirstMatchingValue (module);
}

void CabinetMgr::DoMsgBox (juce::String tag, juce::String title, juce::String message,
                           SafeMsgDialog::AlertIconType icon, bool yesNo)
{
    if (yesNo)
        msgBox.showYesNoBox (tag, icon, title, message, {}, {}, {});
    else
        msgBox.showMessageBox (tag, icon, title, message, {}, {});
}

bool CabinetMgr::OnSafeMsgButtonClicked (juce::String, int)
{
    return true;
}

bool CabinetMgr::OnDialogClose (juce::String)
{
    return true;
}
