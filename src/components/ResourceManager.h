#pragma once

#include "KorvResource.h"

/**
    The process-wide store of loaded resources, each held once and counted by its uses, kept
    sorted by id. Files named by a relative path are looked up in the registered resource
    folders.

    Resources are added and given back on the message thread while Java natives look them up on
    their own threads, so every operation runs under the manager's (recursive) lock.
*/
class ResourceManager
{
public:
    /** The largest resource file that is read: no project holds more. */
    static constexpr size_t maxResourceFileBytes = (size_t) 256 << 20;

    ResourceManager() = default;
    ~ResourceManager();

    /** The process-wide manager, created on first use. */
    static ResourceManager* GetInstance();
    static void DeleteInstance();

    /** The loaded resource with that id, or null; with `countUse` its use count goes up by one. */
    KorvResource* FindResource (const juce::Uuid& id, bool countUse);

    /** Adds an image file (".svg", ".png", ".jpg", ".gif", ".bmp") under `id`; null when the file is
        not an image by its extension or cannot be read. */
    KorvResource* AddResource (const juce::String& path, const juce::Uuid& id);

    /** Adds a file's bytes under `id`, or counts one more use when `id` is loaded already; null
        (with an error line on standard error) when the file is missing, unreadable or empty. */
    KorvResource* AddResource (const juce::Uuid& id, int type, const juce::String& path);

    /** Counts one more use of a loaded id; otherwise adds a copy of the bytes under it. */
    void AddResource (const juce::Uuid& id, int type, const juce::MemoryBlock* block);

    /** Gives back one use; the last use removes the resource. */
    void UnloadResource (const juce::Uuid& id);

    /** Registers a folder and every folder below it; relative file names are looked up there. */
    void AddResourceFolder (juce::String folder, bool);

    /** Reads the resource records that are the children of `tree` ("id", "type", "data"). */
    void LoadResources (const juce::ValueTree& tree);

    /** The resource folders in the order they were registered. */
    juce::StringArray GetResourceFolders() const;

    int GetNumResources() const;

    static ResourceManager* rezMgrPtr;

private:
    int IndexOf (const juce::Uuid& id) const;
    void InsertSorted (KorvResource* resource);
    juce::String ResolvePath (const juce::String& path) const;
    void AddFoldersBelow (const juce::File& folder, juce::StringArray& visited);

    juce::CriticalSection lock;
    juce::StringArray resourceFolders;
    juce::ReferenceCountedArray<KorvResource> resources;

    JUCE_DECLARE_NON_COPYABLE (ResourceManager)
};
