#pragma once

#include "java/JavaEngine.h"
#include "support/LogCapture.h"
#include "support/TestHome.h"
#include "support/ToolProcess.h"

/** korvale.jar as the build staged it. */
juce::File KorvaleJar();

/** Compiles the sources (relative path -> text) against korvale.jar with javac and packs the
    classes with the jar tool; the jar's bytes, or an empty block (with a test failure) on error. */
juce::MemoryBlock CompileJar (const juce::File& folder, const std::map<juce::String, juce::String>& sources);

/** A module package tree for one jar: "code" with "java 0", "resources", "resourceLookup" and "info". */
juce::ValueTree MakePackage (const juce::String& className, const juce::MemoryBlock& jarBytes, int height = 0);

/** Builds one module class (a path such as "test/rack/Doubler") from its source with javac and jar
    in the folder and writes its package "Doubler.module" there, with that height: the package file. */
juce::File WriteModulePackage (const juce::File& folder, const juce::String& classPath, const juce::String& source,
                               int height = 100);

/** The module class of a jar: its one top-level class file, as a class path. */
juce::String TopLevelClassOf (const juce::MemoryBlock& jar);

/** A tree in the binary stream form, in memory. */
juce::MemoryBlock TreeBytes (const juce::ValueTree& tree);

/** Writes a tree in the binary stream form. */
void WriteTree (const juce::ValueTree& tree, const juce::File& file);

/** A test with a fresh home, a log capture, and the process-wide engine deleted afterwards. */
class JavaTest : public KorvaleTest
{
protected:
    void TearDown() override;

    /** The process's engine, started (the test fails when it did not start). */
    JavaEngine& Engine();

    LogCapture log;
};
