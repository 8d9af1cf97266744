// Fuzz target: a skin, as the bytes of a skin resource stored in a project or a package (loaded
// by id, then gathered as the next project save gathers it) and as a skin file.
#include "FuzzSupport.h"

#include "components/KorvResource.h"
#include "components/ResourceManager.h"
#include "components/SkinObj.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::Initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto* manager = ResourceManager::GetInstance();
    juce::Uuid id;
    juce::MemoryBlock stored (data, size);
    manager->AddResource (id, KRezSkin, &stored);

    {
        SkinObj skin;

        if (skin.LoadSkin (id))
        {
            juce::ValueTree gathered ("skin");
            gathered.setProperty ("Name", skin.skinName, nullptr);
            gathered.appendChild (skin.sections.createCopy(), nullptr);

            juce::Array<KorvResource*> used;
            skin.GetResourcesUsed (used);

            for (auto* resource : used)
            {
                juce::ValueTree node ("r");
                resource->Save (node);
                gathered.appendChild (node, nullptr);
            }

            juce::MemoryOutputStream out;
            gathered.writeToStream (out);
        }
    }

    manager->UnloadResource (id);

    auto file = FuzzSupport::WriteInput (data, size, "skin.xml");

    {
        SkinObj skin;
        skin.LoadSkin (file.getFullPathName(), juce::Uuid());
    }

    return 0;
}
