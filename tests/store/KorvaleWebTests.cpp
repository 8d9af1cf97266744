#include "store/KorvaleWeb.h"

#include <gtest/gtest.h>

TEST (KorvaleWeb, CleanComputerNameDropsACopySuffix)
{
    struct Case
    {
        const char* actual;
        const char* clean;
    };

    const Case cases[] = {
        { "Studio Mac (2)", "Studio Mac" },
        { "Mac(3)", "Mac" },
        { "Studio (10)", "Studio (10)" },
        { "(2)", "(2)" },
        { "  box  ", "box" },
        { "abc(x)", "abc" },
    };

    for (auto& c : cases)
        EXPECT_EQ (KorvaleWeb::CleanComputerName (c.actual), juce::String (c.clean)) << c.actual;

    EXPECT_FALSE (KorvaleWeb::GetCleanComputerName().startsWithChar (' '));
}

TEST (Catalog, LocalProductFoldersEndWithASeparator)
{
    Catalog catalog;
    EXPECT_TRUE (catalog.GetLocalProductFolder ("Settings", false).endsWith ("/Korvale/Settings/"));
    catalog.SetProductBaseFolderName ("Korvale Module Designer");
    EXPECT_TRUE (
        catalog.GetLocalProductFolder ("Modules", true).endsWith ("/ZorrelAudio/Korvale Module Designer/Modules/"));
}
