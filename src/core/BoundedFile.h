#pragma once

#include <juce_core/juce_core.h>

/**
    The one way the program reads a whole file that came from outside (a project, a control set,
    a skin, a table, a settings file, an image, a package).

    The framework's readers trust File::getSize(), which is 0 for a device or a pipe, and then read
    to the end: a link to /dev/zero fills the memory and a FIFO blocks the reading thread for ever.
    Here the file is opened without waiting for a writer, the opened descriptor must be a regular
    file, and no more than the bound is ever read, whatever the file's size says or becomes while
    it is read. Safe on any thread.
*/
namespace BoundedFile
{
/** Reads the whole file into bytes (emptied first); a failure says why, with the file's path,
    and leaves bytes empty. A file that grows past maxBytes while it is read is refused too. */
juce::Result Read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes);

/** True when the path names a regular file (after its links) that this process can open. Checked
    on the opened file, so a FIFO is never waited on. For readers that stream a file themselves. */
bool IsRegularFile (const juce::File& file);
} // namespace BoundedFile
