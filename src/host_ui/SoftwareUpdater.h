#pragma once

#include "SafeMsgDialog.h"

#include <juce_events/juce_events.h>

#include <optional>

class KorvaleObjects;

/**
    Tells the user, at most once every six days, that the store catalog lists a newer release
    build of the product, and offers to open its download page in the web browser. Its two
    settings (when it last asked, and whether it may ask at all) live in the application's
    properties file. Message thread only.
*/
class SoftwareUpdater : public SafeDialogListener, public juce::ActionBroadcaster
{
public:
    enum TProductToUpdate
    {
        PRODUCT_HOST = 0,
        PRODUCT_MODULE_DESIGNER = 1
    };

    SoftwareUpdater (KorvaleObjects* objects, juce::Component* parent, TProductToUpdate product,
                     juce::String currentVersion);
    ~SoftwareUpdater() override;

    /** True when the catalog lists a newer release build than the running version. */
    bool HasUpdate();

    /** Shows the question when it is allowed, due and needed. */
    void AskUserIfTheyWantToUpdate();

    /** Opens the product's download page in the default web browser. */
    void DownloadInstallerInWebBrowser();

    void LoadAppProps (const juce::PropertiesFile* props);
    void SaveAppProps (juce::PropertiesFile* props);

    bool OnSafeMsgButtonClicked (juce::String tag, int result) override;

    /** Whether `current` is older than `server`; nothing unless both are three dot-separated
        parts (each read as its leading digits). */
    static std::optional<bool> IsOlderVersion (const juce::String& current, const juce::String& server);

    static constexpr const char* lastUpdateAskKey = "lastUpdateAsk";
    static constexpr const char* allowAskDialogKey = "bAllowAskDialog";

    TProductToUpdate mProduct;
    juce::String mProductName;
    juce::String mProductSlug;
    KorvaleObjects* mObjects = nullptr; // not owned
    juce::Component* mParent = nullptr; // not owned
    juce::String mProductID;
    juce::String mCurrentVersion;
    juce::int64 mLastUpdateAsk = 0;
    bool mAllowAskDialog = true;
    SafeMsgDialog mMsgBox;

    /** The time now in milliseconds since 1970; tests set their own clock. */
    std::function<juce::int64()> mClock;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoftwareUpdater)
};
