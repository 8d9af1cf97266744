/*
 * Hands painting and resizing of the body to the owner pane and mouse presses to the listeners.
 */
#include "BasePaneBody.h"

#include "designer_ui/BasePane.h"

CBasePaneBody::CBasePaneBody (CBasePane* owner) : ownerPane (owner) {}

void CBasePaneBody::paint (juce::Graphics& g)
{
    if (ownerPane != nullptr)
        ownerPane->PaintBody (g, getWidth(), getHeight());
}

void CBasePaneBody::resized()
{
    if (ownerPane != nullptr)
        ownerPane->OnBodyResized();
}

void CBasePaneBody::mouseDown (const juce::MouseEvent& e)
{
    // Backwards with a second bounds check, so listeners may remove themselves meanwhile.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnBodyMouseDown (e);
}
