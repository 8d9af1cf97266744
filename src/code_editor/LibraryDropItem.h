#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** A library tree item that can be dropped into a code editor. Its value tree holds
    "signature", "prefix", "functionID" and "parent" for a function, or "itemType" ("enum")
    and "code" for an enumeration value. */
class CLibraryDropItem
{
public:
    virtual ~CLibraryDropItem() = default;
    virtual juce::ValueTree GetDropItemTree() const = 0;
};
