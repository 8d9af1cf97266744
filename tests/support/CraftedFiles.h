#pragma once

#include <juce_core/juce_core.h>

/**
    Hostile inputs for the readers' tests, made at run time so that the repository holds no
    large files: value-tree streams that claim more than they hold or nest too deep, and zip
    files whose entry inflates far beyond its size on disk.
*/
namespace CraftedFiles
{
/** A value-tree stream whose root of this type claims numChildren children and holds none. */
juce::MemoryBlock TreeClaimingChildren (const char* type, juce::uint32 numChildren);

/** A value-tree stream of depth nodes, each the only child of the one before. */
juce::MemoryBlock DeepTree (const char* type, int depth);

/** A zip of one deflated entry of inflatedMegabytes megabytes of zeros that declares
    declaredSize bytes: about a kilobyte on disk per megabyte it inflates to. */
juce::MemoryBlock ZipBomb (const juce::String& entryName, int inflatedMegabytes, juce::uint32 declaredSize);
} // namespace CraftedFiles
