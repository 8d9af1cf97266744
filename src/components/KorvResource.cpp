#include "KorvResource.h"

void KorvResource::Save (juce::ValueTree& node) const
{
    node.setProperty ("id", id.toString(), nullptr);
    node.setProperty ("type", type, nullptr);
    node.setProperty ("data", data, nullptr);
}
