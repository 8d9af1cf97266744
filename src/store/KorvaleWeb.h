#pragma once

#include "Catalog.h"

#include <juce_events/juce_events.h>

#include <atomic>

/** The client of the store's web service; process-wide, created on first use. It owns the catalog,
    which hears every message it broadcasts. Its requests run on its worker thread, never on the
    message thread. */
class KorvaleWeb : public juce::ActionBroadcaster
{
public:
    // The messages the worker thread broadcasts as the catalog list arrives.
    static constexpr const char* KW_RETRIEVING_CATALOG = "catalog_getInfo";
    static constexpr const char* KW_CATALOG_SUCCESS = "catalog_getInfo_success";
    static constexpr const char* KW_CATALOG_FAIL = "catalog_getInfo_fail";
    static constexpr const char* KW_USER_PRODUCTS_SUCCESS = "user_getProducts_success";
    static constexpr const char* KW_SKIPPING_GETTING_USER_PRODUCTS = "user_getProducts_Skipped";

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
    // The store catalog list, fetched page by page on the worker thread.

    /** Queues page 1 of the catalog list unless it is being fetched already; nothing without an
        access token. Starts the worker thread when it is not running. Any thread. */
    void UpdateCatalog();

    /** The catalog pages received since the previous call, oldest first; empties the list. */
    juce::Array<juce::var> GetCatalogResults();

    /** The "current_page" and "last_page" of the newest stored catalog page; read under mLock. */
    int catalogCurrentPage = 0, catalogLastPage = 0;

    /** The module API version sent with the catalog request; set by the designer. */
    std::atomic<int> apiVersion{ 0 };

    /** Guards the catalog request and its stored pages. */
    juce::CriticalSection mLock;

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
    class InternetMonitor;

    // Worker thread: fetches the queued catalog pages, one page a pass.
    void Thread_HandleCatalog();
    juce::URL CatalogPageAddress (int page) const;

    Catalog catalog;
    std::unique_ptr<InternetMonitor> monitor;

    // The catalog request: idle (0) or pending (1), and the page it fetches next.
    int catalogState = 0;
    int catalogPage = 1;
    juce::String catalogBase;
    juce::String catalogHeaders;
    juce::Array<juce::var> catalogResults;

    // Guards the download slots.
    juce::CriticalSection downloadLock;
    TDownloadSlot downloadSlots[numDownloadSlots];

    // Guards the login, which the worker thread reads.
    juce::CriticalSection loginLock;
    TKorvWebVars login;
    juce::String userName;
};
