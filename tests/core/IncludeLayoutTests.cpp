// The include arrows between the source areas: app/ sits on top, core/ below every area, and
// each area includes only the areas its row allows.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <set>
#include <vector>

namespace
{
/** For each area, the other areas its files may include; every area may include itself and core.
    An area is added as a row, and a row only shrinks: a new arrow is a decision, made here. */
const std::map<juce::String, juce::StringArray>& AllowedIncludes()
{
    // Built on first use and shared by later calls, so iterators that callers take from separate
    // calls belong to one map.
    static const auto table = []
    {
        const std::pair<const char*, const char*> rows[] = {
            { "app", "assets audio build_run code_editor components debugger designer_controls designer_ui "
                     "document host_ui java patch prefs source store" },
            { "assets", "components designer_controls designer_ui document host_ui" },
            { "audio", "components host_ui java modules patch prefs" },
            { "build_run", "audio components designer_ui document host_ui java patch prefs store" },
            { "code_editor", "debugger designer_ui host_ui prefs source" },
            { "components", "host_ui java modules patch prefs" },
            { "core", "" },
            { "debugger", "designer_ui prefs" },
            { "designer_controls", "assets code_editor components designer_ui document host_ui prefs" },
            { "designer_ui", "components host_ui prefs" },
            { "document", "assets build_run code_editor components designer_controls designer_ui host_ui java "
                          "patch prefs" },
            { "host_ui", "components java modules patch prefs store" },
            { "java", "audio components host_ui mapping modules patch prefs store" },
            { "mapping", "components java modules patch" },
            { "modules", "components host_ui java mapping patch prefs presets store" },
            { "patch", "audio components host_ui java mapping modules prefs presets store" },
            { "prefs", "host_ui store" },
            { "presets", "host_ui java patch prefs" },
            { "source", "build_run code_editor debugger designer_ui document java prefs" },
            { "store", "host_ui prefs" },
        };

        std::map<juce::String, juce::StringArray> made;

        // Splitting at spaces turns the empty row of core into an empty list, so core still has an
        // entry and a row without arrows differs from a missing row.
        for (const auto& [area, allowed] : rows)
            made[area] = juce::StringArray::fromTokens (allowed, false);

        return made;
    }();

    return table;
}

juce::File SourceFolder()
{
    return juce::File (KORVALE_TEST_SOURCE_DIR).getSiblingFile ("src");
}

// Only the folders directly under src count as areas; deeper folders belong to the area above
// them. The disk gives folders in no fixed order, so the names are sorted to keep failure messages
// in the same order from run to run.
juce::StringArray AreasOnDisk()
{
    juce::StringArray areas;

    for (const auto& entry : juce::RangedDirectoryIterator (SourceFolder(), false, "*", juce::File::findDirectories))
        areas.add (entry.getFile().getFileName());

    areas.sort (false);
    return areas;
}

/** One quoted include of another area's header. */
struct TAreaInclude
{
    juce::String from, to;

    /** "src/<area>/File.cpp:line: #include ..." */
    juce::String where;
};

/** Every quoted include in src/<area>/ whose first folder is another area. */
std::vector<TAreaInclude> AreaIncludes()
{
    const auto areas = AreasOnDisk();
    std::vector<TAreaInclude> found;

    for (const auto& area : areas)
    {
        const auto folder = SourceFolder().getChildFile (area);

        // Searches the subfolders too, so a file deep inside an area answers to that area's row.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*.h;*.cpp", juce::File::findFiles))
        {
            juce::StringArray lines;
            lines.addLines (entry.getFile().loadFileAsString());

            for (int i = 0; i < lines.size(); ++i)
            {
                auto trimmed = lines[i].trimStart();

                // The match is on the text, not on parsed code: leading spaces are fine, but one
                // space and a quote must follow #include, so system headers in angle brackets are
                // passed over.
                if (! trimmed.startsWith ("#include \""))
                    continue;

                auto included =
                    trimmed.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
                auto to = included.upToFirstOccurrenceOf ("/", false, false);

                // For core/StringsTable.h the first folder is core. Without a slash,
                // upToFirstOccurrenceOf gives back the whole name, hence the test for one.
                // Includes within the area itself, and those whose first folder is no area, are
                // left out, so callers see arrows between two different areas.
                if (included.containsChar ('/') && to != area && areas.contains (to))
                    found.push_back ({ area, to,
                                       entry.getFile().getRelativePathFrom (SourceFolder().getParentDirectory()) + ":" +
                                           juce::String (i + 1) + ": " + trimmed.trimEnd() });
            }
        }
    }

    return found;
}

// Core is open to every area and so is not listed in the rows. For an area without a row the
// answer is no for anything else, so a new folder's arrows are refused until it gets one.
bool Allows (const juce::String& from, const juce::String& to)
{
    if (to == "core")
        return true;

    auto row = AllowedIncludes().find (from);
    return row != AllowedIncludes().end() && row->second.contains (to);
}
} // namespace

// Gathers the refused includes and reports them together, so one run shows all the places to
// change.
TEST (IncludeLayoutTest, EveryIncludeFollowsTheAreaTable)
{
    juce::StringArray refused;

    for (const auto& include : AreaIncludes())
        if (! Allows (include.from, include.to))
            refused.add (include.where + "  (" + include.from + " may not include " + include.to +
                         "; move the shared part below both areas, or allow the arrow in AllowedIncludes)");

    EXPECT_TRUE (refused.isEmpty()) << refused.joinIntoString ("\n");
}

// Holds the table and the disk to each other: a folder needs a row, a row needs a folder, and an
// arrow that a row allows must occur in at least one include. Removing the last include along an
// arrow therefore means taking that arrow out of the table too.
TEST (IncludeLayoutTest, TheTableNamesEachAreaAndOnlyArrowsInUse)
{
    const auto areas = AreasOnDisk();
    juce::StringArray faults;

    for (const auto& area : areas)
        if (AllowedIncludes().count (area) == 0)
            faults.add ("src/" + area + " has no row in AllowedIncludes");

    std::set<std::pair<juce::String, juce::String>> used;

    // Many includes along the same arrow fall together into one pair.
    for (const auto& include : AreaIncludes())
        used.insert ({ include.from, include.to });

    for (const auto& [from, allowed] : AllowedIncludes())
    {
        if (! areas.contains (from))
            faults.add ("AllowedIncludes has a row for " + from + ", which is no folder of src");

        for (const auto& to : allowed)
            if (used.count ({ from, to }) == 0)
                faults.add (from + " no longer includes " + to + ": take " + to + " out of its row");
    }

    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
}

// Looks at the table alone, not at the sources. A row cannot be widened to satisfy
// EveryIncludeFollowsTheAreaTable when the new arrow would point up to app or out of core.
TEST (IncludeLayoutTest, AppStaysOnTopAndCoreAtTheBottom)
{
    juce::StringArray faults;

    for (const auto& [from, allowed] : AllowedIncludes())
        if (allowed.contains ("app"))
            faults.add (from + " may include app");

    if (! AllowedIncludes().at ("core").isEmpty())
        faults.add ("core may include " + AllowedIncludes().at ("core").joinIntoString (" "));

    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
}
