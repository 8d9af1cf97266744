#pragma once

#include <juce_core/juce_core.h>

/**
    The gate before the framework's properties-file reader, which opens a settings file by
    itself when a juce::PropertiesFile is made. That reader first tries its binary form (a
    count it trusts, texts read up to a terminator that may never come, compressed data it
    inflates without bound) and then parses the file as XML, adding each value after a search
    of all before it. Every settings file is checked here just before it is opened.
*/
namespace SettingsFileCheck
{
/** Far above what any settings file holds. */
constexpr size_t maxFileBytes = (size_t) 4 << 20;

/** True for a missing or empty file, and for well-formed UTF-8 XML within the bounds of
    XmlTextCheck and maxFileBytes (the settings are only ever written in that form). */
bool IsSafeToRead (const juce::File& file);

/** The file to open: a file that is not safe to read is first renamed to its name + ".damaged"
    (replacing an older one), so that the settings start from their defaults while the user
    keeps the file; the move is logged. No file at all when an unsafe file cannot be moved. A
    file that is kept loses every permission bit of its group and others. */
juce::File SetAsideIfUnsafe (const juce::File& file);
} // namespace SettingsFileCheck
