// Entry of the benchmark executable: runs the benchmarks, then releases the process-wide objects
// they created so that the framework's leak checks stay quiet.
#include "java/JavaEngine.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    JavaEngine::DeleteInstance();
    juce::Logger::setCurrentLogger (nullptr);
    return 0;
}
