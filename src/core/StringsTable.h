#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

/**
    Look-ups of the strings file's translations without the framework's search of every key in
    turn: the framework finds a key by comparing it with each one, which costs in proportion to
    the file's length for every tooltip of the library tree.
*/
class CStringsTable
{
public:
    /** While one exists, Translate on the thread that made it looks keys up in a hashed copy of the
        framework's current mappings, taken when it was made: for code that translates many keys in
        one go. Scopes nest; the innermost one is used. */
    class ScopedIndex
    {
    public:
        ScopedIndex();
        ~ScopedIndex();

        ScopedIndex (const ScopedIndex&) = delete;
        ScopedIndex& operator= (const ScopedIndex&) = delete;

    private:
        friend class CStringsTable;

        /** The key as the mappings compare it. */
        juce::String Normalise (const juce::String& key) const;

        const juce::LocalisedStrings* source = nullptr;
        bool ignoreCase = false;
        std::unordered_map<juce::String, int> positions; // normalised key -> index in the mappings
        ScopedIndex* outer = nullptr;
    };

    /** What juce::translate (key, resultIfNotFound) gives, found through this thread's innermost
        ScopedIndex when one is open and the mappings it was taken from are still installed. */
    static juce::String Translate (const juce::String& key, const juce::String& resultIfNotFound);
};
