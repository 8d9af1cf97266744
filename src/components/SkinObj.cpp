/*
 * Reads a skin description, a tree of sections with items, from a file, a tree or a stored
 * resource, and answers queries about its items. The file load registers the skin and its items'
 * files with ResourceManager, while the other loads and the copy constructor count uses of what is
 * stored there. UnloadSkin gives those uses back, and runs before every load and on destruction. A
 * null skinID marks an object that holds no skin.
 */
#include "SkinObj.h"
#include "ResourceManager.h"
#include "core/ValueTreeDataCheck.h"
#include "core/XmlTextCheck.h"

#include <sys/stat.h>

// The index is the item type number used by StringToItemType and by resourceTypeOfItemType, so the
// order of both tables must stay the same.
const char* const skinTypeNames[5] = { "", "image", "color", "data", "audio" };

const juce::Identifier SkinObj::ID_PROP ("ID");
const juce::Identifier SkinObj::NAME_PROP ("Name");
const juce::Identifier SkinObj::SECTIONS_PROP ("Sections");
const juce::Identifier SkinObj::TYPE_PROP ("Type");
const juce::Identifier SkinObj::DATA_PROP ("Data");

namespace
{
const juce::Identifier skinTreeType ("skin");

// The "ID" of a skin object that holds no skin.
const juce::String& NoSkinIdText()
{
    static const juce::String text = juce::Uuid::null().toString();
    return text;
}

// Far above any skin description.
constexpr size_t maxSkinFileBytes = (size_t) 16 << 20;

// The resource type under which the file of an item of each skin item type is registered.
const int resourceTypeOfItemType[5] = { KRezNone, KRezImage, KRezNone, KRezData, KRezAudio };

} // namespace

juce::int64 SkinObj::FileTimeOf (const juce::String& path)
{
    struct stat info;

    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return 0;

    // Whole milliseconds: 2 seconds and 500000000 nanoseconds give 2500. The 0 returned above
    // stands for an empty path or a file that cannot be examined.
    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000;
}

SkinObj::SkinObj() : skinTree (skinTreeType)
{
    // A ValueTree is a handle to shared nodes, so `sections` and the child appended to skinTree
    // are the same node.
    sections = juce::ValueTree (SECTIONS_PROP);
    skinTree.appendChild (sections, nullptr);
    skinTree.setProperty (ID_PROP, NoSkinIdText(), nullptr);
}

// The trees are not duplicated: the copy refers to the same nodes. It takes its own use of each
// stored resource, because its destructor gives uses back separately. The id and sections must be
// copied before that count, which walks them.
SkinObj::SkinObj (const SkinObj& other)
    : skinTree (other.skinTree), skinID (other.skinID), skinName (other.skinName), skinType (other.skinType),
      defaultWidth (other.defaultWidth), defaultHeight (other.defaultHeight), sections (other.sections)
{
    IncrementRefCountOnSkinResources();
}

SkinObj::~SkinObj()
{
    UnloadSkin();
}

bool SkinObj::LoadSkin (const juce::String& path, juce::Uuid id)
{
    // The old skin goes first, while `sections` still names the items whose uses are given back.
    // If parsing fails afterwards, the object is left with a null skinID.
    UnloadSkin();

    auto* manager = ResourceManager::GetInstance();
    auto resolved = path;

    // A relative skin path is taken from the first registered folder only, unlike item files, for
    // which the manager searches all folders.
    if (! path.startsWithChar ('/') && ! path.startsWithChar ('~'))
        resolved = manager->GetResourceFolders()[0] + "/" + path;

    // Recorded before parsing, so it is set even when the load then fails.
    fileTime = FileTimeOf (resolved);

    auto element = XmlTextCheck::ParseFile (juce::File (resolved), maxSkinFileBytes);

    if (element == nullptr)
        return false;

    auto tree = juce::ValueTree::fromXml (*element);

    if (! tree.isValid())
        return false;

    skinTree = tree;
    // An id given by the caller takes precedence over the one written in the file.
    skinID = ! id.isNull() ? id : KorvResource::IdFromText (skinTree[ID_PROP].toString());
    skinName = skinTree[NAME_PROP].toString();
    skinType = skinTree["type"].toString();
    LoadDefaultSizeFromValueTree (skinTree);
    sections = skinTree.getChildWithName (SECTIONS_PROP);

    // The tree is kept in its binary form under the skin's id, from which LoadSkin by id can
    // rebuild it without the file. The manager copies the block, so the local one may go.
    juce::MemoryOutputStream out;
    skinTree.writeToStream (out);
    auto stored = out.getMemoryBlock();
    manager->AddResource (skinID, KRezSkin, &stored);

    for (int s = 0; s < sections.getNumChildren(); ++s)
    {
        auto section = sections.getChild (s);

        for (int i = 0; i < section.getNumChildren(); ++i)
        {
            auto item = section.getChild (i);
            auto itemID = GetItemRezID (s, i);
            auto type = StringToItemType (item[TYPE_PROP].toString());
            auto data = item[DATA_PROP].toString();

            // Here the item's data is a file path. An id that is loaded already only gains a use,
            // so two items with the same id share one resource and count two uses, matching the
            // walk in UnloadSkin.
            if (data.isNotEmpty())
                manager->AddResource (itemID, resourceTypeOfItemType[type], data);
        }
    }

    return true;
}

bool SkinObj::LoadSkin (juce::ValueTree& tree)
{
    UnloadSkin();

    // Takes the caller's nodes, not a copy: changes made through either handle show in both.
    skinTree = tree;
    skinID = KorvResource::IdFromText (skinTree[ID_PROP].toString());
    skinName = skinTree[NAME_PROP].toString();
    LoadDefaultSizeFromValueTree (skinTree);
    sections = skinTree.getChildWithName (SECTIONS_PROP);
    // Nothing is read from files here; the items' resources must be in the manager already, and
    // missing ones are passed over.
    IncrementRefCountOnSkinResources();
    return ! skinID.isNull();
}

bool SkinObj::LoadSkin (const juce::Uuid& id)
{
    UnloadSkin();

    // No use is taken by this lookup; the load from the tree below counts the uses for the skin
    // and its items.
    auto* stored = ResourceManager::GetInstance()->FindResource (id, false);

    // An id that names no stored skin is a failed load, whatever the object held before.
    if (stored == nullptr || stored->type != KRezSkin)
        return false;

    // The stored bytes may have come in a project or a package from anywhere.
    auto tree = ValueTreeDataCheck::Read (stored->data.getData(), stored->data.getSize());
    LoadSkin (tree);
    // Success means that the stored bytes gave a valid tree; the result of the inner load is not
    // consulted.
    return skinTree.isValid();
}

void SkinObj::UnloadSkin()
{
    if (skinID.isNull())
        return;

    auto* manager = ResourceManager::GetInstance();

    for (int s = 0; s < sections.getNumChildren(); ++s)
        for (int i = 0; i < sections.getChild (s).getNumChildren(); ++i)
            if (auto itemID = GetItemRezID (s, i); ! itemID.isNull())
                manager->UnloadResource (itemID);

    manager->UnloadResource (skinID);
    // Clearing the id makes a second call return at once, so the destructor cannot give the same
    // uses back again after an explicit unload.
    skinID = juce::Uuid::null();

    skinTree.removeAllChildren (nullptr);
    skinTree.removeAllProperties (nullptr);
}

// Takes no uses, so the pointers are good only while the skin or another owner keeps the resources
// loaded. Items that share an id appear once, and ids unknown to the manager are left out.
void SkinObj::GetResourcesUsed (juce::Array<KorvResource*>& list)
{
    if (skinID.isNull())
        return;

    auto* manager = ResourceManager::GetInstance();

    if (auto* own = manager->FindResource (skinID, false))
        list.addIfNotAlreadyThere (own);

    for (int s = 0; s < sections.getNumChildren(); ++s)
        for (int i = 0; i < sections.getChild (s).getNumChildren(); ++i)
            if (auto itemID = GetItemRezID (s, i); ! itemID.isNull())
                if (auto* resource = manager->FindResource (itemID, false))
                    list.addIfNotAlreadyThere (resource);
}

int SkinObj::GetSectionIndex (juce::String name)
{
    if (! sections.isValid())
        return -1;

    // A section's name is the type of its node, and the comparison is case-sensitive. The first
    // match counts.
    for (int s = 0; s < sections.getNumChildren(); ++s)
        if (sections.getChild (s).getType().toString() == name)
            return s;

    return -1;
}

// Both names are node types, not properties. A missing section or item gives an invalid tree,
// which the callers test for.
juce::ValueTree SkinObj::ItemTree (juce::String& section, juce::String& item)
{
    auto sectionTree = sections.getChildWithName (section);

    if (! sectionTree.isValid())
        return {};

    return sectionTree.getChildWithName (item);
}

juce::Uuid SkinObj::GetItemRezID (juce::String section, juce::String item)
{
    auto itemTree = ItemTree (section, item);

    if (! itemTree.isValid())
        return juce::Uuid::null();

    return KorvResource::IdFromText (itemTree[ID_PROP].toString());
}

juce::Uuid SkinObj::GetItemRezID (int section, int item)
{
    // An index out of range gives an invalid tree, and a child of an invalid tree is invalid too,
    // so either wrong index ends in the null id.
    auto itemTree = sections.getChild (section).getChild (item);

    if (! itemTree.isValid())
        return juce::Uuid::null();

    return KorvResource::IdFromText (itemTree[ID_PROP].toString());
}

int SkinObj::GetItemType (juce::String section, juce::String item)
{
    auto itemTree = ItemTree (section, item);
    // A missing item gives 0, the same as an item whose type is not recognised.
    return itemTree.isValid() ? StringToItemType (itemTree[TYPE_PROP].toString()) : 0;
}

juce::var SkinObj::GetItemData (juce::String section, juce::String item)
{
    auto itemTree = ItemTree (section, item);
    return itemTree.isValid() ? itemTree[DATA_PROP] : juce::var();
}

juce::var SkinObj::GetItemProp (juce::String section, juce::String item, juce::String property)
{
    auto itemTree = ItemTree (section, item);

    if (! itemTree.isValid() || ! itemTree.hasProperty (property))
        return {};

    return itemTree[property];
}

// Names are tried first, ignoring case, from index 1 because entry 0 is empty. Other text is read
// as a number: "Color" gives 2, "3" gives 3, "7" and "abc" give 0. The result stays within 0 to 4,
// which LoadSkin relies on when it indexes resourceTypeOfItemType.
int SkinObj::StringToItemType (juce::String name)
{
    for (int type = 1; type < 5; ++type)
        if (name.equalsIgnoreCase (skinTypeNames[type]))
            return type;

    auto number = name.getIntValue();
    return number >= 0 && number <= 4 ? number : 0;
}

void SkinObj::LoadDefaultSizeFromValueTree (const juce::ValueTree& tree)
{
    auto size = tree["defaultSize"].toString();

    if (size.isEmpty())
        size = tree["DefaultSize"].toString();

    if (size.isEmpty())
        size = tree["defaultsize"].toString();

    // The first spelling with text decides. "640,480" sets 640 and 480; text with one part or
    // three changes nothing, and the separate width and height properties are then not consulted.
    if (size.isNotEmpty())
    {
        juce::StringArray tokens;
        tokens.addTokens (size, ",", "\"");

        if (tokens.size() == 2)
        {
            defaultWidth = tokens[0].getIntValue();
            defaultHeight = tokens[1].getIntValue();
        }

        return;
    }

    auto width = tree["defaultWidth"].toString();
    auto height = tree["defaultHeight"].toString();
    auto digitsOnly = [] (const juce::String& text) { return text.isNotEmpty() && text.containsOnly ("0123456789"); };

    // Both must be plain digits or neither is taken: "640" with an empty height, or with "-5",
    // leaves the earlier size in place.
    if (digitsOnly (width) && digitsOnly (height))
    {
        defaultWidth = width.getIntValue();
        defaultHeight = height.getIntValue();
    }
}

// Counts one use for the skin and one for each item with an id, in the same walk by which
// UnloadSkin gives them back; the two must be changed together.
void SkinObj::IncrementRefCountOnSkinResources()
{
    if (skinID.isNull())
        return;

    auto* manager = ResourceManager::GetInstance();
    manager->FindResource (skinID, true);

    for (int s = 0; s < sections.getNumChildren(); ++s)
        for (int i = 0; i < sections.getChild (s).getNumChildren(); ++i)
            if (auto itemID = GetItemRezID (s, i); ! itemID.isNull())
                manager->FindResource (itemID, true);
}
