// The ".kmod" project file: saving and loading modules of 1,000 to 10,000 controls, bare and zipped.
// Each load is shown beside its floor, measured in the same run on the same file: reading the bytes
// (and inflating them when zipped) into a value tree with the framework's reader alone. A load that
// stays linear keeps the same multiple of its floor at every size.
#include "BenchHub.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace
{
/** A hub whose module holds the given number of controls of five kinds, with its source in the editor. */
void MakeModuleOfControls (BenchHub& hub, int numControls)
{
    hub.module = std::make_unique<CEditableModule> (&hub.objects, &hub);
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);

    const TControlTypes kinds[] = { kControlTypeKnob, kControlTypeSlider, kControlTypeButton, kControlTypeToggleButton,
                                    kControlTypeLED };

    for (int i = 0; i < numControls; ++i)
        hub.module->AddControl (kinds[i % 5], { 5 + (i % 40) * 20, 5 + (i / 40) * 20 }, false, nullptr, false, false,
                                false);

    hub.module->AddInitialModuleSourceToEditor (hub.codeEditor.get(), nullptr, false);
}

juce::File BenchProjectFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("KorvaleBenchProject.kmod");
}

/** The floor of a load: the file's bytes, inflated when they start as a zip, read into a value tree. */
juce::ValueTree ReadTreeOnly (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);

    if (bytes.getSize() > 4 && std::memcmp (bytes.getData(), "PK\x03\x04", 4) == 0)
    {
        juce::MemoryInputStream raw (bytes, false);
        juce::ZipFile zip (raw);

        if (std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (0)); entry != nullptr)
        {
            juce::MemoryBlock inflated;
            entry->readIntoMemoryBlock (inflated);
            juce::MemoryInputStream in (inflated, false);
            return juce::ValueTree::readFromStream (in);
        }
    }

    juce::MemoryInputStream in (bytes, false);
    return juce::ValueTree::readFromStream (in);
}

/** Makes the folder's entries (a rename) reach the disk, as the save does for its own. */
void SyncFolder (const juce::File& folder)
{
    if (const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

double SecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// Arguments: the number of controls, the compression level (0 = bare value-tree stream, 6 = zip).
void BM_SaveModule (benchmark::State& state)
{
    BenchHub hub;
    hub.SetProjectFileZipCompressionLevel ((int) state.range (1));
    MakeModuleOfControls (hub, (int) state.range (0));
    auto file = BenchProjectFile();

    auto floorFile = file.getSiblingFile ("KorvaleBenchProjectFloor.kmod");
    auto floorBackup = floorFile.getSiblingFile (floorFile.getFileName() + ".bak");
    double floorSeconds = 0.0;

    for (auto _ : state)
    {
        if (! hub.module->SaveAs (file, false))
        {
            state.SkipWithError ("the save failed");
            break;
        }

        // The floor: the tree the save wrote, read back and written by the framework alone (bare,
        // or zipped at the same level), as durably as the save writes it: into a new file that
        // reaches the disk, the old file kept as the backup, the new one renamed over it and the
        // folder's entries flushed.
        state.PauseTiming();
        const auto written = ReadTreeOnly (file);
        auto floorStart = std::chrono::steady_clock::now();
        {
            juce::TemporaryFile temporary (floorFile);
            {
                juce::FileOutputStream out (temporary.getFile());

                if (hub.GetProjectFileZipCompressionLevel() < 1)
                {
                    written.writeToStream (out);
                }
                else
                {
                    juce::MemoryOutputStream stream;
                    written.writeToStream (stream);
                    stream.flush();
                    juce::ZipFile::Builder builder;
                    builder.addEntry (new juce::MemoryInputStream (stream.getMemoryBlock(), true),
                                      hub.GetProjectFileZipCompressionLevel(), "compressed_project",
                                      juce::Time::getCurrentTime());
                    builder.writeToStream (out, nullptr);
                }

                out.flush();
            }

            floorFile.moveFileTo (floorBackup);
            temporary.overwriteTargetFileWithTemporary();
            SyncFolder (floorFile.getParentDirectory());
        }
        floorSeconds += SecondsSince (floorStart);

        // The floor is only fair while it writes what the save wrote.
        if (floorFile.getSize() != file.getSize() ||
            (hub.GetProjectFileZipCompressionLevel() < 1 && ! floorFile.hasIdenticalContentTo (file)))
        {
            state.SkipWithError ("the floor wrote other bytes than the save");
            break;
        }

        state.ResumeTiming();
    }

    state.counters["floor_ms"] = 1000.0 * floorSeconds / (double) state.iterations();
    state.counters["bytes"] = (double) file.getSize();

    for (auto& f : { file, floorFile, floorBackup, juce::File (file.getFullPathName() + ".bak") })
        f.deleteFile();

    hub.module.reset();
}

// The document's own load, with the regeneration of the module source around the stored user code.
void BM_LoadModule (benchmark::State& state)
{
    BenchHub hub;
    hub.SetProjectFileZipCompressionLevel ((int) state.range (1));
    MakeModuleOfControls (hub, (int) state.range (0));
    auto file = BenchProjectFile();

    if (! hub.module->SaveAs (file, false))
    {
        state.SkipWithError ("the save failed");
        return;
    }

    double floorSeconds = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        hub.module = std::make_unique<CEditableModule> (&hub.objects, &hub);

        auto floorStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (ReadTreeOnly (file).getNumChildren());
        floorSeconds += SecondsSince (floorStart);
        state.ResumeTiming();

        if (! hub.module->LoadFromProjectFile (file))
        {
            state.SkipWithError ("the load failed");
            break;
        }
    }

    const auto iterations = (double) state.iterations();
    state.counters["floor_ms"] = 1000.0 * floorSeconds / iterations;
    state.counters["lines"] = hub.codeEditor->document.getNumLines();
    file.deleteFile();
    hub.module.reset();
}

// Opening a project writes the constructor again after the load, in the middle of the source.
void BM_RegenerateConstructor (benchmark::State& state)
{
    BenchHub hub;
    MakeModuleOfControls (hub, (int) state.range (0));

    for (auto _ : state)
        hub.module->RegenerateModuleConstructorCode (true);

    state.counters["lines"] = hub.codeEditor->document.getNumLines();
    hub.module.reset();
}

// Controls placed one at a time, each recorded for undo and selected as the user's click does.
// The counters give the time per control over the first and the last thousand: equal when adding stays linear.
void BM_AddControlsOneByOne (benchmark::State& state)
{
    const auto total = (int) state.range (0);
    const auto stretch = juce::jmin (1000, total);

    for (auto _ : state)
    {
        BenchHub hub;
        hub.module = std::make_unique<CEditableModule> (&hub.objects, &hub);
        double firstSeconds = 0.0, lastSeconds = 0.0;
        auto stretchStart = std::chrono::steady_clock::now();

        for (int i = 0; i < total; ++i)
        {
            if (i == total - stretch)
                stretchStart = std::chrono::steady_clock::now();

            hub.module->AddControl (i % 2 == 0 ? kControlTypeKnob : kControlTypeSlider,
                                    { 5 + (i % 40) * 20, 5 + (i / 40) * 20 }, true, nullptr, true, true, true);

            if (i == stretch - 1)
                firstSeconds = SecondsSince (stretchStart);
        }

        lastSeconds = SecondsSince (stretchStart);
        state.counters["first_ms_per_control"] = 1000.0 * firstSeconds / stretch;
        state.counters["last_ms_per_control"] = 1000.0 * lastSeconds / stretch;

        state.PauseTiming();
        hub.module.reset();
        state.ResumeTiming();
    }
}

void ProjectSizes (benchmark::internal::Benchmark* b)
{
    for (auto controls : { 1000, 5000, 10000 })
        for (auto level : { 0, 6 })
            b->Args ({ controls, level });
}
} // namespace

BENCHMARK (BM_SaveModule)->Apply (ProjectSizes)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_LoadModule)->Apply (ProjectSizes)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_RegenerateConstructor)
    ->Arg (1000)
    ->Arg (5000)
    ->Arg (10000)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3)
    ->UseRealTime();
BENCHMARK (BM_AddControlsOneByOne)
    ->Arg (1000)
    ->Arg (10000)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1)
    ->UseRealTime();
