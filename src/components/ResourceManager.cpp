#include "ResourceManager.h"

ResourceManager* ResourceManager::rezMgrPtr = nullptr;

namespace
{
juce::CriticalSection& InstanceLock()
{
    static juce::CriticalSection instanceLock;
    return instanceLock;
}
} // namespace

ResourceManager::~ResourceManager()
{
    const juce::ScopedLock sl (InstanceLock());

    if (rezMgrPtr == this)
        rezMgrPtr = nullptr;

    for (int i = resources.size(); --i >= 0;)
        resources.remove (i);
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
        std::swap (manager, rezMgrPtr);
    }

    delete manager;
}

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

    if (auto index = IndexOf (id); index >= 0)
    {
        resources.getObjectPointerUnchecked (index)->incReferenceCount();
        return;
    }

    auto* resource = new KorvResource();
    resource->id = id;
    resource->type = type;

    if (block != nullptr)
        resource->data = *block;

    InsertSorted (resource);
}

void ResourceManager::UnloadResource (const juce::Uuid& id)
{
    const juce::ScopedLock sl (lock);
    auto index = IndexOf (id);

    if (index < 0)
        return;

    auto* resource = resources.getObjectPointerUnchecked (index);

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
        juce::Uuid id (child["id"].toString());

        if (auto index = IndexOf (id); index >= 0)
        {
            resources.getObjectPointerUnchecked (index)->incReferenceCount();
            continue;
        }

        auto* resource = new KorvResource();
        resource->id = id;

        if (!id.isNull())
        {
            resource->type = (int)child["type"];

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
