#pragma once

#include "Catalog.h"

#include <juce_events/juce_events.h>

/** The client of the store's web service; process-wide, created on first use. It owns the catalog. */
class KorvaleWeb : public juce::ActionBroadcaster
{
public:
    KorvaleWeb();
    ~KorvaleWeb() override;

    /** The process-wide client, created on first use. */
    static KorvaleWeb* GetInstance();

    /** Deletes the process-wide client (at shut-down and between tests). */
    static void DeleteInstance();

    static KorvaleWeb* mInstance;

    Catalog& GetCatalog() { return catalog; }

    /** The stored login handed over from the designer's preferences. */
    struct TKorvWebVars
    {
        juce::String email;
        juce::String password;
        juce::String accessToken;
    };

    /** Takes over the e-mail, password and access token of the record. */
    void SetKorvWebVars (TKorvWebVars vars);

    /** A copy of the login the client holds now. */
    TKorvWebVars GetKorvWebVars() const;

    /** The logged-in user's name; empty while nobody is logged in. Any thread. */
    juce::String GetUserName() const;
    void SetUserName (const juce::String& name);

    /** The staging base address while the test-server switch is on, else the store's. */
    juce::String GetBaseAddress() const;

    /** Talk to the staging server instead of the live store. */
    bool bUseTestServer = false;

    /** The two base addresses, from the shipped service settings. */
    juce::String storeBaseAddress;
    juce::String stagingBaseAddress;

    /** The computer's name as the store knows it: the system's display name without a
        copy suffix such as " (2)", trimmed. */
    static juce::String GetCleanComputerName();

    /** The cleaning rule of GetCleanComputerName, applied to a given name. */
    static juce::String CleanComputerName (const juce::String& actualName);

    //==============================================================================
    // Product downloads: three slots that fetch products side by side.

    /** One download slot: idle (0), pending (1) or running (2), the product it fetches and how
        far it has come. An idle slot keeps its last product and percentage. */
    struct TDownloadSlot
    {
        int state = 0;
        juce::String id;
        int percent = 0;
    };

    static constexpr int numDownloadSlots = 3;

    /** The transfer worker reports a slot's state; any thread. */
    void SetDownloadSlot (int slot, TDownloadSlot state);

    /** Whether a busy slot fetches the product; any thread. */
    bool IsCurrentlyDownloading (const juce::String& productID) const;

    /** The percentage of the first slot holding the product, whatever its state; 100 when no slot
        holds it. Any thread. */
    int PercentDownloaded (const juce::String& productID) const;

private:
    Catalog catalog;

    // Guards the download slots.
    juce::CriticalSection downloadLock;
    TDownloadSlot downloadSlots[numDownloadSlots];

    // Guards the login, which the worker thread reads.
    juce::CriticalSection loginLock;
    TKorvWebVars login;
    juce::String userName;
};
