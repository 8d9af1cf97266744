/*
 * Sets the fixed options of the settings file, works out its path and opens it when
 * getUserSettings is first called. The options are read at that call, so changes through
 * getStorageParameters must be made before it.
 */
#include "KorvaleApplicationProperties.h"
#include "PlatformPaths.h"
#include "SettingsFileCheck.h"

KorvaleApplicationProperties::KorvaleApplicationProperties()
{
    options.applicationName = "Korvale Modular";
    options.filenameSuffix = ".settings";
    options.folderName = "Korvale/Settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    // KorvalePrefs writes the file itself, checked: the framework's own writer misses a short write.
    options.doNotSave = true;
    // Zero asks JUCE to save at each change, and doNotSave turns those saves into nothing.
    options.millisecondsBeforeSaving = 0;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
}

KorvaleApplicationProperties::~KorvaleApplicationProperties()
{
    // The user file falls back on the common one, so it goes first.
    userProps.reset();
    commonProps.reset();
}

juce::File KorvaleApplicationProperties::getSettingsFile() const
{
    auto folder = PlatformPaths::GetSharedDataFolder().getChildFile (
        options.folderName.isNotEmpty() ? options.folderName : options.applicationName);

    // The suffix may come with or without its dot: ".settings" and "settings" both give "Korvale
    // Modular.settings".
    if (options.filenameSuffix.startsWithChar ('.'))
        return folder.getChildFile (options.applicationName + options.filenameSuffix);

    return folder.getChildFile (options.applicationName + "." + options.filenameSuffix);
}

juce::PropertiesFile* KorvaleApplicationProperties::getUserSettings()
{
    if (options.applicationName.isEmpty())
        return nullptr;

    if (userProps == nullptr)
    {
        auto file = SettingsFileCheck::SetAsideIfUnsafe (getSettingsFile());

        auto commonOptions = options;
        commonOptions.commonToAllUsers = true;

        // Both objects load the same path, so the fallback holds the values the file had when it
        // was opened.
        userProps = std::make_unique<juce::PropertiesFile> (file, options);
        commonProps = std::make_unique<juce::PropertiesFile> (file, commonOptions);
        userProps->setFallbackPropertySet (commonProps.get());
    }

    return userProps.get();
}
