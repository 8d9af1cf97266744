#pragma once

#include "TCatItem.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

/** Conditions a product must meet to be listed; a condition that is switched off admits every product. */
struct TCatItemFilter
{
    bool bUseOwned = false, bWantOwned = false;
    bool bUseFavorite = false, bWantFavorite = false;
    bool bUseLocalProduct = false, bWantLocalProduct = false;

    /** When not empty, `productType` must equal it. */
    juce::String productType;

    /** With bUseCategory, `category` must equal it ignoring case. */
    bool bUseCategory = false;
    juce::String category;
};

/** The orders a product list can be asked for in. */
enum TCatSortType
{
    NameAtoZ = 0
};

/** The store catalog: the products the user can see, own and keep locally. It hears the web
    client's messages and merges the pages the client received. */
class Catalog : public juce::ActionBroadcaster, public juce::ActionListener
{
public:
    Catalog();

    enum TCatalogUpdateMode
    {
        UpdateModeCatalog = 0,
        UpdateModeUserProducts = 1,
        UpdateModeUserStoreView = 2
    };

    /** Merges the pages the web client announces. Message thread. */
    void actionListenerCallback (const juce::String& message) override;

    /** Merges one page of a product list; broadcasts "partial_catalog_ready". Message thread. */
    void UpdateCatalog (juce::var page, TCatalogUpdateMode mode, bool isLastPage);

    /** Creates or updates the record of one store product; its id, or empty without one. */
    juce::String UpdateOneItemCatalog (juce::var product);

    /** Names the folder under which every product, cache and catalog path lies. */
    void SetProductBaseFolderName (const juce::String& name);
    juce::String GetProductBaseFolderName() const { return mProductBaseFolderName; }

    /** The folder of local products of one kind, ending with a separator; not created here.
        With machineLevel the maker's shared data folder is the root, else the user's own. */
    juce::String GetLocalProductFolder (juce::String kind, bool machineLevel) const;

    /** The folder of product pictures ("<imageID>.png"), ending with a separator; not created here. */
    juce::String GetPictureFolder() const;

    /** Whether the user is asked before module updates are downloaded. */
    void SetAskBeforeDownloading (bool ask) { mAskBeforeDownloading = ask; }
    bool GetAskBeforeDownloading() const { return mAskBeforeDownloading; }

    //==============================================================================
    // The products. Every lookup copies the found item into `item` and answers its index, or
    // -1 with `item` untouched. Any thread: the item array is read under the catalog lock.

    /** Inserts the item in the order of numeric product ids (replacing one with the same id). */
    void AddItem (const TCatItem& item);
    void RemoveItemAt (int index);
    int GetNumItems() const;

    int GetItemByID (juce::String productID, TCatItem& item) const;
    int GetItemByFullyQualifiedPackageName (juce::String name, TCatItem& item) const;
    int GetItemByFilePath (juce::String path, TCatItem& item) const;

    /** Copies of the products that pass the filter (all with none) and contain every word of
        the search text in one of their texts, in the order asked for. Products of equal names
        keep catalog order. */
    void GetItemsSorted (juce::Array<TCatItem>& items, TCatSortType sort, const TCatItemFilter* filter,
                         juce::String searchText) const;

    static bool FilterAllowsItem (const TCatItemFilter& filter, const TCatItem& item);

    /** True when one of the product's texts (category, name, manufacturer, a keyword, its tags)
        contains every word, ignoring case; always true without words. */
    static bool MatchesSearch (const TCatItem& item, const juce::StringArray& words);

    /** Every distinct non-empty category of the products except "Bundles", in natural order. */
    juce::StringArray GetCategoryList() const;

    /** Makes sure the product's package and picture get fetched; the ids asked for are kept until
        the downloads are served. */
    void BumpProduct (juce::String productID);
    juce::StringArray GetBumpedProducts() const;

    /** A product picture from the picture folder ("<imageId>.png"). With existsOnly only whether
        the file is there; otherwise it is loaded into `image`. A missing picture is asked for
        when `download` is set. False for an empty id, or one that is no plain file name. */
    bool GetImage (TCatItem& item, juce::String imageId, juce::Image& image, bool download, bool existsOnly);

    /** The picture ids asked for and not yet served. */
    juce::StringArray GetRequestedImages() const;

    /** Categories offered when a cabinet is saved. */
    juce::StringArray savedCabinetCategories;

    /** Guards the item array; the web thread takes it too. */
    juce::CriticalSection lock;

private:
    juce::Array<TCatItem> items;
    juce::StringArray mCatalogProductIDs;
    bool mCatalogListComplete = false;
    juce::StringArray bumped;
    juce::StringArray requestedImages;
    juce::String mProductBaseFolderName{ "Korvale" };
    bool mAskBeforeDownloading = false;
};
