#include "SettingsFileCheck.h"

#include "designer_ui/BoundedText.h"
#include "designer_ui/XmlTextCheck.h"

bool SettingsFileCheck::IsSafeToRead (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() == 0)
        return true;

    juce::MemoryBlock bytes;

    if (file.getSize() > (juce::int64) maxFileBytes || ! file.loadFileAsData (bytes) || bytes.getSize() > maxFileBytes)
        return false;

    // The framework decodes the file itself, reading on past a character the bytes cut short.
    return BoundedText::IsWellFormedUTF8 (bytes.getData(), bytes.getSize()) &&
           XmlTextCheck::IsSafeToParse (BoundedText::Decode (bytes.getData(), bytes.getSize()));
}

juce::File SettingsFileCheck::SetAsideIfUnsafe (const juce::File& file)
{
    if (IsSafeToRead (file))
        return file;

    auto aside = file.getSiblingFile (file.getFileName() + ".damaged");

    if (file.moveFileTo (aside))
    {
        juce::Logger::writeToLog ("The settings file " + file.getFullPathName() +
                                  " cannot be read safely; it was moved to " + aside.getFullPathName() +
                                  " and the settings start from their defaults");
        return file;
    }

    juce::Logger::writeToLog ("The settings file " + file.getFullPathName() +
                              " cannot be read safely and could not be moved aside: it is not used");
    return {};
}
