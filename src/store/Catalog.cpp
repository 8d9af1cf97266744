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
/** The catalog's order: store ids by their number, then by their text, so ids that are not
    numbers (a saved cabinet's) keep places of their own and are never taken for another's. */
bool ComesBefore (const juce::String& a, const juce::String& b)
{
    const auto numberA = a.getLargeIntValue(), numberB = b.getLargeIntValue();
    return numberA != numberB ? numberA < numberB : a.compare (b) < 0;
}
} // namespace

void Catalog::AddItem (const TCatItem& item)
{
    const juce::ScopedLock sl (lock);
    int at = 0;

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
