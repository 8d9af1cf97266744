/*
 * Fetches the store's product list page by page on a worker thread, and keeps the login, user name
 * and download progress for other code. UpdateCatalog records a request and wakes the worker.
 * Thread_HandleCatalog then fetches one page per call, stores it and broadcasts
 * KW_CATALOG_SUCCESS, on which the catalog collects it through GetCatalogResults. catalogState is
 * 0 while no fetch is under way, which is how the worker knows to sleep and UpdateCatalog knows it
 * may start. mLock guards the fetch state, loginLock the login and user name, downloadLock the
 * slots.
 */
#include "KorvaleWeb.h"
#include "prefs/LogLine.h"
#include "prefs/ServiceSettings.h"
#include "prefs/SystemFacts.h"

KorvaleWeb* KorvaleWeb::mInstance = nullptr;

namespace
{
std::mutex& InstanceLock()
{
    // A function-local static is built on first use, so the lock is ready even for a call made
    // during static initialisation.
    static std::mutex lock;
    return lock;
}
} // namespace

namespace
{
const juce::String KM_SERVER_API_STRING = "server_api=" + juce::String (2);
const juce::String KM_ECOSYSTEM_STRING = "ecosystem_id=" + juce::String (1);
} // namespace

/** The web client's worker thread, "Internet Monitor": sleeps until a request is queued. */
class KorvaleWeb::InternetMonitor : public juce::Thread
{
public:
    explicit InternetMonitor (KorvaleWeb& owner) : juce::Thread ("Internet Monitor"), web (owner) {}

    ~InternetMonitor() override
    {
        // The exit flag must be set before the stream is cancelled: Open then either sees the flag
        // and gives up, or has already published its stream for CancelStream to find. notify ends
        // an endless wait, and stopThread allows ten seconds for the rest.
        signalThreadShouldExit();
        notify();
        CancelStream();
        stopThread (10000);
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            web.Thread_HandleCatalog();
            bool busy;

            {
                const juce::ScopedLock sl (web.mLock);
                // A state other than 0 means another page is due, so the loop pauses only 50 ms;
                // at 0 it sleeps until notified.
                busy = web.catalogState != 0;
            }

            // A request queued meanwhile has signalled the thread already, so this wait ends at once.
            wait (busy ? 50 : -1);
        }
    }

    /** Opens the address; the open stream can be cancelled from another thread while it waits. */
    std::unique_ptr<juce::WebInputStream> Open (const juce::URL& address, const juce::String& headers, int& status)
    {
        auto stream = std::make_unique<juce::WebInputStream> (address, false);
        stream->withExtraHeaders (headers).withConnectionTimeout (120000);

        {
            // The flag is tested and the stream published under one lock, so the destructor's
            // cancel cannot slip in between.
            const juce::ScopedLock sl (streamLock);
            if (threadShouldExit())
                return {};
            current = stream.get();
        }

        // This can block for a long time, so streamLock is free meanwhile; otherwise CancelStream
        // could not get in to interrupt it.
        const bool opened = stream->connect (nullptr);

        {
            // Cleared before the stream is destroyed or handed to the caller, so CancelStream
            // cannot reach a stream that has gone.
            const juce::ScopedLock sl (streamLock);
            current = nullptr;
        }

        if (! opened)
            return {};

        status = stream->getStatusCode();
        return stream;
    }

private:
    void CancelStream()
    {
        const juce::ScopedLock sl (streamLock);

        if (current != nullptr)
            current->cancel();
    }

    KorvaleWeb& web;
    juce::CriticalSection streamLock;
    juce::WebInputStream* current = nullptr; // the stream being opened, owned by the opener
};

KorvaleWeb::KorvaleWeb()
    : storeBaseAddress (ServiceSettings::Get (ServiceSettings::storeBaseAddressKey)),
      stagingBaseAddress (ServiceSettings::Get (ServiceSettings::stagingBaseAddressKey))
{
    addActionListener (&catalog);
}

KorvaleWeb::~KorvaleWeb()
{
    // The worker stops before the catalog and the pages it writes to go.
    monitor.reset();
    removeActionListener (&catalog);
}

// Reads catalogBase, so the caller must hold mLock.
juce::URL KorvaleWeb::CatalogPageAddress (int page) const
{
    return juce::URL (catalogBase + "/api/products" + "?" + KM_SERVER_API_STRING + "&" + KM_ECOSYSTEM_STRING + "&" +
                      "api_version=" + juce::String (apiVersion.load()) + "&page=" + juce::String (page));
}

void KorvaleWeb::UpdateCatalog()
{
    // The login is copied before mLock is taken, so loginLock and mLock are not nested here.
    auto login = GetKorvWebVars();

    if (login.accessToken.isEmpty())
        return;

    {
        const juce::ScopedLock sl (mLock);

        // A fetch still running goes on undisturbed, and this request is dropped.
        if (catalogState != 0)
            return;

        catalogState = 1;
        catalogPage = 1;
        catalogCurrentPage = catalogLastPage = 0;
        // Address and headers are fixed for the whole run, so a new login or a server switch takes
        // effect with the next run, not between two pages.
        catalogBase = GetBaseAddress();
        catalogHeaders = "Accept: application/json\r\nAuthorization: Bearer " + login.accessToken;

        if (monitor == nullptr)
            monitor = std::make_unique<InternetMonitor> (*this);
    }

    if (! monitor->isThreadRunning())
        monitor->startThread();

    monitor->notify();
}

juce::Array<juce::var> KorvaleWeb::GetCatalogResults()
{
    const juce::ScopedLock sl (mLock);
    juce::Array<juce::var> pages;
    // The swap leaves the member empty, so each page is handed out once.
    pages.swapWith (catalogResults);
    return pages;
}

void KorvaleWeb::Thread_HandleCatalog()
{
    juce::URL address;
    juce::String headers;
    bool firstPage;

    {
        // Everything the request needs is copied here, so the slow part below can run unlocked.
        const juce::ScopedLock sl (mLock);

        if (catalogState == 0)
            return;

        firstPage = catalogPage == 1;
        address = CatalogPageAddress (catalogPage);
        headers = catalogHeaders;
    }

    if (firstPage)
        sendActionMessage (KW_RETRIEVING_CATALOG);

    WriteLogLine ("Update Catalog => " + address.toString (true));

    // No lock is held while the connection opens or the body is read.
    int status = 0;
    auto stream = monitor->Open (address, headers, status);

    if (stream == nullptr)
    {
        const juce::ScopedLock sl (mLock);
        // Without the return to 0, UpdateCatalog would refuse every later request.
        catalogState = 0;
        WriteLogLine ("Bad request for updateCatalog -> Possibly bad access token or no internet");
        return;
    }

    WriteLogLine ("Get Catalog Status Code = " + juce::String (status));
    const auto body = stream->readEntireStreamAsString();

    if (status != 200)
    {
        WriteLogLine (body);
        const juce::ScopedLock sl (mLock);
        catalogState = 0;
        sendActionMessage (KW_CATALOG_FAIL);
        return;
    }

    bool more = false;

    {
        const juce::ScopedLock sl (mLock);
        // A body that is not JSON parses to a void value without "meta", so it ends the run as a
        // single page; UpdateCatalog then finds no data in it.
        const auto answer = juce::JSON::parse (body);
        catalogResults.add (answer);

        const auto meta = answer.getProperty ("meta", {});

        if (meta.isObject())
        {
            catalogLastPage = (int) meta.getProperty ("last_page", 0);
            catalogCurrentPage = (int) meta.getProperty ("current_page", 0);
        }
        else
        {
            // An answer without "meta" is the whole list: 1 of 1 ends the run here and makes the
            // catalog treat the page as the last.
            catalogCurrentPage = catalogLastPage = 1;
        }

        // The next page follows from the server's answer: page 1 of 3 sets catalogPage to 2, and 3
        // of 3 sets the state to 0.
        more = catalogCurrentPage < catalogLastPage;

        if (more)
            catalogPage = catalogCurrentPage + 1;
        else
            catalogState = 0;
    }

    // Sent after the page is stored, so the listener finds it there.
    sendActionMessage (KW_CATALOG_SUCCESS);
}

KorvaleWeb* KorvaleWeb::GetInstance()
{
    std::lock_guard<std::mutex> hold (InstanceLock());

    if (mInstance == nullptr)
        mInstance = new KorvaleWeb();

    return mInstance;
}

void KorvaleWeb::DeleteInstance()
{
    // Held while the client is destroyed. std::mutex is not recursive, so nothing the destructor
    // runs or waits for, the worker included, may call GetInstance.
    std::lock_guard<std::mutex> hold (InstanceLock());
    delete mInstance;
    mInstance = nullptr;
}

juce::String KorvaleWeb::CleanComputerName (const juce::String& actualName)
{
    auto name = actualName;

    // Drops a one-character suffix in brackets: "Studio (2)" becomes "Studio " and is then
    // trimmed. "Studio (12)" stays, as its last three characters are "12)", and so does "A(1)",
    // which is shorter than five.
    if (name.length() >= 5 && name.getLastCharacters (3).matchesWildcard ("(?)", false))
        name = name.dropLastCharacters (3);

    return name.trim();
}

juce::String KorvaleWeb::GetCleanComputerName()
{
    return CleanComputerName (SystemFacts::GetActualComputerName());
}

void KorvaleWeb::SetKorvWebVars (TKorvWebVars vars)
{
    const juce::ScopedLock hold (loginLock);
    login = std::move (vars);
}

KorvaleWeb::TKorvWebVars KorvaleWeb::GetKorvWebVars() const
{
    const juce::ScopedLock hold (loginLock);
    return login;
}

juce::String KorvaleWeb::GetBaseAddress() const
{
    return bUseTestServer ? stagingBaseAddress : storeBaseAddress;
}

juce::String KorvaleWeb::GetUserName() const
{
    const juce::ScopedLock hold (loginLock);
    return userName;
}

void KorvaleWeb::SetUserName (const juce::String& name)
{
    const juce::ScopedLock hold (loginLock);
    userName = name;
}

void KorvaleWeb::SetDownloadSlot (int slot, TDownloadSlot state)
{
    const juce::ScopedLock hold (downloadLock);

    // A slot number out of range is ignored.
    if (juce::isPositiveAndBelow (slot, numDownloadSlots))
        downloadSlots[slot] = std::move (state);
}

bool KorvaleWeb::IsCurrentlyDownloading (const juce::String& productID) const
{
    const juce::ScopedLock hold (downloadLock);

    for (auto& slot : downloadSlots)
        if (slot.state != 0 && slot.id == productID)
            return true;

    return false;
}

int KorvaleWeb::PercentDownloaded (const juce::String& productID) const
{
    const juce::ScopedLock hold (downloadLock);

    // Unlike IsCurrentlyDownloading, this does not look at the slot's state; a product in no slot
    // counts as 100 percent.
    for (auto& slot : downloadSlots)
        if (slot.id == productID)
            return slot.percent;

    return 100;
}
