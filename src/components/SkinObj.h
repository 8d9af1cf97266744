#pragma once

#include <juce_data_structures/juce_data_structures.h>

class KorvResource;

/** The skin item type names; the index is the item type. */
extern const char* const skinTypeNames[5];

/**
    One loaded skin: the tree of a ".skin" file, of a stored skin (a resource of type 4) or of a
    tree handed in, with lookups of its items by section and item name.

    A loaded skin holds one use of its stored form and of each item's resource in the resource
    manager and gives them back when it is unloaded. Copies share the tree and count their own
    uses. Message thread only.
*/
class SkinObj
{
public:
    /** The empty skin: a tree "skin" with an empty "Sections" and the null "ID". */
    SkinObj();
    SkinObj (const SkinObj& other);
    ~SkinObj();

    /** Loads a ".skin" file (a relative path is taken from the first resource folder) and registers
        the skin and its item files as resources; a non-null `id` replaces the file's "ID" for this
        load. False when the file gives no valid tree. */
    bool LoadSkin (const juce::String& path, juce::Uuid id);

    /** Loads a skin tree whose resources are registered already; true when its id is not null. */
    bool LoadSkin (juce::ValueTree& tree);

    /** Loads the stored skin with that id; false when no stored skin has that id. */
    bool LoadSkin (const juce::Uuid& id);

    /** Gives back every use the skin holds and empties it. */
    void UnloadSkin();

    /** Appends the stored skin's resource and its items' resources, each once. */
    void GetResourcesUsed (juce::Array<KorvResource*>& list);

    /** The position of the first section of that name; -1 when there is none. */
    int GetSectionIndex (juce::String name);

    juce::Uuid GetItemRezID (juce::String section, juce::String item);
    juce::Uuid GetItemRezID (int section, int item);

    /** The item type (0 to 4) of an item; 0 when it does not exist. */
    int GetItemType (juce::String section, juce::String item);

    /** An item's "Data"; void when the item does not exist. */
    juce::var GetItemData (juce::String section, juce::String item);

    /** A named property of an item; void when the item or the property does not exist. */
    juce::var GetItemProp (juce::String section, juce::String item, juce::String property);

    /** The first item of that name in the first section of that name; invalid when missing. */
    juce::ValueTree ItemTree (juce::String& section, juce::String& item);

    /** The item type of a type name ("image" in any case, or its number); 0 when unknown. */
    static int StringToItemType (juce::String name);

    /** Reads the default size: "defaultSize" (or "DefaultSize", "defaultsize") as "w,h", else the
        pair "defaultWidth" and "defaultHeight"; a malformed size leaves it as it was. */
    void LoadDefaultSizeFromValueTree (const juce::ValueTree& tree);

    /** Counts one more use of the skin's and its items' registered resources. */
    void IncrementRefCountOnSkinResources();

    static const juce::Identifier ID_PROP;
    static const juce::Identifier NAME_PROP;
    static const juce::Identifier SECTIONS_PROP;
    static const juce::Identifier TYPE_PROP;
    static const juce::Identifier DATA_PROP;

    juce::ValueTree skinTree;

    /** The skin's resource id; null while no skin is loaded. */
    juce::Uuid skinID = juce::Uuid::null();

    juce::String skinName;
    juce::String skinType;
    int defaultWidth = 0;
    int defaultHeight = 0;
    juce::ValueTree sections;

    /** The last-modification time of the file the skin was read from, in ms; 0 when none. */
    juce::int64 fileTime = 0;

    /** A file's last-modification time in ms, to the millisecond (the framework's file times
        stop at whole seconds); 0 when there is no such file. */
    static juce::int64 FileTimeOf (const juce::String& path);

private:
    SkinObj& operator= (const SkinObj&) = delete;
};
