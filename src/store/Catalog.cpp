#include "Catalog.h"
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
juce::int64 NumericId (const juce::String& productID)
{
    return productID.getLargeIntValue();
}
} // namespace

void Catalog::AddItem (const TCatItem& item)
{
    const juce::ScopedLock sl (lock);
    const auto id = NumericId (item.productID);
    int at = 0;

    while (at < items.size() && NumericId (items.getReference (at).productID) < id)
        ++at;

    if (at < items.size() && NumericId (items.getReference (at).productID) == id)
        items.set (at, item);
    else
        items.insert (at, item);
}

void Catalog::RemoveItemAt (int index)
{
    const juce::ScopedLock sl (lock);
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
    const auto id = NumericId (productID);
    int lo = 0, hi = items.size();

    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        const auto here = NumericId (items.getReference (mid).productID);

        if (here == id)
        {
            item = items.getReference (mid);
            return mid;
        }

        if (here < id)
            lo = mid + 1;
        else
            hi = mid;
    }

    return -1;
}

int Catalog::GetItemByFullyQualifiedPackageName (juce::String name, TCatItem& item) const
{
    const juce::ScopedLock sl (lock);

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
