#pragma once

#include <juce_core/juce_core.h>

/** Facts about the machine for the start-up banners of the logs. Every fact that the
    system does not provide reads as 0 or as an empty text. */
struct SystemFacts
{
    /** The computer's display name (on this platform, its host name). */
    static juce::String GetActualComputerName();

    /** The operating system and its release, such as "Linux 6.1.0-13-amd64". */
    static juce::String GetOperatingSystemText();

    /** The processor clock in MHz (0 when unknown). */
    static int GetCpuSpeedMHz();

    /** The memory size in MB (0 when unknown). */
    static int GetMemorySizeMB();

    /** The hardware model name the firmware reports (empty when unknown). */
    static juce::String GetHardwareModel();

    /** What this build was made for, such as "Linux x86_64". */
    static juce::String GetBuildText();
};
