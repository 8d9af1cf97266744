// The least module a test can host: no tooltip texts, and the resources it is told it uses.
#pragma once

#include "components/ResourceManager.h"
#include "modules/Module.h"

class PlainModule : public Module
{
public:
    using Module::GetTooltipText;
    using Module::Module;

    juce::String GetTooltipText (KorvaleComponent*) override { return {}; }

    void GetResourcesUsed (juce::Array<KorvResource*>& list) override
    {
        for (auto& id : used)
            if (auto* resource = ResourceManager::GetInstance()->FindResource (id, false))
                list.add (resource);
    }

    juce::Array<juce::Uuid> used;
};
