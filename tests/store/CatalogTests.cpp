#include "store/Catalog.h"

#include <gtest/gtest.h>

// Store ids are numbers; a saved cabinet's is a Uuid's text, whose number is whatever digits it
// starts with. Ids whose numbers agree must still stay separate products.
TEST (Catalog, IdsWhoseNumbersAgreeStaySeparateProducts)
{
    Catalog catalog;
    const char* ids[] = { "42", "abc0", "7", "abd1", "0f", "42", "9zz" };

    for (auto* id : ids)
    {
        TCatItem item;
        item.productID = id;
        item.name = juce::String ("product ") + id;
        catalog.AddItem (item);
    }

    // "42" was added twice: the second replaces the first.
    EXPECT_EQ (catalog.GetNumItems(), 6);

    for (auto* id : ids)
    {
        TCatItem found;
        ASSERT_GE (catalog.GetItemByID (id, found), 0) << id;
        EXPECT_EQ (found.productID, id);
    }

    TCatItem found;
    EXPECT_EQ (catalog.GetItemByID ("abe2", found), -1);
    EXPECT_EQ (catalog.GetItemByID ("0", found), -1);
}
