#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Counts the X errors the framework's connection is sent while the counter lives; each goes on
    to the framework's own handler as before. Made after the framework connected (its handler
    is put in place then). Message thread.
*/
class XErrorCounter
{
public:
    XErrorCounter();
    ~XErrorCounter();

    int GetCount() const;

    JUCE_DECLARE_NON_COPYABLE (XErrorCounter)
};

/** The names of the window manager protocols the desktop window says it takes (WM_PROTOCOLS). */
juce::StringArray GetWindowProtocols (juce::Component& window);
