#include "CableMgrCableDrawer.h"
#include "Cable.h"

DragCableDrawer::DragCableDrawer()
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

void DragCableDrawer::AddCable (Cable* cable)
{
    if (cable != nullptr)
        cables.addIfNotAlreadyThere (cable);

    repaint();
}

void DragCableDrawer::paint (juce::Graphics& g)
{
    for (auto& reference : cables)
        if (auto* cable = reference.get())
            cable->mypaint (g, 1.0f);

    for (auto& reference : cables)
        if (auto* cable = reference.get())
            cable->paintPlugEnds (g, true, true, false);
}
