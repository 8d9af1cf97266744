#pragma once

#include "CustomToolbarColorPicker.h"
#include "SafeMsgDialog.h"
#include "store/BuyModuleDialog.h"
#include "store/BuyPresetDialog.h"
#include "store/KorvLibrary.h"

class CabinetMgr;
struct KorvaleObjects;

/**
    The synthesizer's main window component. This application never builds one (the main-window
    slot of KorvaleObjects stays empty and callers fall back to the cabinet manager's message
    box), but host-runtime code calls these operations by name, so a main window built later
    fits its callers. SetShouldAskUserBeforeDownloadingModules needs no window at all.
*/
class KorvaleInterface : public juce::Component, public SafeDialogListener, public juce::AsyncUpdater
{
public:
    KorvaleInterface (KorvaleObjects* objects, CabinetMgr* cabinetMgr, KorvLibrary* library);
    ~KorvaleInterface() override;

    /** Opens the store page of a catalog item now, or at the next asynchronous update. */
    void ShowActionWindow (TCatItem& item, CookieCrumb* trail, bool deferred);

    /** The view of one library tab (4, 0 and 1 for types 0, 1 and 2), or null. */
    juce::Component* GetLibraryTab (TKorvLibType type);

    /** The colour of new cables and the random-colour switch. Existing cables keep theirs. */
    void SetGlobalCableColour (juce::Colour colour, bool randomColours);

    /** Whether the user is asked before module updates are downloaded (in the host settings and
        the web client, each created when missing). */
    static void SetShouldAskUserBeforeDownloadingModules (bool ask);

    /** The window's message box: yes/no (Yes 3, No 2) or OK (1); the user value travels as text. */
    void DoMsgBox (juce::String tag, juce::String title, juce::String message, SafeMsgDialog::AlertIconType icon,
                   bool yesNo, juce::String userValue);

    /** Asks whether to download module updates, unless the window's box is showing already. */
    void DoAskToDownloadModulesDialog (int count);

    bool OnSafeMsgButtonClicked (juce::String tag, int result) override;
    void handleAsyncUpdate() override;

    SafeMsgDialog& GetMsgBox() { return mMsgBox; }
    BuyModuleDialog* GetModulePage() const { return mModulePage.get(); }
    BuyPresetDialog* GetPresetPage() const { return mPresetPage.get(); }
    CookieCrumb* GetCrumbs() const { return mCrumbs.get(); }
    const TCatItem& GetPendingItem() const { return mPendingItem; }
    bool IsActionPending() const { return mPendingAction; }

    /** The toolbar's cable-colour swatch, when the window has one. */
    juce::Component::SafePointer<CustomToolbarColorPicker> mCablePicker;

private:
    KorvaleObjects* mObjects = nullptr;
    CabinetMgr* mCabinetMgr = nullptr;
    KorvLibrary* mLibrary = nullptr;
    SafeMsgDialog mMsgBox{ this, this };
    std::unique_ptr<BuyModuleDialog> mModulePage;
    std::unique_ptr<BuyPresetDialog> mPresetPage;
    std::unique_ptr<CookieCrumb> mCrumbs;
    TCatItem mPendingItem;
    bool mPendingAction = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaleInterface)
};
