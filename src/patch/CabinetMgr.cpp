#include "CabinetMgr.h"

CabinetMgr::CabinetMgr (KorvaleObjects* objectsRecord, bool) : objects (objectsRecord)
{
    setWantsKeyboardFocus (false);

    cableMgr = std::make_unique<CableMgr> (objects, this);
    addAndMakeVisible (cableMgr.get());

    setSize (600, 400);
    setComponentID ("CABINET_MGR");
}

CabinetMgr::~CabinetMgr()
{
    cableMgr.reset();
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
