#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    Configuration values that the program ships rather than builds in: the store's base
    addresses, the pass phrase of the stored login and the like. They are read from
    "service.settings" (a properties file) in the shipped data folder; a key the file lacks
    reads as empty.
*/
struct ServiceSettings
{
    static constexpr const char* fileName = "service.settings";

    /** The value of a key; empty when the file or the key is missing. */
    static juce::String Get (const juce::String& key);

    static constexpr const char* storeBaseAddressKey = "store base address";
    static constexpr const char* stagingBaseAddressKey = "staging base address";
    static constexpr const char* makerWebSiteAddressKey = "maker web site address";
    static constexpr const char* loginPassPhraseKey = "stored login pass phrase";
};
