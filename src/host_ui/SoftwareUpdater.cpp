/*
 * Compares the running version with the release build that the store catalog lists for this
 * product and, if the catalog is ahead, asks whether to download it. AskUserIfTheyWantToUpdate
 * shows the question; the answer comes back to OnSafeMsgButtonClicked, which takes over the tick
 * box and may open the browser. The time of the last question and the permission to ask are plain
 * members, so they outlast the program only if LoadAppProps runs before the first question and
 * SaveAppProps after it.
 */
#include "SoftwareUpdater.h"
#include "WebBrowser.h"
#include "prefs/LogLine.h"
#include "prefs/ServiceSettings.h"
#include "store/KorvaleWeb.h"

namespace
{
const char* const KORVALE_MAC_PRODUCT_ID = "155";
const char* const KORVALE_WINDOWS_PRODUCT_ID = "156";
const char* const MODULE_DESIGNER_MAC_PRODUCT_ID = "158";
const char* const MODULE_DESIGNER_WINDOWS_PRODUCT_ID = "159";

constexpr double daysBetweenQuestions = 6.0;

bool IsMac()
{
    // The macOS versions share the MacOSX bit, so the mask matches each of them. Linux lacks it
    // and therefore gets the Windows product IDs.
    return (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::MacOSX) != 0;
}

bool FindProduct (const juce::String& productID, TCatItem& item)
{
    return KorvaleWeb::GetInstance()->GetCatalog().GetItemByID (productID, item) >= 0;
}

bool IsWebAddress (const juce::String& address)
{
    return address.startsWithIgnoreCase ("https://") || address.startsWithIgnoreCase ("http://");
}

/** The three numbers of a version text; false unless it has exactly three parts. */
bool SplitVersion (const juce::String& version, int (&numbers)[3])
{
    juce::StringArray parts;
    parts.addTokens (version, ".", {});

    if (parts.size() != 3)
        return false;

    // atoi stops at the first non-digit and gives 0 when there are no leading digits: "2.10.3b"
    // becomes 2, 10, 3 and "1.x.4" becomes 1, 0, 4.
    for (int i = 0; i < 3; ++i)
        numbers[i] = std::atoi (parts[i].toRawUTF8());

    return true;
}
} // namespace

SoftwareUpdater::SoftwareUpdater (KorvaleObjects* objects, juce::Component* parent, TProductToUpdate product,
                                  juce::String currentVersion)
    : mProduct (product), mObjects (objects), mParent (parent), mCurrentVersion (std::move (currentVersion)),
      mMsgBox (this, parent), mClock ([] { return juce::Time::currentTimeMillis(); })
{
    if (mProduct == PRODUCT_HOST)
    {
        mProductName = "Korvale Modular";
        mProductSlug = "korvale-modular";
        mProductID = IsMac() ? KORVALE_MAC_PRODUCT_ID : KORVALE_WINDOWS_PRODUCT_ID;
    }
    else
    {
        mProductName = "Korvale Module Designer";
        mProductSlug = "korvale-module-designer";
        mProductID = IsMac() ? MODULE_DESIGNER_MAC_PRODUCT_ID : MODULE_DESIGNER_WINDOWS_PRODUCT_ID;
    }
}

SoftwareUpdater::~SoftwareUpdater() = default;

std::optional<bool> SoftwareUpdater::IsOlderVersion (const juce::String& current, const juce::String& server)
{
    int ours[3], theirs[3];

    if (! SplitVersion (current, ours) || ! SplitVersion (server, theirs))
        return std::nullopt;

    // Compares number by number, so 2.9.0 is older than 2.10.0 although its text sorts later.
    // Equal versions give false.
    return std::lexicographical_compare (std::begin (ours), std::end (ours), std::begin (theirs), std::end (theirs));
}

bool SoftwareUpdater::HasUpdate()
{
    TCatItem item;

    if (! FindProduct (mProductID, item) || item.release_build.isEmpty())
        return false;

    WriteLogLine ("Check for update:  current version = " + mCurrentVersion +
                  " Server version = " + item.release_build);

    const auto older = IsOlderVersion (mCurrentVersion, item.release_build);

    // A version on either side that does not have three parts counts as no update.
    if (! older.has_value())
        return false;

    // Both texts name the synthesizer whichever product this is.
    if (*older)
    {
        WriteLogLine ("An update to Korvale Modular is available!");
        return true;
    }

    WriteLogLine ("Korvale Modular is up to date.");
    return false;
}

void SoftwareUpdater::AskUserIfTheyWantToUpdate()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto now = mClock();

    if (! mAllowAskDialog || ! HasUpdate())
        return;

    // Milliseconds to days. Exactly 518400000 ms gives 6.0 and is still too early; a last question
    // in the future gives a negative number and also waits. The initial 0 means 1970, so the first
    // question is due at once.
    const double days = (double) (now - mLastUpdateAsk) * 0.001 / 86400.0;

    if (days <= daysBetweenQuestions)
        return;

    // The box is reused, so a tick from an earlier showing has to be cleared.
    mMsgBox.mToggle.setButtonText (TRANS ("Do not ask to update again"));
    mMsgBox.mToggle.setToggleState (false, juce::dontSendNotification);
    mMsgBox.mToggle.setVisible (true);
    mMsgBox.showYesNoBox ("update", SafeMsgDialog::QuestionIcon, "An Update Is Available!",
                          "A new update of " + mProductName + " is available. Would you like to download the update?",
                          {}, {}, juce::var(), true);

    // Stamped when the box is shown, so a question that is closed unanswered also starts the wait.
    mLastUpdateAsk = mClock();
}

bool SoftwareUpdater::OnSafeMsgButtonClicked (juce::String tag, int result)
{
    if (tag != "update")
        return true;

    // Applies to Yes and No alike. The close cross and Escape do not come here, so a tick made
    // before them is dropped.
    mAllowAskDialog = ! mMsgBox.mToggle.getToggleState();

    if (result == 3)
        DownloadInstallerInWebBrowser();

    return true;
}

void SoftwareUpdater::DownloadInstallerInWebBrowser()
{
    TCatItem item;
    juce::String address;

    // The address comes from the store: only a web address goes to the browser, never a file or
    // another scheme that the desktop would hand to some other program.
    if (FindProduct (mProductID, item) && IsWebAddress (item.downloadURL))
        address = item.downloadURL;

    if (address.isEmpty())
        address =
            ServiceSettings::Get (ServiceSettings::makerWebSiteAddressKey) + "/products/" + mProductSlug + "/download";

    WebBrowser::Open (address);
}

void SoftwareUpdater::LoadAppProps (const juce::PropertiesFile* props)
{
    if (props == nullptr)
        return;

    // A missing or unreadable entry parses to time 0, which makes the question due.
    mLastUpdateAsk = juce::Time::fromISO8601 (props->getValue (lastUpdateAskKey)).toMilliseconds();
    mAllowAskDialog = props->getBoolValue (allowAskDialogKey, true);
}

void SoftwareUpdater::SaveAppProps (juce::PropertiesFile* props)
{
    if (props == nullptr)
        return;

    props->setValue (lastUpdateAskKey, juce::Time (mLastUpdateAsk).toISO8601 (false));
    props->setValue (allowAskDialogKey, mAllowAskDialog);
}
