/*
 * Stores resources in an array sorted by id, where an object's reference count doubles as its
 * number of uses. Adding an id that is loaded already only counts a use, and UnloadResource gives
 * one back until the array's own reference is the last. Relative file names go through
 * ResolvePath, which searches the folders gathered by AddResourceFolder. One lock guards the
 * contents of a manager, and a separate one guards the pointer to the shared instance.
 */
#include "ResourceManager.h"
#include "core/BoundedFile.h"

#include <climits>
#include <cstdlib>
#include <iostream>

ResourceManager* ResourceManager::rezMgrPtr = nullptr;

namespace
{
// The folder a path finally names, with every link on the way followed.
juce::String RealPath (const juce::File& folder)
{
    char resolved[PATH_MAX];

    if (::realpath (folder.getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::String::fromUTF8 (resolved);

    return folder.getFullPathName();
}

// A static inside the function is built on the first call, so the lock exists however early
// GetInstance is called.
juce::CriticalSection& InstanceLock()
{
    static juce::CriticalSection instanceLock;
    return instanceLock;
}
} // namespace

ResourceManager::~ResourceManager()
{
    const juce::ScopedLock sl (InstanceLock());

    // DeleteInstance has already taken the pointer out, and by now GetInstance may have put a new
    // manager there, so only a pointer to this object is cleared.
    if (rezMgrPtr == this)
        rezMgrPtr = nullptr;

    resourceFolders.clear();

    // The manager owns the bytes: a use an owner never gave back must not keep them alive
    // past it, as nothing could free them afterwards.
    for (int i = resources.size(); --i >= 0;)
    {
        auto* resource = resources.getObjectPointerUnchecked (i);

        while (resource->getReferenceCount() > 1)
            resource->decReferenceCountWithoutDeleting();

        // With the count down to 1 the array holds the last reference, so removing the entry
        // deletes the resource. Going backwards keeps the remaining indices valid.
        resources.remove (i);
    }
}

ResourceManager* ResourceManager::GetInstance()
{
    const juce::ScopedLock sl (InstanceLock());

    if (rezMgrPtr == nullptr)
        rezMgrPtr = new ResourceManager();

    return rezMgrPtr;
}

void ResourceManager::DeleteInstance()
{
    ResourceManager* manager = nullptr;

    {
        const juce::ScopedLock sl (InstanceLock());
        // The pointer is taken out under the lock and deleted after it, so no caller can get the
        // manager from GetInstance while it is being destroyed.
        std::swap (manager, rezMgrPtr);
    }

    delete manager;
}

// Binary search over the half-open span from low to high, which is right only while the array
// stays sorted by id. Callers hold the lock, as the index is stale after the next insertion or
// removal.
int ResourceManager::IndexOf (const juce::Uuid& id) const
{
    int low = 0, high = resources.size();

    while (low < high)
    {
        auto middle = (low + high) / 2;
        auto& candidate = resources.getObjectPointerUnchecked (middle)->id;

        if (candidate == id)
            return middle;

        if (candidate < id)
            low = middle + 1;
        else
            high = middle;
    }

    return -1;
}

// Finds the first position whose id is not smaller and inserts there: with ids 10, 20 and 40, a
// new 30 goes to index 2. Callers check IndexOf first under the same lock, which keeps ids unique.
// The reference the array takes stands for the first use.
void ResourceManager::InsertSorted (KorvResource* resource)
{
    int low = 0, high = resources.size();

    while (low < high)
    {
        auto middle = (low + high) / 2;

        if (resources.getObjectPointerUnchecked (middle)->id < resource->id)
            low = middle + 1;
        else
            high = middle;
    }

    resources.insert (low, resource);
}

// The pointer does not hold the resource by itself. Without `countUse` it is good only as long as
// someone else's use lasts; with it, the caller owes one UnloadResource.
KorvResource* ResourceManager::FindResource (const juce::Uuid& id, bool countUse)
{
    const juce::ScopedLock sl (lock);
    auto index = IndexOf (id);

    if (index < 0)
        return nullptr;

    auto* resource = resources.getObjectPointerUnchecked (index);

    if (countUse)
        resource->incReferenceCount();

    return resource;
}

void ResourceManager::AddResource (const juce::Uuid& id, int type, const juce::MemoryBlock* block)
{
    const juce::ScopedLock sl (lock);

    // For a loaded id the given type and bytes are ignored and the stored ones stay as they are.
    if (auto index = IndexOf (id); index >= 0)
    {
        resources.getObjectPointerUnchecked (index)->incReferenceCount();
        return;
    }

    auto* resource = new KorvResource();
    resource->id = id;
    resource->type = type;

    // A null block still adds the resource, with no bytes in it.
    if (block != nullptr)
        resource->data = *block;

    InsertSorted (resource);
}

// The first registered folder that holds the file wins. With folders /a and /b, "x.png" gives
// /a/x.png if that exists, then /b/x.png; when neither exists the result is still /b/x.png, and
// the caller finds out on opening it. Absolute and "~" paths come back unchanged, as does any path
// while no folder is registered.
juce::String ResourceManager::ResolvePath (const juce::String& path) const
{
    if (path.startsWithChar ('/') || path.startsWithChar ('~') || resourceFolders.isEmpty())
        return path;

    for (auto& folder : resourceFolders)
    {
        auto candidate = folder + "/" + path;

        if (juce::File (candidate).existsAsFile())
            return candidate;
    }

    return resourceFolders[resourceFolders.size() - 1] + "/" + path;
}

KorvResource* ResourceManager::AddResource (const juce::String& path, const juce::Uuid& id)
{
    const juce::ScopedLock sl (lock);
    auto resolved = ResolvePath (path);
    auto fileName = resolved.fromLastOccurrenceOf ("/", false, false);
    // Only the file name is searched, so a dot in a folder name does not count. The dot is kept
    // and the case lowered to match the list: "Photo.PNG" gives ".png".
    auto extension =
        fileName.containsChar ('.') ? fileName.fromLastOccurrenceOf (".", true, false).toLowerCase() : juce::String();

    // The called overload resolves the path once more, which leaves an absolute one as it is, and
    // takes the same lock again, which works because the lock is recursive.
    if (juce::StringArray ({ ".svg", ".png", ".jpg", ".gif", ".bmp" }).contains (extension))
        return AddResource (id, KRezImage, resolved);

    return nullptr;
}

KorvResource* ResourceManager::AddResource (const juce::Uuid& id, int type, const juce::String& path)
{
    const juce::ScopedLock sl (lock);

    if (auto index = IndexOf (id); index >= 0)
    {
        auto* existing = resources.getObjectPointerUnchecked (index);
        existing->incReferenceCount();
        return existing;
    }

    auto resolved = ResolvePath (path);
    std::unique_ptr<KorvResource> resource (new KorvResource());
    // A relative path left over (no folder registered) is taken from the working folder.
    auto file = resolved.startsWithChar ('/') || resolved.startsWithChar ('~')
                    ? juce::File (resolved)
                    : juce::File::getCurrentWorkingDirectory().getChildFile (resolved);

    // Id, path and type are set only after a read that gave at least one byte, so a type still at
    // KRezNone below means failure. A caller that passes KRezNone therefore adds nothing, even
    // from a readable file.
    if (file.existsAsFile() && BoundedFile::Read (file, maxResourceFileBytes, resource->data).wasOk() &&
        resource->data.getSize() > 0)
    {
        resource->id = id;
        resource->filePath = resolved;
        resource->type = type;
    }

    if (resource->type != KRezNone)
    {
        // Ownership passes from the unique_ptr to the array's reference count; on the failure path
        // the unique_ptr deletes the object.
        auto* added = resource.release();
        InsertSorted (added);
        return added;
    }

    std::cerr << "Error: Resource NOT found (so not adding it): " << path << std::endl;
    return nullptr;
}

void ResourceManager::AddResourceFolder (juce::String folder, bool)
{
    const juce::ScopedLock sl (lock);
    resourceFolders.addIfNotAlreadyThere (folder);

    juce::StringArray visited;
    // The starting folder counts as visited from the outset, so a link further down that leads
    // back to it is not followed.
    visited.add (RealPath (juce::File (folder)));
    AddFoldersBelow (juce::File (folder), visited);
}

void ResourceManager::AddFoldersBelow (const juce::File& folder, juce::StringArray& visited)
{
    // The iterator stays on one level and the descent is done by hand, because each link target
    // must be checked before it is entered. A folder is registered before those below it, and
    // ResolvePath searches in that order.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
    {
        auto child = entry.getFile();
        auto target = RealPath (child);

        // A folder reached again through a link cycle is not entered a second time.
        if (visited.contains (target))
            continue;

        visited.add (target);
        resourceFolders.addIfNotAlreadyThere (child.getFullPathName());
        AddFoldersBelow (child, visited);
    }
}

juce::StringArray ResourceManager::GetResourceFolders() const
{
    const juce::ScopedLock sl (lock);
    return resourceFolders;
}

void ResourceManager::UnloadResource (const juce::Uuid& id)
{
    const juce::ScopedLock sl (lock);
    auto index = IndexOf (id);

    if (index < 0)
        return;

    auto* resource = resources.getObjectPointerUnchecked (index);

    // A count of 1 is the array's own reference, so removal deletes the resource and pointers to
    // it become invalid.
    if (resource->getReferenceCount() == 1)
    {
        resources.remove (index);
        resources.minimiseStorageOverheads();
    }
    else
    {
        resource->decReferenceCountWithoutDeleting();
    }
}

void ResourceManager::LoadResources (const juce::ValueTree& tree)
{
    const juce::ScopedLock sl (lock);

    for (auto child : tree)
    {
        auto id = KorvResource::IdFromText (child["id"].toString());

        if (auto index = IndexOf (id); index >= 0)
        {
            resources.getObjectPointerUnchecked (index)->incReferenceCount();
            continue;
        }

        auto* resource = new KorvResource();
        resource->id = id;

        // A record with a null id is entered without type or bytes.
        if (! id.isNull())
        {
            resource->type = (int) child["type"];

            // getBinaryData gives null when the property is missing or not binary; the resource
            // then stays empty.
            if (auto* block = child["data"].getBinaryData())
                resource->data = *block;
        }

        InsertSorted (resource);
    }
}

int ResourceManager::GetNumResources() const
{
    const juce::ScopedLock sl (lock);
    return resources.size();
}
