/*
 * Gathers facts about the machine from the framework's system statistics, uname, a firmware text
 * file and the compiler's target macros; each lookup stands alone and keeps nothing.
 */
#include "SystemFacts.h"
#include "core/BoundedText.h"

#include <sys/utsname.h>

juce::String SystemFacts::GetActualComputerName()
{
    return juce::SystemStats::getComputerName();
}

juce::String SystemFacts::GetOperatingSystemText()
{
    utsname names{};

    if (uname (&names) != 0)
        return "Linux";

    return juce::String (names.sysname) + " " + juce::String (names.release);
}

int SystemFacts::GetCpuSpeedMHz()
{
    // A negative answer is raised to 0, the value that stands for an unknown speed.
    return juce::jmax (0, juce::SystemStats::getCpuSpeedInMegahertz());
}

int SystemFacts::GetMemorySizeMB()
{
    return juce::jmax (0, juce::SystemStats::getMemorySizeInMegabytes());
}

juce::String SystemFacts::GetHardwareModel()
{
    juce::File modelFile ("/sys/devices/virtual/dmi/id/product_name");

    if (! modelFile.existsAsFile())
        return {};

    juce::String text;
    // At most 4096 bytes are accepted, and trim drops the line end after the name.
    return BoundedText::ReadFile (modelFile, 4096, text) ? text.trim() : juce::String();
}

juce::String SystemFacts::GetBuildText()
{
#if defined(__x86_64__)
    return "Linux x86_64";
#elif defined(__aarch64__)
    return "Linux arm64";
#else
    return "Linux";
#endif
}
