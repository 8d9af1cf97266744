// Fuzz target: a settings file, as the program opens it on start: the check, the framework's
// properties-file reader, and the XML values read from it (the library table layouts and the
// audio setup).
#include "FuzzSupport.h"

#include "core/XmlTextCheck.h"
#include "prefs/SettingsFileCheck.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::Initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = FuzzSupport::WriteInput (data, size, "input.settings");
    FuzzSupport::GetHome().getChildFile ("input.settings.damaged").deleteFile();

    juce::PropertiesFile::Options options;
    options.doNotSave = true;
    juce::PropertiesFile settings (SettingsFileCheck::SetAsideIfUnsafe (file), options);

    auto& values = settings.getAllProperties();

    for (int i = 0; i < values.size(); ++i)
        if (auto xml = XmlTextCheck::Parse (values.getAllValues()[i]))
            juce::ValueTree::fromXml (*xml);

    return 0;
}
