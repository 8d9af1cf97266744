/*
 * Opens the shop page for a catalogue item, and passes cable colours, download settings and
 * message boxes on to the objects that handle them. A deferred page request is stored in members
 * and comes back through handleAsyncUpdate to the same ShowActionWindow, this time undeferred.
 */
#include "KorvaleInterface.h"
#include "patch/CabinetMgr.h"
#include "prefs/KorvalePrefs.h"
#include "store/KorvaleWeb.h"

KorvaleInterface::KorvaleInterface (KorvaleObjects* objects, CabinetMgr* cabinetMgr, KorvLibrary* library)
    : mObjects (objects), mCabinetMgr (cabinetMgr), mLibrary (library)
{
}

KorvaleInterface::~KorvaleInterface()
{
    // A posted update must not reach a destroyed object.
    cancelPendingUpdate();
}

// An undeferred call destroys the page that is open, so code running inside a page has to ask for
// the next one deferred.
void KorvaleInterface::ShowActionWindow (TCatItem& item, CookieCrumb* trail, bool deferred)
{
    if (deferred)
    {
        if (mCrumbs == nullptr)
            mCrumbs = std::make_unique<CookieCrumb>();

        if (trail != nullptr && trail != mCrumbs.get())
            mCrumbs->crumbs = trail->crumbs;

        // Copied, since the caller's item may be gone when the update runs. Several requests
        // before then merge into one, and the last item wins.
        mPendingItem = item;
        mPendingAction = true;
        triggerAsyncUpdate();
        return;
    }

    const bool presets = item.productType == "presets";

    // Both go, whichever kind comes next, so at most one page exists.
    mPresetPage.reset();
    mModulePage.reset();

    auto handOver = [&] (auto& page)
    {
        if (trail != nullptr)
        {
            page.SetCrumbTrail (*trail);
        }
        else
        {
            CookieCrumb single (item);
            page.SetCrumbTrail (single);
        }

        // The main-window slot of the record points back at this window.
        page.Show (item, this);
    };

    if (presets)
    {
        mPresetPage = std::make_unique<BuyPresetDialog> (mObjects);
        handOver (*mPresetPage);
    }
    else
    {
        mModulePage = std::make_unique<BuyModuleDialog> (mObjects);
        handOver (*mModulePage);
    }
}

void KorvaleInterface::handleAsyncUpdate()
{
    if (! mPendingAction)
        return;

    // Cleared, and the item copied, before the page is shown, so that a new deferred request made
    // meanwhile is neither lost nor able to change the item in use.
    mPendingAction = false;
    auto item = mPendingItem;
    ShowActionWindow (item, mCrumbs.get(), false);
}

juce::Component* KorvaleInterface::GetLibraryTab (TKorvLibType type)
{
    // The unsigned cast turns a negative type into a huge number, so one comparison rejects both
    // ends.
    if ((unsigned int) type > 2 || mLibrary == nullptr)
        return nullptr;

    // Type 0 is on tab 4, type 1 on tab 0 and type 2 on tab 1, so type 0 gives null unless there
    // are at least five tabs.
    static const int tabForType[] = { 4, 0, 1 };
    const int index = tabForType[type];
    auto& tabs = mLibrary->GetTabbedComponent();

    if (index >= tabs.getNumTabs())
        return nullptr;

    return tabs.getTabContentComponent (index);
}

void KorvaleInterface::SetGlobalCableColour (juce::Colour colour, bool randomColours)
{
    if (mCabinetMgr != nullptr)
    {
        if (auto* cables = mCabinetMgr->GetCableMgr())
        {
            cables->bRandomColor = randomColours;
            cables->globalCableColor = colour;

            // Only the standalone program also puts the choice into the settings; in a plug-in it
            // changes just the live cables.
            if (juce::JUCEApplicationBase::isStandaloneApp())
            {
                cables->settings.bRandomCableColor = randomColours;
                cables->settings.cableColor = colour;
            }
        }
    }

    if (mCablePicker != nullptr)
    {
        mCablePicker->colour = colour;
        // Repainting happens later on the message loop, so the flag set below is in place by then.
        mCablePicker->repaint (mCablePicker->pictureArea);
        mCablePicker->bRandom = randomColours;
    }
}

void KorvaleInterface::SetShouldAskUserBeforeDownloadingModules (bool ask)
{
    KorvalePrefs::GetInstance()->settings.bAskToUpdateModules = ask;
    // The catalogue has its own copy of the choice, so both must be set together.
    KorvaleWeb::GetInstance()->GetCatalog().SetAskBeforeDownloading (ask);
}

void KorvaleInterface::DoMsgBox (juce::String tag, juce::String title, juce::String message,
                                 SafeMsgDialog::AlertIconType icon, bool yesNo, juce::String userValue)
{
    juce::var value (userValue);

    if (yesNo)
        mMsgBox.showYesNoBox (tag, icon, title, message, {}, {}, value);
    else
        mMsgBox.showMessageBox (tag, icon, title, message, {}, value);
}

void KorvaleInterface::DoAskToDownloadModulesDialog (int count)
{
    // A count of 0 or 1 gets the singular wording, 2 or more the plural.
    const bool one = count < 2;
    const juce::String title = one ? "Download Update?" : "Download Updates?";
    const juce::String message = one ? "There is an update to a module.  Would you like to download it?"
                                     : "There are updates to your modules.  Would you like to download them?";

    auto* frame = mMsgBox.GetDialog();

    // While this box is up with any question, the new one is dropped, not queued, so the user's
    // open question isn't replaced.
    if (frame != nullptr && frame->GetContent() == &mMsgBox && mMsgBox.getParentComponent() != nullptr)
        return;

    mMsgBox.showYesNoBox ("askToDownloadModule", SafeMsgDialog::QuestionIcon, title, message, {}, {}, {});
}

bool KorvaleInterface::OnSafeMsgButtonClicked (juce::String, int)
{
    return true;
}
