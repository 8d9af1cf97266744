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
