#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The designer's hub: panes and designer controls ask it for the parts of the application they
    work with. The main interface implements it.
*/
class CGlobalsServer
{
public:
    virtual ~CGlobalsServer() = default;

    /** The designer's main interface component; never null while the designer runs. */
    virtual juce::Component* GetMainInterfaceComponent() = 0;
};
