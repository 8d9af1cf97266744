#pragma once

#include <juce_core/juce_core.h>

/**
    The bytes of one class file offered to the module class loader.

    The module package reader makes one per class file; the engine owns it until the class is
    served or defined. Small jars are unpacked at once (`data` holds the bytes); classes of large
    jars stay in the shared jar until asked for (`dataSize` is -1 meanwhile).
*/
struct ClassDataDescription
{
    /** The most a class file in a jar may inflate to: far above any class javac writes, and a
        bound on what a crafted jar can make the loader allocate. */
    static constexpr size_t maxClassFileBytes = (size_t) 32 << 20;

    /** Class name of the module that brought the class, internal form. */
    juce::String moduleName;

    /** The class's own name, internal form. */
    juce::String className;

    std::unique_ptr<char[]> data;
    int dataSize = 0;

    /** The whole jar, shared by all records of that jar, while `dataSize` is -1. */
    std::shared_ptr<juce::MemoryBlock> jarData;

    /** The class file's entry in `jarData`, while `dataSize` is -1. */
    juce::String jarEntryName;
};
