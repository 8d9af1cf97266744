#pragma once

#include "TCatItem.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

/** The store catalog: the products the user can see, own and keep locally. */
class Catalog : public juce::ActionBroadcaster
{
public:
    Catalog();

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

    /** Makes sure the product's package and picture get fetched; the ids asked for are kept until
        the downloads are served. */
    void BumpProduct (juce::String productID);
    juce::StringArray GetBumpedProducts() const;

    /** Categories offered when a cabinet is saved. */
    juce::StringArray savedCabinetCategories;

    /** Guards the item array; the web thread takes it too. */
    juce::CriticalSection lock;

private:
    juce::Array<TCatItem> items;
    juce::StringArray bumped;
    juce::String mProductBaseFolderName{ "Korvale" };
    bool mAskBeforeDownloading = false;
};
