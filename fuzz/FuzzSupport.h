#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>

/**
    What the loaders' fuzz targets share. Each target is one source file that defines the two
    entry points below: libFuzzer calls them in the fuzzing build (scripts/fuzz.sh), and
    FuzzDriver.cpp calls them for every file of the target's seed corpus in the normal build,
    where each target is a test.
*/
namespace FuzzSupport
{
/** Gives the process a home and a temporary folder of its own (deleted at exit), so that
    nothing a loader writes or finds lands in the user's, a message manager, and a logger that
    swallows the loaders' lines (shown on standard error with KORVALE_FUZZ_LOG set). Called first by every target's
   LLVMFuzzerInitialize. */
void Initialise();

/** The process-wide objects the loaders made go as they do when the designer shuts down, then
    the framework. The driver calls it before it returns; libFuzzer ends the process without it. */
void ShutDown();

/** Adds a target's own step to ShutDown, run before the process-wide objects go. */
void OnShutDown (std::function<void()> step);

/** The process's own home folder. */
juce::File GetHome();

/** Empties the process's temporary folder, where documents leave the pictures they unpacked. */
void ClearTemporaryFolder();

/** Writes the input to the file of that name in the home folder, replacing the last input. */
juce::File WriteInput (const uint8_t* data, size_t size, const juce::String& fileName);

/** Writes the input to the given file, creating its folder. */
void WriteInputTo (const juce::File& file, const uint8_t* data, size_t size);
} // namespace FuzzSupport

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
