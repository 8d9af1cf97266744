// Runs every file of the seed corpus folders (or single files) named on the command line through
// the target's entry point, as libFuzzer would run them once each: what the normal build's tests
// do without libFuzzer. A crash or a hang fails the test; inputs are run in name order.
#include "FuzzSupport.h"

#include <iostream>

int main (int argc, char** argv)
{
    // Named before the target's start-up, which moves the working folder.
    juce::Array<juce::File> inputs;

    for (int i = 1; i < argc; ++i)
    {
        juce::File path (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));

        if (path.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (path, false, "*", juce::File::findFiles))
                inputs.add (entry.getFile());
        else if (path.existsAsFile())
            inputs.add (path);
        else
        {
            std::cerr << "No such corpus: " << argv[i] << std::endl;
            return 1;
        }
    }

    std::sort (inputs.begin(), inputs.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });

    if (inputs.isEmpty())
    {
        std::cerr << "The corpus holds no inputs" << std::endl;
        return 1;
    }

    LLVMFuzzerInitialize (&argc, &argv);

    for (auto& input : inputs)
    {
        juce::MemoryBlock bytes;

        if (! input.loadFileAsData (bytes))
        {
            std::cerr << "Cannot read " << input.getFullPathName() << std::endl;
            return 1;
        }

        std::cout << "Running " << input.getFileName() << " (" << bytes.getSize() << " bytes)" << std::endl;
        LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }

    std::cout << "Ran " << inputs.size() << " inputs" << std::endl;
    FuzzSupport::ShutDown();
    return 0;
}
