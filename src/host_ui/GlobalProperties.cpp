/*
 * Moves small key/value texts between memory and two XML files, with one reference-counted store
 * object holding both tables. AddInstance must come first: without a store, setting, reading and
 * saving do nothing and a lookup gives an empty text. WriteProperties and ReadProperties run the
 * same pair of helpers once per table, each steered by a TableFile record. Deleting the store
 * doesn't save it, so WriteProperties has to run before the last DestroyInstance.
 */
#include "GlobalProperties.h"
#include "core/XmlTextCheck.h"
#include "prefs/AtomicFile.h"
#include "prefs/LogLine.h"
#include "store/KorvaleWeb.h"

#include <juce_data_structures/juce_data_structures.h>

GlobalProperties* GlobalProperties::mGlobInstance = nullptr;

namespace
{
// The file name and property names of one table. Writer and reader share the record, so changing a
// name here leaves the entries of existing files unread.
struct TableFile
{
    const char* fileName;
    const char* countKey;
    const char* keyPrefix;
    const char* valuePrefix;
};

// Far above what the module API's small texts add up to.
constexpr size_t maxTableFileBytes = (size_t) 16 << 20;

const TableFile moduleTable{ GlobalProperties::moduleFileName, "propertiesForModulesCount", "PropModulesKeys",
                             "PropModulesValues" };
const TableFile manufacturerTable{ GlobalProperties::manufacturerFileName, "propertiesForManufacturerCount",
                                   "PropManufacturerKeys", "PropManufacturerValues" };

// Stores the pairs as numbered properties of a single node: two module pairs give the count 2,
// then PropModulesKeys0, PropModulesValues0, PropModulesKeys1 and PropModulesValues1.
void WriteTable (const juce::File& folder, const TableFile& table, const juce::StringPairArray& pairs)
{
    auto keys = pairs.getAllKeys();
    auto values = pairs.getAllValues();

    juce::ValueTree tree ("tree");
    tree.setProperty (table.countKey, keys.size(), nullptr);

    for (int i = 0; i < keys.size(); ++i)
    {
        tree.setProperty (table.keyPrefix + juce::String (i), keys[i], nullptr);
        tree.setProperty (table.valuePrefix + juce::String (i), values[i], nullptr);
    }

    auto target = folder.getChildFile (table.fileName);

    if (auto written = AtomicFile::Write (target, [&tree] (juce::OutputStream& out)
                                          { return out.writeString (tree.toXmlString()); });
        written.failed())
        WriteLogLine ("Could not write " + written.getErrorMessage());
}

// Merges the file into pairs: a key already there takes the file's value, and keys the file lacks
// stay as they are.
void ReadTable (const juce::File& folder, const TableFile& table, juce::StringPairArray& pairs)
{
    auto xml = XmlTextCheck::ParseFile (folder.getChildFile (table.fileName), maxTableFileBytes);

    if (xml == nullptr)
        return;

    // The count comes from the file: each entry it claims needs a key and a value there.
    auto tree = juce::ValueTree::fromXml (*xml);
    // Three pairs make 7 properties, and 7 / 2 gives 3, so a claimed count of 1000000 still loops
    // 3 times. A missing or negative count reads nothing.
    auto count = juce::jmin ((int) tree.getProperty (table.countKey, 0), tree.getNumProperties() / 2);

    for (int i = 0; i < count; ++i)
    {
        auto key = tree.getProperty (table.keyPrefix + juce::String (i)).toString();
        auto value = tree.getProperty (table.valuePrefix + juce::String (i)).toString();

        // A pair with an empty value is dropped here, which looks the same to a reader, since an
        // unknown key also gives an empty text.
        if (key.isNotEmpty() && value.isNotEmpty())
            pairs.set (key, value);
    }
}
} // namespace

void GlobalProperties::AddInstance()
{
    if (mGlobInstance == nullptr)
        mGlobInstance = new GlobalProperties();

    ++mGlobInstance->referenceCount;
}

void GlobalProperties::DestroyInstance()
{
    if (mGlobInstance == nullptr)
        return;

    if (--mGlobInstance->referenceCount <= 0)
    {
        // The shared pointer is cleared before the delete, so it never points at a store being
        // destroyed.
        auto* store = mGlobInstance;
        mGlobInstance = nullptr;
        delete store;
    }
}

void GlobalProperties::SetModuleGlobalProperty (const juce::String& moduleID, const juce::String& key,
                                                const juce::String& value)
{
    if (auto* store = mGlobInstance)
    {
        const juce::ScopedLock hold (store->lock);
        // Module "12" with key "gain" is stored under "12-gain". The table ignores case, so
        // "12-Gain" is the same entry.
        store->moduleProperties.set (moduleID + "-" + key, value);
    }
}

juce::String GlobalProperties::GetModuleGlobalProperty (const juce::String& moduleID, const juce::String& key)
{
    if (auto* store = mGlobInstance)
    {
        const juce::ScopedLock hold (store->lock);
        return store->moduleProperties.getValue (moduleID + "-" + key, {});
    }

    return {};
}

juce::File GlobalProperties::GetPropertiesFolder()
{
    return juce::File (KorvaleWeb::GetInstance()->GetCatalog().GetLocalProductFolder ("Settings", false));
}

void GlobalProperties::WriteProperties()
{
    auto* store = mGlobInstance;

    if (store == nullptr)
        return;

    auto folder = GetPropertiesFolder();
    folder.createDirectory();

    // The tables are copied under the lock and written after it is released, so slow disk work
    // doesn't hold up threads using the properties.
    juce::StringPairArray modules, manufacturers;
    {
        const juce::ScopedLock hold (store->lock);
        modules = store->moduleProperties;
        manufacturers = store->manufacturerProperties;
    }

    WriteTable (folder, moduleTable, modules);
    WriteTable (folder, manufacturerTable, manufacturers);
}

void GlobalProperties::ReadProperties()
{
    auto* store = mGlobInstance;

    if (store == nullptr)
        return;

    auto folder = GetPropertiesFolder();
    // Held through both files, so other threads see the tables either before or after the whole
    // load.
    const juce::ScopedLock hold (store->lock);
    ReadTable (folder, moduleTable, store->moduleProperties);
    ReadTable (folder, manufacturerTable, store->manufacturerProperties);
}
