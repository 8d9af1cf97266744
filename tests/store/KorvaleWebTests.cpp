#include "store/KorvaleWeb.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/StandInHttpServer.h"

#include <gtest/gtest.h>

TEST (KorvaleWeb, CleanComputerNameDropsACopySuffix)
{
    struct Case
    {
        const char* actual;
        const char* clean;
    };

    // A suffix goes only if its brackets hold a single character, which need not be a digit: "(x)"
    // is dropped while "(10)" stays. A name that is nothing but a suffix is kept, as dropping it
    // would leave an empty name.
    const Case cases[] = {
        { "Studio Mac (2)", "Studio Mac" },
        { "Mac(3)", "Mac" },
        { "Studio (10)", "Studio (10)" },
        { "(2)", "(2)" },
        { "  box  ", "box" },
        { "abc(x)", "abc" },
    };

    for (auto& c : cases)
        EXPECT_EQ (KorvaleWeb::CleanComputerName (c.actual), juce::String (c.clean)) << c.actual;

    EXPECT_FALSE (KorvaleWeb::GetCleanComputerName().startsWithChar (' '));
}

TEST (Catalog, LocalProductFoldersEndWithASeparator)
{
    Catalog catalog;
    // With the separator at the end, a file name can be appended to the folder directly.
    EXPECT_TRUE (catalog.GetLocalProductFolder ("Settings", false).endsWith ("/Korvale/Settings/"));
    catalog.SetProductBaseFolderName ("Korvale Module Designer");
    EXPECT_TRUE (
        catalog.GetLocalProductFolder ("Modules", true).endsWith ("/ZorrelAudio/Korvale Module Designer/Modules/"));
}

namespace
{
/** Records the messages a broadcaster sends, in order. */
struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

/** The web client logged in against a stand-in store. */
class CatalogFetchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops an instance left by an earlier test, whose catalog and listeners would otherwise
        // carry over.
        KorvaleWeb::DeleteInstance();
        web = KorvaleWeb::GetInstance();
        // Has to be set before the first UpdateCatalog, so that requests go to the local server.
        web->storeBaseAddress = server.GetBaseAddress();
        web->apiVersion = 7;
        web->SetKorvWebVars ({ "me@example.com", "", "token-1" });
        web->addActionListener (&webMessages);
        web->GetCatalog().addActionListener (&catalogMessages);
    }

    void TearDown() override
    {
        // A test that fails between Hold and Release leaves a request waiting. Releasing it first
        // lets that request finish before the client is deleted.
        server.Release (productsPath);
        // Done here and not left to a later test, because the client has the two logs as listeners
        // and they are destroyed with the fixture.
        KorvaleWeb::DeleteInstance();
    }

    static constexpr const char* productsPath = "/api/products";

    StandInHttpServer server;
    KorvaleWeb* web = nullptr;
    MessageLog webMessages, catalogMessages;
};

// The last entry has no id and must be skipped, so this page of three yields two products.
const char* const onePage = R"({ "timestamp": "2026-12-01", "meta": { "current_page": 1, "last_page": 1 },
  "data": [ { "id": 159, "name": "Korvale Module Designer", "type": "software",
              "download_url": "https://downloads.example.test/d", "settings": { "release_build": "2.7.1" } },
            { "id": 12, "name": "Ring Mod", "type": "modules" },
            { "name": "no id" } ] })";
} // namespace

TEST_F (CatalogFetchTest, FetchedPageFillsTheCatalogOnTheMessageThread)
{
    server.SetAnswer (productsPath, { 200, onePage });
    web->UpdateCatalog();

    // Pumps until the catalog reports, because the products are merged on the message thread and
    // this test is running on it.
    ASSERT_TRUE (PumpUntil ([&] { return catalogMessages.messages.contains ("partial_catalog_ready"); }));
    EXPECT_EQ (webMessages.messages,
               juce::StringArray (KorvaleWeb::KW_RETRIEVING_CATALOG, KorvaleWeb::KW_CATALOG_SUCCESS));

    auto requests = server.GetRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].target, "/api/products?server_api=2&ecosystem_id=1&api_version=7&page=1");
    EXPECT_EQ (requests[0].headers["authorization"], "Bearer token-1");

    TCatItem item;
    ASSERT_GE (web->GetCatalog().GetItemByID ("159", item), 0);
    EXPECT_EQ (item.release_build, "2.7.1");
    EXPECT_EQ (item.downloadURL, "https://downloads.example.test/d");
    ASSERT_GE (web->GetCatalog().GetItemByID ("12", item), 0);
    // This product has no settings object, which reads as an empty build and not as an error.
    EXPECT_EQ (item.release_build, "");
    EXPECT_EQ (web->GetCatalog().GetNumItems(), 2);
    EXPECT_TRUE (web->GetCatalogResults().isEmpty()) << "the catalog took the page";
}

TEST_F (CatalogFetchTest, FollowsThePagesOfTheList)
{
    // The two answers are given out in turn. The first says page 1 of 2, which makes the client
    // ask again; the second says 2 of 2 and ends the fetch.
    server.AddAnswer (productsPath,
                      { 200, R"({ "meta": { "current_page": 1, "last_page": 2 }, "data": [ { "id": 1 } ] })" });
    server.AddAnswer (productsPath,
                      { 200, R"({ "meta": { "current_page": 2, "last_page": 2 }, "data": [ { "id": 2 } ] })" });
    web->UpdateCatalog();
    ASSERT_TRUE (PumpUntil ([&] { return web->GetCatalog().GetNumItems() == 2; }));

    auto requests = server.GetRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_TRUE (requests[1].target.endsWith ("&page=2")) << requests[1].target;
}

TEST_F (CatalogFetchTest, HeldAnswerLeavesTheMessageThreadFree)
{
    server.Hold (productsPath);
    server.SetAnswer (productsPath, { 200, onePage });
    web->UpdateCatalog();
    // Makes sure the request has reached the server, so that the fetch really is under way while
    // the messages below are tested.
    ASSERT_TRUE (server.WaitForRequests (productsPath, 1));

    // While the store keeps its answer, messages posted now are still delivered.
    bool delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });
    ASSERT_TRUE (PumpUntil ([&] { return delivered; }));
    EXPECT_EQ (web->GetCatalog().GetNumItems(), 0);

    web->UpdateCatalog(); // already being fetched: not asked again
    server.Release (productsPath);
    ASSERT_TRUE (PumpUntil ([&] { return web->GetCatalog().GetNumItems() == 2; }));
    // Checked after the products arrived: the second UpdateCatalog added no request of its own.
    EXPECT_EQ (server.GetRequests().size(), 1u);
}

TEST_F (CatalogFetchTest, RefusedOrUnreadableAnswersLeaveTheCatalogAlone)
{
    server.SetAnswer (productsPath, { 500, "oops" });
    web->UpdateCatalog();
    ASSERT_TRUE (PumpUntil ([&] { return webMessages.messages.contains (KorvaleWeb::KW_CATALOG_FAIL); }));
    EXPECT_EQ (web->GetCatalog().GetNumItems(), 0);

    // Not JSON: taken as one last page, which has no products to merge.
    LogCapture log;
    server.SetAnswer (productsPath, { 200, "<html>" });
    web->UpdateCatalog();
    // Waits for the log line because KW_CATALOG_FAIL is already in the message log from the first
    // half, and waiting for that would end at once.
    ASSERT_TRUE (PumpUntil ([&] { return log.Contains ("Could not get data from catalog!"); }));
    EXPECT_EQ (web->GetCatalog().GetNumItems(), 0);
    EXPECT_FALSE (catalogMessages.messages.contains ("partial_catalog_ready"));
}

TEST_F (CatalogFetchTest, NothingIsAskedWithoutAnAccessToken)
{
    // Empty values take the access token away, so the next UpdateCatalog must send nothing.
    web->SetKorvWebVars ({});
    web->UpdateCatalog();
    web->SetKorvWebVars ({ "me@example.com", "", "token-2" });
    server.SetAnswer (productsPath, { 200, onePage });
    web->UpdateCatalog();
    ASSERT_TRUE (server.WaitForRequests (productsPath, 1));
    ASSERT_TRUE (PumpUntil ([&] { return web->GetCatalog().GetNumItems() == 2; }));

    auto requests = server.GetRequests();
    // A single request, carrying token-2, shows that the call without a token sent none. This
    // avoids waiting for something that should not happen.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].headers["authorization"], "Bearer token-2");
}
