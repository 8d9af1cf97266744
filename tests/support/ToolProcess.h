#pragma once

#include <juce_core/juce_core.h>

/** The outcome of a child process run by RunProcess. */
struct ProcessResult
{
    int exitCode = -1;
    juce::String output;
};

/** Runs a program with an argument list (no shell), its standard input read from `input`,
    standard output and error collected; killed by its process id after the time-out. */
ProcessResult RunProcess (const juce::StringArray& arguments, const juce::String& input = {}, int timeoutMs = 60000);

/** A tool of the Java runtime's bin folder (javac, jar, javap, jdb). */
juce::String JavaTool (const juce::String& name);
