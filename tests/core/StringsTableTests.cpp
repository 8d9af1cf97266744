/*
 * Compares CStringsTable::Translate with juce::translate over the same keys before an index
 * exists, inside one, inside a nested one and after the nested one ends. It then swaps the
 * installed mappings while an index is alive, and the answers must follow at once. The mappings
 * are global to the process, so ScopedMappings sets them back to none at the end.
 */
#include "core/StringsTable.h"

#include <gtest/gtest.h>

namespace
{
struct ScopedMappings
{
    explicit ScopedMappings (const juce::String& text)
    {
        // JUCE takes ownership of the new mappings and deletes those they replace. The true makes
        // keys ignore case, which is why hELLO finds Bonjour.
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (text, true));
    }

    ~ScopedMappings() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};
} // namespace

TEST (StringsTableTest, TranslateGivesWhatTheFrameworkGivesInAndOutOfAnIndex)
{
    const ScopedMappings installed ("\"Hello\" = \"Bonjour\"\n\"tree.controls\" = \"Controls\"\n");
    const std::pair<const char*, const char*> keys[] = {
        { "Hello", "Bonjour" },
        { "hELLO", "Bonjour" },
        { "tree.controls", "Controls" },
        { "missing", "missing-fallback" },
        { "", "-fallback" },
    };

    const auto expectAll = [&keys] (const char* where)
    {
        for (auto& [key, expected] : keys)
        {
            const juce::String fallback = juce::String (key) + "-fallback";
            EXPECT_EQ (CStringsTable::Translate (key, fallback), expected) << where << ": " << key;
            EXPECT_EQ (CStringsTable::Translate (key, fallback), juce::translate (key, fallback)) << where;
        }
    };

    expectAll ("without an index");

    {
        const CStringsTable::ScopedIndex outer;
        expectAll ("in an index");

        {
            const CStringsTable::ScopedIndex inner;
            expectAll ("in a nested index");
        }

        expectAll ("back in the outer index");

        // Mappings installed after the index was taken are the ones asked.
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("\"Hello\" = \"Hallo\"\n", true));
        EXPECT_EQ (CStringsTable::Translate ("Hello", "x"), "Hallo");
        EXPECT_EQ (CStringsTable::Translate ("tree.controls", "x"), "x");

        // With no mappings installed the fallback comes back, though the index is still alive.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        EXPECT_EQ (CStringsTable::Translate ("Hello", "x"), "x");
    }
}
