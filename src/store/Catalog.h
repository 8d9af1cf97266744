#pragma once

#include <juce_core/juce_core.h>

/** The store catalog: the products the user can see, own and keep locally. */
class Catalog
{
public:
    Catalog();

    /** Names the folder under which every product, cache and catalog path lies. */
    void SetProductBaseFolderName (const juce::String& name);
    juce::String GetProductBaseFolderName() const { return mProductBaseFolderName; }

    /** The folder of local products of one kind, ending with a separator; not created here.
        With machineLevel the maker's shared data folder is the root, else the user's own. */
    juce::String GetLocalProductFolder (juce::String kind, bool machineLevel) const;

    /** Whether the user is asked before module updates are downloaded. */
    void SetAskBeforeDownloading (bool ask) { mAskBeforeDownloading = ask; }
    bool GetAskBeforeDownloading() const { return mAskBeforeDownloading; }

private:
    juce::String mProductBaseFolderName{ "Korvale" };
    bool mAskBeforeDownloading = false;
};
