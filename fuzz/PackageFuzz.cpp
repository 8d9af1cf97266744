// Fuzz target: a module package file. What loading a package does before the Java side takes
// over: the package tree, the resources it registers (and gives back when the module goes), and
// the class files of its jars as the module class loader is given them.
#include "FuzzSupport.h"

#include "components/ResourceManager.h"
#include "java/JavaEngine.h"
#include "java/JavaModule.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::Initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream stream (data, size, false);
    auto root = JavaModule::ReadPackageTree (stream);

    if (! root.isValid())
        return 0;

    auto* manager = ResourceManager::GetInstance();
    auto resources = root.getChildWithName ("resources");
    manager->LoadResources (resources);

    for (const auto& child : resources)
        manager->UnloadResource (juce::Uuid (child["id"].toString()));

    for (const auto& child : root.getChildWithName ("code"))
    {
        if (auto* jar = child["jarData"].getBinaryData())
        {
            juce::MemoryInputStream jarStream (*jar, false);
            juce::ZipFile zip (jarStream);

            for (int i = 0; i < zip.getNumEntries(); ++i)
            {
                int classSize = 0;
                JavaEngine::ReadClassFileEntry (zip, i, classSize);
            }
        }
    }

    return 0;
}
