// The module build: the time from a build request to the finished jar for a module of 50 controls,
// with the real javac and jar, while the message loop runs.
#include "BenchHub.h"
#include "build_run/ModuleBuilder.h"

#include <benchmark/benchmark.h>

namespace
{
// Turns the builder's finish callback into two flags that the benchmark polls between turns of the
// message loop.
class FinishWatcher : public CModuleBuilder::Listener
{
public:
    void OnBuildFinished (bool ok, const juce::String&) override
    {
        finished = true;
        succeeded = ok;
    }

    bool finished = false, succeeded = false;
};

void BM_BuildModuleOfFiftyControls (benchmark::State& state)
{
    BenchHub hub;
    hub.module = std::make_unique<CEditableModule> (&hub.objects, &hub);
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    hub.module->moduleTree.setProperty (CEditableModule::className, "BenchBuild50", nullptr);
    hub.javacVersion = "17";

    const TControlTypes kinds[] = { kControlTypeKnob, kControlTypeSlider, kControlTypeButton, kControlTypeToggleButton,
                                    kControlTypeLED };

    // Lays out ten columns by five rows, 60 apart: control 0 sits at (10, 10), control 49 at (550,
    // 250). The kinds repeat every five, giving ten of each.
    for (int i = 0; i < 50; ++i)
        hub.module->AddControl (kinds[i % 5], { 10 + (i % 10) * 60, 10 + (i / 10) * 60 }, false, nullptr, false, false,
                                false);

    hub.module->AddInitialModuleSourceToEditor (hub.codeEditor.get(), nullptr, false);

    CModuleBuilder builder (&hub);
    FinishWatcher watcher;
    builder.AddListener (&watcher);

    for (auto _ : state)
    {
        // Reset before Compile, so that a finish reported during the call itself is not wiped out
        // and then waited for without end.
        watcher.finished = false;
        builder.Compile (true, false);

        while (! watcher.finished)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        if (! watcher.succeeded)
        {
            state.SkipWithError ("the build failed");
            break;
        }
    }

    // The watcher is declared after the builder and so destroyed first; the builder must not keep
    // a pointer to it.
    builder.RemoveListener (&watcher);
    builder.ClearBuildProcessFolder();
    // Left to the hub's destructor, the module would go after the code editor, which is declared
    // later.
    hub.module.reset();
}
} // namespace

BENCHMARK (BM_BuildModuleOfFiftyControls)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
