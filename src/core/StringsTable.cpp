#include "StringsTable.h"

namespace
{
thread_local CStringsTable::ScopedIndex* innermostIndex = nullptr;
} // namespace

CStringsTable::ScopedIndex::ScopedIndex()
    : source (juce::LocalisedStrings::getCurrentMappings()), outer (innermostIndex)
{
    innermostIndex = this;

    if (source == nullptr)
        return;

    const auto& mappings = source->getMappings();
    ignoreCase = mappings.getIgnoresCase();
    positions.reserve ((size_t) mappings.size());

    for (int i = 0; i < mappings.size(); ++i)
        positions.emplace (Normalise (mappings.getAllKeys()[i]), i);
}

CStringsTable::ScopedIndex::~ScopedIndex()
{
    jassert (innermostIndex == this);
    innermostIndex = outer;
}

juce::String CStringsTable::ScopedIndex::Normalise (const juce::String& key) const
{
    return ignoreCase ? key.toLowerCase() : key;
}

juce::String CStringsTable::Translate (const juce::String& key, const juce::String& resultIfNotFound)
{
    auto* index = innermostIndex;

    if (index != nullptr && index->source != nullptr && index->source == juce::LocalisedStrings::getCurrentMappings())
    {
        const auto found = index->positions.find (index->Normalise (key));
        const auto& mappings = index->source->getMappings();

        // A key found is the one the mappings find. A key missing, or one that only folds to the
        // same lower case, is left to the framework, which also asks the mappings' fallback.
        if (found != index->positions.end())
        {
            const auto& stored = mappings.getAllKeys()[found->second];

            if (index->ignoreCase ? stored.equalsIgnoreCase (key) : stored == key)
                return mappings.getAllValues()[found->second];
        }
    }

    return juce::translate (key, resultIfNotFound);
}
