#pragma once

#include <juce_core/juce_core.h>

/**
    Reads one entry of a zip (a compressed project, a jar's class file) whole, inflating at
    most maxBytes of it. An entry that declares more is refused before anything inflates; the
    declared size is not trusted either: the entry is read through a bounded loop that stops
    as soon as more inflates than was declared, so a small entry that inflates to gigabytes
    costs no more than its claim. An entry that inflates to another size than it declares is
    damaged. False, with the block emptied, for any refusal. Safe on any thread for a zip that
    thread owns.
*/
bool ReadZipEntry (juce::ZipFile& zip, int index, size_t maxBytes, juce::MemoryBlock& contents);
