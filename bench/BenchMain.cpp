// Entry of the benchmark executable: starts the framework's GUI support (components, fonts),
// runs the benchmarks, then releases the process-wide objects they created.
#include "components/ResourceManager.h"
#include "java/JavaEngine.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ResourceManager::DeleteInstance();
    JavaEngine::DeleteInstance();
    juce::Logger::setCurrentLogger (nullptr);
    return 0;
}
