/*
 * Redirects a fuzz process's home, temporary and configuration folders to a fresh folder under
 * /tmp, and takes down again what the loaders built. Initialise must run first, as it sets the one
 * home folder that written inputs and the emptying of the temporary folder resolve against. Steps
 * queued by a target wait in a list until ShutDown runs them. An exit handler, not ShutDown,
 * removes the folder.
 */
#include "FuzzSupport.h"

#include "components/ResourceManager.h"
#include "prefs/KorvalePrefs.h"
#include "presets/PresetDB.h"
#include "store/KorvaleWeb.h"

#include <cstdlib>
#include <iostream>

namespace
{
/** Swallows the loaders' log lines, or with KORVALE_FUZZ_LOG set shows them on standard error. */
class FuzzLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        if (show)
            std::cerr << message << std::endl;
    }

public:
    bool show = std::getenv ("KORVALE_FUZZ_LOG") != nullptr;
};

juce::File home;
std::vector<std::function<void()>> shutDownSteps;
FuzzLogger logger;

void DeleteHome()
{
    home.deleteRecursively();
}
} // namespace

void FuzzSupport::Initialise()
{
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array;
    // afterwards it holds the real path.
    char pattern[] = "/tmp/korvale-fuzz.XXXXXX";

    if (::mkdtemp (pattern) == nullptr)
        std::abort();

    home = juce::File (pattern);
    home.getChildFile ("tmp").createDirectory();
    ::setenv ("HOME", pattern, 1);
    ::setenv ("TMPDIR", home.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    // Relative paths a loader meets resolve inside the home folder.
    home.setAsCurrentWorkingDirectory();

    juce::initialiseJuce_GUI();
    juce::Logger::setCurrentLogger (&logger);
    // Registered once home is already constructed, so at exit it runs before home is destroyed.
    std::atexit (DeleteHome);
}

juce::File FuzzSupport::GetHome()
{
    return home;
}

juce::File FuzzSupport::WriteInput (const uint8_t* data, size_t size, const juce::String& fileName)
{
    auto file = home.getChildFile (fileName);
    WriteInputTo (file, data, size);
    return file;
}

void FuzzSupport::WriteInputTo (const juce::File& file, const uint8_t* data, size_t size)
{
    file.getParentDirectory().createDirectory();

    if (! file.replaceWithData (data, size) && size > 0)
        std::abort();

    // replaceWithData deletes the file when given no bytes, so an empty input needs this to exist
    // as an empty file.
    if (size == 0)
        file.create();
}

void FuzzSupport::OnShutDown (std::function<void()> step)
{
    shutDownSteps.push_back (std::move (step));
}

void FuzzSupport::ShutDown()
{
    // Steps run in the order they were added, while the singletons their objects may use still
    // exist.
    for (auto& step : shutDownSteps)
        step();

    PresetDB::DeleteInstance();
    KorvaleWeb::DeleteInstance();
    ResourceManager::DeleteInstance();
    KorvalePrefs::DeleteInstance();
    juce::Logger::setCurrentLogger (nullptr);
    juce::shutdownJuce_GUI();
}

void FuzzSupport::ClearTemporaryFolder()
{
    auto folder = home.getChildFile ("tmp");
    folder.deleteRecursively();
    folder.createDirectory();
}
