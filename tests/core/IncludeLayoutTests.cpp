// The include arrows between the source areas: app/ sits on top, core/ below every area.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
/** "file: included" for each quoted include in the area's sources that names a folder the test refuses. */
juce::StringArray IncludesOf (const juce::File& area, const std::function<bool (const juce::String&)>& refused)
{
    juce::StringArray found;

    for (const auto& entry : juce::RangedDirectoryIterator (area, true, "*.h;*.cpp", juce::File::findFiles))
    {
        juce::StringArray lines;
        lines.addLines (entry.getFile().loadFileAsString());

        for (const auto& line : lines)
        {
            auto trimmed = line.trimStart();

            if (! trimmed.startsWith ("#include \""))
                continue;

            auto included =
                trimmed.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);

            if (refused (included))
                found.add (entry.getFile().getRelativePathFrom (area.getParentDirectory()) + ": " + included);
        }
    }

    return found;
}

juce::File SourceFolder()
{
    return juce::File (KORVALE_TEST_SOURCE_DIR).getSiblingFile ("src");
}
} // namespace

TEST (IncludeLayoutTest, NoAreaButAppIncludesApp)
{
    juce::StringArray upward;

    for (const auto& entry : juce::RangedDirectoryIterator (SourceFolder(), false, "*", juce::File::findDirectories))
        if (entry.getFile().getFileName() != "app")
            upward.addArray (IncludesOf (entry.getFile(),
                                         [] (const juce::String& included) { return included.startsWith ("app/"); }));

    EXPECT_TRUE (upward.isEmpty()) << upward.joinIntoString ("\n");
}

TEST (IncludeLayoutTest, CoreIncludesNoArea)
{
    auto upward = IncludesOf (SourceFolder().getChildFile ("core"), [] (const juce::String& included)
                              { return included.containsChar ('/') && ! included.startsWith ("core/"); });

    EXPECT_TRUE (upward.isEmpty()) << upward.joinIntoString ("\n");
}
