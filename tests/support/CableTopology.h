#pragma once

#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"

#include <functional>

namespace CableTopology
{
/** A strip's jack as "strip:index", any other jack by its name, a missing one as "?". */
inline juce::String JackLabel (KorvaleJack* jack)
{
    if (jack == nullptr)
        return "?";

    if (auto* strip = dynamic_cast<KorvaleMultiJack*> (jack->getParentComponent()))
        return strip->name + ":" + juce::String (strip->IndexOfJack (jack));

    return jack->name;
}

/** "end>end" per cable in list order, each end as `label` names it, followed by `suffix`. */
inline juce::StringArray Lines (const CableMgr& cables,
                                const std::function<juce::String (KorvaleJack*)>& label = JackLabel,
                                const std::function<juce::String (Cable&)>& suffix = {})
{
    juce::StringArray lines;

    for (int i = 0; i < cables.GetNumCables(); ++i)
    {
        auto& cable = *cables.GetCable (i);
        lines.add (label (cable.getJack1 (true)) + ">" + label (cable.getJack2 (true)) +
                   (suffix ? suffix (cable) : juce::String()));
    }

    return lines;
}
} // namespace CableTopology
