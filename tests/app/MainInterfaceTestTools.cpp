#include "MainInterfaceTestTools.h"
#include "java/JavaEngine.h"
#include "prefs/KorvalePrefs.h"
#include "store/KorvaleWeb.h"

ScopedEnvironment::ScopedEnvironment (const char* nameToSet, const juce::String& value) : name (nameToSet)
{
    if (auto* old = std::getenv (name))
        previous = std::string (old);

    setenv (name, value.toRawUTF8(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (previous.has_value())
        setenv (name, previous->c_str(), 1);
    else
        unsetenv (name);
}

void MainInterfaceTest::TearDown()
{
    JavaEngine::DeleteInstance();
    KorvalePrefs::DeleteInstance();
    KorvaleWeb::DeleteInstance();
    juce::Logger::setCurrentLogger (nullptr);
}

juce::StringArray MainInterfaceTest::Messages (const juce::File& file)
{
    juce::StringArray lines, messages;
    file.readLines (lines);

    for (auto& line : lines)
        if (line.substring (0, 13).matchesWildcard ("??:??:??.??? ", false))
            messages.add (line.substring (13));

    return messages;
}

juce::File MainInterfaceTest::DesignerLog()
{
    return CMainInterface::GetLogFolder().getChildFile ("ModuleDesigner.log");
}

juce::File MainInterfaceTest::ClientLog()
{
    return CMainInterface::GetLogFolder().getChildFile ("ModuleDesignerTestClient.log");
}
