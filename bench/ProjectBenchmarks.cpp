// The ".kmod" project file: saving and loading a module of 1,000 controls, bare and zipped.
#include "BenchHub.h"

#include <benchmark/benchmark.h>

namespace
{
/** A hub whose module holds 1,000 controls of five kinds, with its source in the editor. */
void MakeModuleOfThousandControls (BenchHub& hub)
{
    hub.module = std::make_unique<CEditableModule> (&hub.objects, &hub);
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);

    const TControlTypes kinds[] = { kControlTypeKnob, kControlTypeSlider, kControlTypeButton, kControlTypeToggleButton,
                                    kControlTypeLED };

    for (int i = 0; i < 1000; ++i)
        hub.module->AddControl (kinds[i % 5], { 5 + (i % 40) * 20, 5 + (i / 40) * 20 }, false, nullptr, false, false,
                                false);

    hub.module->AddInitialModuleSourceToEditor (hub.codeEditor.get(), nullptr, false);
}

juce::File BenchProjectFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("KorvaleBenchProject.kmod");
}

// Argument: the compression level (0 = bare value-tree stream, 6 = zip).
void BM_SaveModuleOfThousandControls (benchmark::State& state)
{
    BenchHub hub;
    hub.compressionLevel = (int) state.range (0);
    MakeModuleOfThousandControls (hub);
    auto file = BenchProjectFile();

    for (auto _ : state)
        if (! hub.module->SaveAs (file, false))
        {
            state.SkipWithError ("the save failed");
            break;
        }

    state.counters["bytes"] = (double) file.getSize();
    file.deleteFile();
    hub.module.reset();
}

void BM_LoadModuleOfThousandControls (benchmark::State& state)
{
    BenchHub hub;
    hub.compressionLevel = (int) state.range (0);
    MakeModuleOfThousandControls (hub);
    auto file = BenchProjectFile();

    if (! hub.module->SaveAs (file, false))
    {
        state.SkipWithError ("the save failed");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        hub.module = std::make_unique<CEditableModule> (&hub.objects, &hub);
        state.ResumeTiming();

        if (! hub.module->LoadFromProjectFile (file))
        {
            state.SkipWithError ("the load failed");
            break;
        }
    }

    file.deleteFile();
    hub.module.reset();
}
} // namespace

BENCHMARK (BM_SaveModuleOfThousandControls)->Arg (0)->Arg (6)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_LoadModuleOfThousandControls)->Arg (0)->Arg (6)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
