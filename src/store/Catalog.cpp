/*
 * Holds the store's products in one array sorted by id, answers lookups and filtered searches from
 * it, and loads product pictures from a folder. New data arrives when the web client announces a
 * page: actionListenerCallback collects the waiting pages, UpdateCatalog walks each one,
 * UpdateOneItemCatalog merges each product into its stored record, and AddItem puts it in its
 * place. The binary search in GetItemByID relies on that order. The catalog lock guards the array
 * and the id lists; it is re-entrant, so the merging methods take it again while already holding
 * it.
 */
#include "Catalog.h"
#include "KorvaleWeb.h"
#include "core/ImageDataCheck.h"
#include "prefs/LogLine.h"
#include "prefs/UtilityFunctions.h"

Catalog::Catalog() = default;

void Catalog::SetProductBaseFolderName (const juce::String& name)
{
    mProductBaseFolderName = name;
}

juce::String Catalog::GetLocalProductFolder (juce::String kind, bool machineLevel) const
{
    return GetUserFolder (machineLevel) + "/" + mProductBaseFolderName + "/" + kind + "/";
}

juce::String Catalog::GetPictureFolder() const
{
    return GetUserFolder (false) + "/" + mProductBaseFolderName + "/images/";
}

//==============================================================================
namespace
{
/** The catalog's order: store ids by their number, then by their text, so ids that are not
    numbers (a saved cabinet's) keep places of their own and are never taken for another's. */
bool ComesBefore (const juce::String& a, const juce::String& b)
{
    // Text without leading digits reads as 0: "abc", "9" and "10" give 0, 9 and 10 and sort in
    // that order. "007" and "7" are both 7, so their text decides.
    const auto numberA = a.getLargeIntValue(), numberB = b.getLargeIntValue();
    return numberA != numberB ? numberA < numberB : a.compare (b) < 0;
}
} // namespace

void Catalog::AddItem (const TCatItem& item)
{
    const juce::ScopedLock sl (lock);
    int at = 0;

    // Stops at the first product that does not come before the new one. With ids 3, 7 and 12,
    // adding 7 stops at index 1 and replaces; adding 8 stops at index 2 and goes in before 12.
    while (at < items.size() && ComesBefore (items.getReference (at).productID, item.productID))
        ++at;

    if (at < items.size() && items.getReference (at).productID == item.productID)
        items.set (at, item);
    else
        items.insert (at, item);
}

void Catalog::RemoveItemAt (int index)
{
    const juce::ScopedLock sl (lock);
    // An index out of range removes nothing. Later products move down by one, so indexes obtained
    // earlier no longer hold.
    items.remove (index);
}

int Catalog::GetNumItems() const
{
    const juce::ScopedLock sl (lock);
    return items.size();
}

int Catalog::GetItemByID (juce::String productID, TCatItem& item) const
{
    const juce::ScopedLock sl (lock);
    int lo = 0, hi = items.size();

    // The id, if present, lies in [lo, hi). Looking for 12 among 3, 7 and 12: mid is 1, 7 comes
    // before 12, lo becomes 2, and the next mid finds it. The halving must use the same
    // ComesBefore as AddItem, or products would be missed.
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        const auto& here = items.getReference (mid).productID;

        if (here == productID)
        {
            item = items.getReference (mid);
            return mid;
        }

        if (ComesBefore (here, productID))
            lo = mid + 1;
        else
            hi = mid;
    }

    return -1;
}

int Catalog::GetItemByFullyQualifiedPackageName (juce::String name, TCatItem& item) const
{
    const juce::ScopedLock sl (lock);

    // The array is not ordered by package name, so this scans from the start and the first match
    // in catalog order wins.
    for (int i = 0; i < items.size(); ++i)
        if (items.getReference (i).fullyQualifiedPackage == name)
        {
            item = items.getReference (i);
            return i;
        }

    return -1;
}

int Catalog::GetItemByFilePath (juce::String path, TCatItem& item) const
{
    const juce::ScopedLock sl (lock);

    for (int i = 0; i < items.size(); ++i)
        if (items.getReference (i).filePath == path)
        {
            item = items.getReference (i);
            return i;
        }

    return -1;
}

void Catalog::BumpProduct (juce::String productID)
{
    const juce::ScopedLock sl (lock);
    bumped.addIfNotAlreadyThere (productID);
}

juce::StringArray Catalog::GetBumpedProducts() const
{
    const juce::ScopedLock sl (lock);
    return bumped;
}

bool Catalog::GetImage (TCatItem&, juce::String imageId, juce::Image& image, bool download, bool existsOnly)
{
    // The id comes from the store: it must name a file inside the picture folder.
    if (imageId.isEmpty() || imageId != juce::File::createLegalFileName (imageId) || imageId.startsWith ("."))
        return false;

    const juce::File file (GetPictureFolder() + imageId + ".png");
    bool found;

    if (existsOnly)
    {
        // The picture is not decoded on this path, and the caller's image stays as it was.
        found = file.existsAsFile();
    }
    else
    {
        if (file.existsAsFile())
            image = DecodeImageFile (file);

        // A file that gives no valid image counts as missing, so it is asked for again when
        // download is set.
        found = file.existsAsFile() && image.isValid();
    }

    if (! found && download)
    {
        // Only the request list needs the lock; the file was read without it, so a slow disk does
        // not hold up other users of the catalog.
        const juce::ScopedLock sl (lock);
        requestedImages.addIfNotAlreadyThere (imageId);
    }

    return found;
}

juce::StringArray Catalog::GetRequestedImages() const
{
    const juce::ScopedLock sl (lock);
    return requestedImages;
}

//==============================================================================
bool Catalog::FilterAllowsItem (const TCatItemFilter& filter, const TCatItem& item)
{
    if (filter.bUseFavorite && item.bIsFavorite != filter.bWantFavorite)
        return false;

    if (filter.bUseLocalProduct && item.localProduct != filter.bWantLocalProduct)
        return false;

    if (filter.bUseOwned && item.bOwnedByUser != filter.bWantOwned)
        return false;

    if (filter.productType.isNotEmpty() && item.productType != filter.productType)
        return false;

    return ! filter.bUseCategory || item.category.equalsIgnoreCase (filter.category);
}

bool Catalog::MatchesSearch (const TCatItem& item, const juce::StringArray& words)
{
    if (words.isEmpty())
        return true;

    // Each text is tried on its own, and one of them must hold all the words. "red amp" matches
    // the name "Big Red Amp", but not a product with "red" in its category and "amp" in its name.
    juce::StringArray texts{ item.category, item.name, item.manufacturer };
    texts.addArray (item.keywords);
    texts.add (item.metaTags);

    for (auto& text : texts)
    {
        if (text.trim().isEmpty())
            continue;

        bool all = true;

        for (auto& word : words)
            all = all && text.containsIgnoreCase (word);

        if (all)
            return true;
    }

    return false;
}

void Catalog::GetItemsSorted (juce::Array<TCatItem>& out, TCatSortType sort, const TCatItemFilter* filter,
                              juce::String searchText) const
{
    out.clearQuick();
    juce::StringArray words;
    words.addTokens (searchText, " ", {});
    words.trim();
    // Repeated spaces leave empty words behind. Once they are gone, a search of spaces alone has
    // no words and so matches every product.
    words.removeEmptyStrings();

    const juce::ScopedLock sl (lock);

    for (auto& item : items)
    {
        if ((filter != nullptr && ! FilterAllowsItem (*filter, item)) || ! MatchesSearch (item, words))
            continue;

        // Appending keeps catalog order, which is the result for any sort value other than
        // NameAtoZ.
        int at = out.size();

        if (sort == NameAtoZ)
        {
            // After every product of an equal name, so equal names keep catalog order.
            int lo = 0, hi = out.size();

            // With "Amp", "Bass", "Bass" listed and "bass" to place, mid 1 compares equal, so lo
            // becomes 2, then 3, and the product goes in last.
            while (lo < hi)
            {
                const int mid = (lo + hi) / 2;

                if (item.name.compareIgnoreCase (out.getReference (mid).name) < 0)
                    hi = mid;
                else
                    lo = mid + 1;
            }

            at = lo;
        }

        out.insert (at, item);
    }
}

juce::StringArray Catalog::GetCategoryList() const
{
    juce::StringArray categories;

    {
        const juce::ScopedLock sl (lock);

        for (auto& item : items)
            if (item.category.isNotEmpty() && item.category != "Bundles")
                categories.addIfNotAlreadyThere (item.category, true);
    }

    categories.sortNatural();
    return categories;
}

//==============================================================================
void Catalog::actionListenerCallback (const juce::String& message)
{
    WriteLogLine ("Catalog:actionListenerCallback -> " + message);

    auto* web = KorvaleWeb::mInstance;

    if (message != KorvaleWeb::KW_CATALOG_SUCCESS || web == nullptr)
        return;

    // This empties the client's list, so a page is merged once. Several pages may be waiting at
    // one message, and a later message may then find none.
    const auto pages = web->GetCatalogResults();
    bool lastPage;

    {
        // The web client's lock is released before UpdateCatalog takes the catalog lock, so this
        // path does not hold both at once.
        const juce::ScopedLock sl (web->mLock);
        lastPage = web->catalogCurrentPage == web->catalogLastPage;
    }

    for (auto& page : pages)
        UpdateCatalog (page, UpdateModeCatalog, lastPage);
}

void Catalog::UpdateCatalog (juce::var page, TCatalogUpdateMode mode, bool isLastPage)
{
    WriteLogLine ("Catalog::UpdateCatalog() - Enter for updateMode: " + juce::String ((int) mode));
    // Held for the whole page, so other threads see either none or all of its products merged.
    const juce::ScopedLock sl (lock);
    // The pointer leads into the page's own array, which the by-value parameter keeps alive
    // through the loop.
    const auto* data = page.getProperty ("data", {}).getArray();

    if (data == nullptr)
    {
        WriteLogLine ("Could not get data from catalog!");
        return;
    }

    int count = 0;

    for (auto& entry : *data)
    {
        const auto id = UpdateOneItemCatalog (entry);
        mCatalogProductIDs.add (id);

        if (id.isNotEmpty())
            ++count;
    }

    WriteLogLine ("Update Catalog - not owned. Count = " + juce::String (count));

    if (isLastPage)
        mCatalogListComplete = true;

    // The owned products are not fetched here, so no update is ever complete.
    sendActionMessage ("partial_catalog_ready");
    WriteLogLine ("Catalog::UpdateCatalog() - Exit ");
}

juce::String Catalog::UpdateOneItemCatalog (juce::var product)
{
    const juce::ScopedLock sl (lock);
    const auto id = product.getProperty ("id", {}).toString();

    if (id.isEmpty())
        return {};

    TCatItem item;
    // The result is ignored on purpose: a known product starts from its stored record, so fields
    // not set below, such as bIsFavorite and filePath, survive the merge. An unknown one starts
    // from the defaults.
    GetItemByID (id, item);
    item.productID = id;

    auto text = [&product] (const char* name) { return product.getProperty (name, {}).toString(); };
    item.name = text ("name");
    item.description = text ("description");
    item.productType = text ("type");

    // An absent category keeps the stored one, whereas the fields read without such a check become
    // empty when the page lacks them.
    if (product.hasProperty ("category"))
        item.category = text ("category");

    if (item.category.isEmpty() && item.productType == "bundles")
        item.category = "Bundles";

    item.url = text ("url");
    item.revisionNumberOnServer = (int) product.getProperty ("current_build", 0);
    // Cleared first, so a product whose settings no longer name a release build does not keep the
    // old one.
    item.release_build = {};
    item.downloadURL = text ("download_url");

    const auto settings = product.getProperty ("settings", {});

    if (settings.hasProperty ("release_build"))
        item.release_build = settings.getProperty ("release_build", {}).toString();

    item.manufacturer = text ("manufacturer_name");
    AddItem (item);
    return id;
}
