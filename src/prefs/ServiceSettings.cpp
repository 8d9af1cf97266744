#include "ServiceSettings.h"
#include "PlatformPaths.h"

juce::String ServiceSettings::Get (const juce::String& key)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    // Read only: the shipped file is never written back.
    options.doNotSave = true;

    juce::PropertiesFile file (PlatformPaths::GetShippedDataFolder().getChildFile (fileName), options);
    return file.getValue (key);
}
