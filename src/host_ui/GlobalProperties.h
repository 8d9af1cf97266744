#pragma once

#include <juce_core/juce_core.h>

/**
    The process-wide key/value store behind the module API's global and manufacturer
    properties: small texts that outlive a module and the run of the program. It lives
    while it has users (reference counted) and is kept in "module-properties.xml" and
    "manufacturer-properties.xml" in the product's "Settings" folder.
*/
class GlobalProperties
{
public:
    /** Creates the store on first use and adds one user. */
    static void AddInstance();

    /** Removes one user; the last one deletes the store. */
    static void DestroyInstance();

    /** Under the lock, sets moduleID + "-" + key to value. Does nothing without a store. */
    static void SetModuleGlobalProperty (const juce::String& moduleID, const juce::String& key,
                                         const juce::String& value);

    /** Under the lock, the value of moduleID + "-" + key; empty when unknown or without a store. */
    static juce::String GetModuleGlobalProperty (const juce::String& moduleID, const juce::String& key);

    /** Writes both files from the store's tables (replacing them atomically). */
    static void WriteProperties();

    /** Fills the store's tables from both files; a missing or unreadable file is skipped. */
    static void ReadProperties();

    /** The folder of both files. */
    static juce::File GetPropertiesFolder();

    static constexpr const char* moduleFileName = "module-properties.xml";
    static constexpr const char* manufacturerFileName = "manufacturer-properties.xml";

    static GlobalProperties* mGlobInstance;

    juce::CriticalSection lock;
    int referenceCount = 0;
    juce::StringPairArray moduleProperties{ true };
    juce::StringPairArray manufacturerProperties{ true };

private:
    GlobalProperties() = default;
};
