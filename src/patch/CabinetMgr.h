#pragma once

#include "CableMgr.h"
#include "host_ui/SafeMsgDialog.h"

/**
    The rack of one patch. So far it carries what the in-window dialogs and the host interface
    need of it: its component ID "CABINET_MGR" (by which frames find it), its broadcasts of
    "safedialog_showing" and "safedialog_closing", its own message box, and the cable manager.
*/
class CabinetMgr : public juce::Viewport, public SafeDialogListener, public juce::ActionBroadcaster
{
public:
    CabinetMgr (KorvaleObjects* objects, bool withBuiltInModules);
    ~CabinetMgr() override;

    /** Shows the manager's own message box: a yes/no box (Yes 3, No 2) or an OK box (1). */
    void DoMsgBox (juce::String tag, juce::String title, juce::String message, SafeMsgDialog::AlertIconType icon,
                   bool yesNo);

    bool OnSafeMsgButtonClicked (juce::String tag, int result) override;
    bool OnDialogClose (juce::String tag) override;

    CableMgr* GetCableMgr() const { return cableMgr.get(); }
    SafeMsgDialog& GetMsgBox() { return msgBox; }

    KorvaleObjects* objects = nullptr;

private:
    SafeMsgDialog msgBox{ this, this };
    std::unique_ptr<CableMgr> cableMgr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabinetMgr)
};
