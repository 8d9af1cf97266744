// Fuzz target: a delimited text file (the API description files), read with and without a
// header and quoting, and as the list of overridable functions.
#include "FuzzSupport.h"

#include "designer_ui/csvReader.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::Initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = FuzzSupport::WriteInput (data, size, "input.csv");

    CCSVReader reader;

    if (reader.Open (file.getFullPathName(), ',', true, '"'))
        for (int row = 0; row < reader.GetNumRows(); ++row)
            for (int field = 0; field < reader.GetNumFields (row); ++field)
                reader.GetFieldAt (row, field);

    reader.Open (file.getFullPathName(), '\t', false, 0);

    juce::ValueTree functions ("functions");
    LoadOverridableFunctionsFile (file, functions);
    return 0;
}
