#pragma once

#include "core/GlobalsClient.h"

/**
    A tree of the debugged program's variables: the class variables or the locals of the
    selected stack frame, shown in the output pane while debugging.

    Message thread only.
*/
class CVariablesTreeView : public juce::TreeView, public CGlobalsClient
{
public:
    CVariablesTreeView (const juce::String& name, CGlobalsServer* server);
    ~CVariablesTreeView() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CVariablesTreeView)
};
