// The module package: one value tree in the framework's binary stream form, root "module" with
// the children "code" (the jars), "resources", "resourceLookup" and "info".
#include "JavaEngine.h"
#include "JavaModule.h"
#include "components/ResourceManager.h"
#include "core/BoundedFile.h"
#include "core/ValueTreeDataCheck.h"
#include "prefs/AtomicFile.h"
#include "core/ValueTreeWriter.h"
#include "prefs/LogLine.h"

namespace
{
// Jars with at most this many entries are unpacked when the package is read; larger ones stay
// whole and give their classes out on request.
constexpr int maxEntriesUnpackedAtOnce = 100;
} // namespace

//==============================================================================
bool JavaModule::Save (juce::String path, bool withHeight)
{
    // Collects the jars, resources, name table and panel information in one tree and writes it to
    // disk. LoadPackage finds the four parts by name, so their order is free, but their names have
    // to match on both sides.
    juce::ValueTree root ("module");
    juce::ValueTree info ("info");
    juce::ValueTree code ("code");
    juce::ValueTree resources ("resources");
    juce::ValueTree lookup ("resourceLookup");

    // The parts are attached while still empty. This works because a ValueTree is a handle to
    // shared data: whatever is added to `code` or `info` later also shows up under `root`.
    root.appendChild (code, nullptr);
    root.appendChild (resources, nullptr);
    root.appendChild (lookup, nullptr);
    root.appendChild (info, nullptr);

    // For a module without jars, "code" stays empty. LoadPackage can then connect it only if the
    // engine already has its class loaded.
    for (int i = 0; i < NumJarFiles(); ++i)
    {
        juce::ValueTree scratch ("jarData");
        GetJarData (i, scratch, "jarData");

        juce::ValueTree jar ("java " + juce::String (i));
        jar.setProperty ("id", moduleID.toString(), nullptr);
        jar.setProperty ("class", GetClassName(), nullptr);
        jar.setProperty ("jarData", scratch["jarData"], nullptr);
        code.appendChild (jar, nullptr);
    }

    SaveResources (resources);
    SaveResourceLookup (lookup);

    info.setProperty ("class", GetClassName(), nullptr);

    // Without a height, loading reads `panelHeight` as 0 and keeps the height the panel already
    // has.
    if (withHeight)
        info.setProperty ("height", getHeight(), nullptr);

    info.setProperty ("width", getWidth(), nullptr);
    info.setProperty ("copyright", GetCopyrightMessage(), nullptr);
    info.setProperty ("apiLevel", JavaEngine::GetInstance()->GetAPIVersion(), nullptr);

    // Modules carry no jacks until the patch layer registers them.
    juce::ValueTree jacks ("jacks");
    jacks.setProperty ("NumJacks", 0, nullptr);
    info.appendChild (jacks, nullptr);

    auto written = AtomicFile::Write (juce::File (path),
                                      [&root] (juce::OutputStream& out)
                                      {
                                          root.writeToStream (out);
                                          return true;
                                      });

    if (written.failed())
    {
        WriteLogLine ("Failed to save module package: " + written.getErrorMessage());
        return false;
    }

    return true;
}

juce::MemoryBlock JavaModule::MakeShippedPackage (const juce::File& jarFile, const juce::String& whatForLog,
                                                  const juce::String& className, int width, int height,
                                                  const juce::ValueTree& resourceLookup,
                                                  const juce::ValueTree& resources)
{
    juce::MemoryBlock jarBytes;

    if (BoundedFile::Read (jarFile, maxPackageBytes, jarBytes).failed() || jarBytes.getSize() == 0)
    {
        WriteLogLine ("ERROR: " + whatForLog + "'s jar is missing: " + jarFile.getFullPathName());
        return {};
    }

    juce::ValueTree jar ("java 0");
    jar.setProperty ("class", className, nullptr);
    jar.setProperty ("jarData", jarBytes, nullptr);

    juce::ValueTree code ("code");
    code.appendChild (jar, nullptr);

    juce::ValueTree info ("info");
    info.setProperty ("class", className, nullptr);
    info.setProperty ("width", width, nullptr);
    info.setProperty ("height", height, nullptr);

    juce::ValueTree root ("module");
    root.appendChild (info, nullptr);
    root.appendChild (code, nullptr);
    // Both trees are copied because a ValueTree can have only one parent, and the caller's may
    // already belong to another. The empty "resources" child is there for LoadPackage, which
    // rejects a package that has neither that child nor a readable name table.
    root.appendChild (resources.isValid() ? resources.createCopy() : juce::ValueTree ("resources"), nullptr);
    root.appendChild (resourceLookup.createCopy(), nullptr);

    juce::MemoryOutputStream out;
    root.writeToStream (out);
    return out.getMemoryBlock();
}

bool JavaModule::SaveResources (juce::ValueTree& resources)
{
    AppendResourceRecords (CollectResourcesInUse(), resources);
    // Counts all children of the tree, including those it held before the call.
    return resources.getNumChildren() > 0;
}

void JavaModule::WriteResources (ValueTreeWriter& writer, const juce::Identifier& type)
{
    const auto list = CollectResourcesInUse();
    int records = 0;

    // The binary form states the number of children before the children themselves, so null
    // entries have to be left out of the count in advance. A wrong count would make the reader
    // misinterpret what follows.
    for (auto* resource : list)
        records += resource != nullptr ? 1 : 0;

    writer.BeginTree (type, 0);
    writer.Children (records);

    // Records are named by their position in the list: with a null in the middle of three entries,
    // the count is 2 and the names are "r0" and "r2". AppendResourceRecords numbers them in the
    // same way, and the two have to stay alike.
    for (int i = 0; i < list.size(); ++i)
        if (auto* resource = list.getUnchecked (i))
            resource->Write (writer, "r" + juce::String (i));
}

void JavaModule::AppendResourceRecords (const juce::Array<KorvResource*>& list, juce::ValueTree& resources)
{
    for (int i = 0; i < list.size(); ++i)
    {
        if (auto* resource = list.getUnchecked (i))
        {
            juce::ValueTree child ("r" + juce::String (i));
            resource->Save (child);
            resources.appendChild (child, nullptr);
        }
    }
}

//==============================================================================
bool JavaModule::Load (juce::String path)
{
    WriteLogLine ("Loading module from file: " + path);

    juce::MemoryBlock bytes;

    if (auto read = BoundedFile::Read (juce::File (path), maxPackageBytes, bytes); read.failed())
    {
        WriteLogLine ("ERROR: Module package could not be opened: " + read.getErrorMessage());
        return false;
    }

    // The stream reads `bytes` in place without copying, so the block has to outlive the
    // LoadPackage call.
    juce::MemoryInputStream stream (bytes, false);
    return LoadPackage (stream, path);
}

bool JavaModule::Load (juce::InputStream* stream)
{
    if (stream == nullptr)
        return false;

    // The stream is only borrowed; deleting it is left to the caller.
    return LoadPackage (*stream, "(stream)");
}

juce::ValueTree JavaModule::ReadPackageTree (juce::InputStream& stream)
{
    juce::MemoryBlock bytes;
    // Asks for one byte more than allowed, which is how an oversized package shows itself:
    // 268435456 bytes are accepted, while 268435457 exceed the limit and are rejected. Without the
    // extra byte, a larger package would look like one of exactly the maximum size.
    stream.readIntoMemoryBlock (bytes, (ssize_t) maxPackageBytes + 1);

    if (bytes.getSize() > maxPackageBytes)
        return {};

    return ValueTreeDataCheck::ReadWhole (bytes.getData(), bytes.getSize());
}

// Works in an order that later steps depend on: resources, then the name table, the panel
// information, and last the Java code, whose start-up callbacks may need all of these.
bool JavaModule::LoadPackage (juce::InputStream& stream, const juce::String& source)
{
    auto root = ReadPackageTree (stream);

    if (! root.isValid())
    {
        WriteLogLine ("ERROR: Module package is damaged or truncated: " + source);
        return false;
    }

    auto resources = root.getChildWithName ("resources");

    if (resources.isValid())
    {
        loadedResourceIds.clear();
        // Has to come before GetResourcesUsed, which looks resources up in the manager.
        ResourceManager::GetInstance()->LoadResources (resources);

        juce::Array<KorvResource*> used;
        GetResourcesUsed (used);

        for (auto* resource : used)
            if (resource != nullptr)
                loadedResourceIds.addIfNotAlreadyThere (resource->id);

        // Adds the package's own records to the resources found in use, so those that no component
        // refers to yet are given back as well. Each id is held once, and the destructor unloads
        // it once.
        for (auto child : resources)
            loadedResourceIds.addIfNotAlreadyThere (juce::Uuid (child["id"].toString()));
    }

    bool namesRead = false;
    auto lookup = root.getChildWithName ("resourceLookup");

    if (lookup.isValid())
        namesRead = LoadResourceLookup (lookup);

    if (! resources.isValid() && ! namesRead)
        return false;

    auto info = root.getChildWithName ("info");

    if (info.isValid())
    {
        className = info["class"].toString();
        // A missing property reads as 0 for numbers and as an empty string for text.
        panelHeight = info["height"];
        copyrightMessage = info["copyright"].toString();
        buildNumber = info["buildNumber"];

        // Set only when present, so a package without an API level keeps the module's existing
        // value instead of dropping to 0.
        if (info.hasProperty ("apiLevel"))
        {
            apiLevel = info["apiLevel"];
            apiLevelRead = true;
        }
    }

    bool result = true;
    auto code = root.getChildWithName ("code");
    auto* engine = JavaEngine::GetInstance();

    if (code.isValid())
    {
        // A further module of a loaded class skips unpacking its jars and goes straight to
        // creating its object.
        if (className.isNotEmpty() && engine->IsModuleClassLoaded (className))
        {
            result = ConnectToModule (className.toRawUTF8(), serialID, nullptr);
        }
        else
        {
            auto startTime = juce::Time::getMillisecondCounterHiRes();
            juce::String connectName;
            bool registered = false;

            for (auto child : code)
            {
                // The first child that names a class decides which one is connected; names in
                // later children are ignored.
                if (connectName.isEmpty() && child.hasProperty ("class"))
                    connectName = child["class"].toString();

                if (! child.hasProperty ("jarData"))
                    continue;

                auto* jarBytes = child["jarData"].getBinaryData();
                registered = jarBytes != nullptr && RegisterClassesOfJar (*jarBytes);

                if (! registered)
                    WriteLogLine ("ERROR: Failed to load module JAR file.");
            }

            if (connectName.isEmpty())
                WriteLogLine ("ERROR: Module class name not found.");

            if (registered && connectName.isNotEmpty())
            {
                // Connects only after the loop, since the class may need others from any of the
                // jars.
                ConnectToModule (connectName.toRawUTF8(), serialID, nullptr);
                auto elapsed = juce::Time::getMillisecondCounterHiRes() - startTime;
                WriteLogLine ("Total module load time: " + juce::String (juce::roundToInt (elapsed)) + " ms");
            }

            result = registered;
        }
    }

    // Comes after connecting, because ConnectToModule sets the width from the class record. Only
    // the height is replaced here.
    if (result && panelHeight >= 1)
        setSize (getWidth(), panelHeight);

    return result;
}

bool JavaModule::RegisterClassesOfJar (const juce::MemoryBlock& jarBytes)
{
    // The bytes are copied because the package tree that owns them goes away after loading, while
    // the records of a large jar still need them. Shared ownership keeps this copy alive until the
    // last such record is gone.
    auto jar = std::make_shared<juce::MemoryBlock> (jarBytes);
    juce::MemoryInputStream jarStream (*jar, false);
    juce::ZipFile zip (jarStream);

    auto* engine = JavaEngine::GetInstance();
    // Counts every entry, not just classes: a jar with 100 entries is unpacked now, one with 101
    // stays packed.
    auto unpackNow = zip.getNumEntries() <= maxEntriesUnpackedAtOnce;
    bool registered = false;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        auto entryName = zip.getEntry (i)->filename;

        if (! entryName.endsWith (".class"))
            continue;

        auto record = std::make_unique<ClassDataDescription>();
        record->moduleName = className;
        // Removes the six characters of ".class", so "korvale/core/KorvaleModule.class" becomes
        // the internal class name, with its slashes kept.
        record->className = entryName.dropLastCharacters (6);

        if (unpackNow)
        {
            record->data = JavaEngine::ReadClassFileEntry (zip, i, record->dataSize);

            // An entry that yields no bytes is not registered. If this happens to every class, the
            // method returns false.
            if (record->dataSize < 1)
                continue;
        }
        else
        {
            // A size of -1 marks a class not unpacked yet; the record carries the shared jar and
            // the full entry name, with its extension, to find it later.
            record->dataSize = -1;
            record->jarData = jar;
            record->jarEntryName = entryName;
        }

        engine->AddClassData (std::move (record));
        registered = true;
    }

    // Counts the local pointer plus one for each record still holding the jar. For a jar unpacked
    // at once this is 1, and its bytes are freed on return.
    WriteLogLine ("** Jarmb use count: " + juce::String ((int) jar.use_count()));
    return registered;
}
