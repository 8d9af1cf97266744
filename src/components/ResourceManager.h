#pragma once

#include "KorvResource.h"

/**
    The process-wide store of loaded resources, each held once and counted by its uses.

    Resources are added and given back on the message thread while Java natives look them up on
    their own threads, so every operation runs under the manager's lock.
*/
class ResourceManager
{
public:
    ResourceManager() = default;
    ~ResourceManager();

    /** The process-wide manager, created on first use. */
    static ResourceManager* GetInstance();
    static void DeleteInstance();

    /** The loaded resource with that id, or null; with `countUse` its use count goes up by one. */
    KorvResource* FindResource (const juce::Uuid& id, bool countUse);

    /** Counts one more use of a loaded id; otherwise adds a copy of the bytes under it. */
    void AddResource (const juce::Uuid& id, int type, const juce::MemoryBlock* block);

    /** Gives back one use; the last use removes the resource. */
    void UnloadResource (const juce::Uuid& id);

    /** Reads the resource records that are the children of `tree` ("id", "type", "data"). */
    void LoadResources (const juce::ValueTree& tree);

    int GetNumResources() const;

    static ResourceManager* rezMgrPtr;

private:
    int IndexOf (const juce::Uuid& id) const;
    void InsertSorted (KorvResource* resource);

    juce::CriticalSection lock;
    juce::ReferenceCountedArray<KorvResource> resources;

    JUCE_DECLARE_NON_COPYABLE (ResourceManager)
};
