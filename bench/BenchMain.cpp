// Entry of the benchmark executable: starts the framework's GUI support (components, fonts),
// runs the benchmarks, then releases the process-wide objects they created.
#include "components/ResourceManager.h"
#include "java/JavaEngine.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Never called: its presence makes the framework treat the process like the real application
// (X error handlers, thread set-up), which the benchmarks that open the designer's window need.
juce::JUCEApplicationBase* CreateNoApplication()
{
    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = &CreateNoApplication;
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
