#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The storage of the host runtime's settings: the options of its properties file and
    the two files made from them (the user file, with the common file as its fallback).
*/
class KorvaleApplicationProperties
{
public:
    KorvaleApplicationProperties();
    ~KorvaleApplicationProperties();

    /** The user settings file, creating both files on the first call; null when the
        application name is empty. */
    juce::PropertiesFile* getUserSettings();

    /** The options the files are made with. */
    juce::PropertiesFile::Options& getStorageParameters() { return options; }

    /** Where the settings file lies. */
    juce::File getSettingsFile() const;

private:
    juce::PropertiesFile::Options options;
    std::unique_ptr<juce::PropertiesFile> commonProps;
    std::unique_ptr<juce::PropertiesFile> userProps;

    JUCE_DECLARE_NON_COPYABLE (KorvaleApplicationProperties)
};
