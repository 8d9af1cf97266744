#include "SettingsFileCheck.h"

#include "core/BoundedFile.h"
#include "core/BoundedText.h"
#include "core/XmlTextCheck.h"
#include "prefs/LogLine.h"

#include <sys/stat.h>

namespace
{
/** True when an element somewhere in the tree holds both text and elements. */
bool HasMixedContent (const juce::XmlElement& element)
{
    bool hasText = false, hasElements = false;

    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
        {
            hasText = true;
        }
        else
        {
            hasElements = true;

            if (HasMixedContent (*child))
                return true;
        }
    }

    return hasText && hasElements;
}
} // namespace

bool SettingsFileCheck::IsSafeToRead (const juce::File& file)
{
    // A device or a FIFO says it is empty: only a missing file, or a regular one read within the
    // bound, is known.
    if (! file.exists())
        return true;

    juce::MemoryBlock bytes;

    if (BoundedFile::Read (file, maxFileBytes, bytes).failed())
        return false;

    if (bytes.isEmpty())
        return true;

    // The framework decodes the file itself, reading on past a character the bytes cut short.
    if (! BoundedText::IsWellFormedUTF8 (bytes.getData(), bytes.getSize()))
        return false;

    auto xml = XmlTextCheck::Parse (BoundedText::Decode (bytes.getData(), bytes.getSize()));

    if (xml == nullptr)
        return false;

    // The reader writes each value's XML as one line, which the framework cannot do for text
    // followed by elements; the writer gives every value to the XML parser.
    for (auto* value : xml->getChildIterator())
    {
        if (! XmlTextCheck::IsSafeToTryParsing (value->getStringAttribute ("val")))
            return false;

        for (auto* stored : value->getChildIterator())
            if (HasMixedContent (*stored))
                return false;
    }

    return true;
}

juce::File SettingsFileCheck::SetAsideIfUnsafe (const juce::File& file)
{
    if (IsSafeToRead (file))
    {
        // Settings can hold the stored login: the file is its owner's alone from the moment it
        // is read, not only once the program has written it again.
        struct stat info
        {
        };

        if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) &&
            (info.st_mode & 077) != 0 && ::chmod (file.getFullPathName().toRawUTF8(), info.st_mode & 0700) != 0)
            WriteLogLine ("Could not make the settings file " + file.getFullPathName() + " private to its owner");

        return file;
    }

    auto aside = file.getSiblingFile (file.getFileName() + ".damaged");

    if (file.moveFileTo (aside))
    {
        WriteLogLine ("The settings file " + file.getFullPathName() + " cannot be read safely; it was moved to " +
                      aside.getFullPathName() + " and the settings start from their defaults");
        return file;
    }

    WriteLogLine ("The settings file " + file.getFullPathName() +
                  " cannot be read safely and could not be moved aside: it is not used");
    return {};
}
